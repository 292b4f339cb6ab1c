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

    // For values that count places from the top down: Up and Page Up move towards the minimum,
    // as a ▲ button beside the slider does, and Down and Page Down towards the maximum. Left and
    // Right follow the handle on screen either way.
    void setValuesRunDownwards(bool downwards) { m_valuesRunDownwards = downwards; }

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void applyLook();

    bool m_valuesRunDownwards = false;
};

} // namespace quillet
