#pragma once

#include <QWidget>

namespace quillet {

// The picker's saturation (left to right) and value (top to bottom) square for one hue, 180
// pixels high, with a 20-pixel marker that always stays wholly inside.
class SaturationValueSquare : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 180;
    static constexpr double kMarkerRadius = 10.0;

    explicit SaturationValueSquare(QWidget *parent = nullptr);

    void setColor(double hue, double saturation, double value);

    // Saturation and value of a point in a square of the given width, each clamped to 0 to 1.
    static QPointF saturationValueAt(QPointF point, double width);
    QPointF markerCenter() const;

signals:
    // Pressing, dragging or tapping: the saturation and value under the pointer.
    void picked(double saturation, double value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    double m_hue = 0.0;
    double m_saturation = 0.0;
    double m_value = 0.0;
};

} // namespace quillet
