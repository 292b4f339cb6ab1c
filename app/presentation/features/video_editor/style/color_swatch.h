#pragma once

#include <QRgb>
#include <QWidget>

class QPainter;

namespace quillet {

// The checkerboard behind transparent colours: 8 x 8 squares from the top left corner.
struct CheckerboardPainter
{
    static constexpr QRgb kLight = 0xFF3A3A3A;
    static constexpr QRgb kDark = 0xFF2A2A2A;
    static void paint(QPainter &painter, const QRectF &rect);
};

// The red stroke across a fully transparent swatch, from lower left to upper right.
struct DiagonalLinePainter
{
    static void paint(QPainter &painter, const QRectF &rect);
};

// A colour sample framed by a thin light border. A fully transparent colour shows the
// checkerboard crossed by the red stroke; a translucent one lets what is behind show through.
class ColorSwatch : public QWidget
{
    Q_OBJECT
public:
    // side < 0: the swatch fills whatever room it is given.
    explicit ColorSwatch(QRgb color, int side = -1, double radius = 12.0, QWidget *parent = nullptr);

    QRgb color() const { return m_color; }
    void setColor(QRgb color);

    // Paints a swatch into rect (used by cells that draw more on top).
    static void paintSwatch(QPainter &painter, const QRectF &rect, QRgb color, double radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb m_color;
    double m_radius;
};

} // namespace quillet
