#pragma once

#include <QSlider>

namespace quillet {

// A flat horizontal slider whose accent fills the part from the minimum to the handle, on the
// side the minimum sits in the layout's direction. In a scrolling panel the wheel scrolls the
// panel; it moves the slider only once the slider has the focus.
class AccentSlider : public QSlider
{
    Q_OBJECT
public:
    explicit AccentSlider(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void applyLook();
};

} // namespace quillet
