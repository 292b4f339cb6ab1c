#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

namespace quillet {

// A turning circular progress indicator.
class SpinnerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SpinnerWidget(QWidget *parent = nullptr, QColor color = Qt::white, int diameter = 36);

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    int m_diameter;
    QVariantAnimation m_rotation;
};

} // namespace quillet
