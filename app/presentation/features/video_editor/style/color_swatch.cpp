/*
 * Paints colour samples: a rounded, clipped area filled with the colour and outlined by a faint
 * text-coloured frame, or, at zero alpha, the checkerboard crossed by the diagonal stroke. Both
 * helper painters save and restore the painter's state, so callers can chain them.
 */
#include "presentation/features/video_editor/style/color_swatch.h"

#include "presentation/theme/app_theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillet {

void CheckerboardPainter::paint(QPainter &painter, const QRectF &rect)
{
    constexpr double kSquare = 8.0;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    // Columns and rows round up so the squares cover the whole rect; a 20-wide rect gets 3 columns
    // and the clip trims the last one.
    const int columns = int(std::ceil(rect.width() / kSquare));
    const int rows = int(std::ceil(rect.height() / kSquare));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QRectF square(rect.left() + c * kSquare, rect.top() + r * kSquare, kSquare, kSquare);
            // Squares alternate by the parity of column plus row, so the top left square is always
            // the light colour.
            painter.fillRect(square, QColor::fromRgba((c + r) % 2 == 0 ? kLight : kDark));
        }
    }
    painter.restore();
}

void DiagonalLinePainter::paint(QPainter &painter, const QRectF &rect)
{
    painter.save();
    QColor red = AppTheme::color(AppTheme::Color::NoColourMark);
    red.setAlphaF(0.7f);
    painter.setPen(QPen(red, 2.0));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawLine(QPointF(rect.left() + rect.width() * 0.25, rect.top() + rect.height() * 0.75),
                     QPointF(rect.left() + rect.width() * 0.75, rect.top() + rect.height() * 0.25));
    painter.restore();
}

ColorSwatch::ColorSwatch(QRgb color, int side, double radius, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_radius(radius)
{
    if (side >= 0)
        setFixedSize(side, side);
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ColorSwatch::setColor(QRgb color)
{
    // Setting the same colour again skips the repaint.
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void ColorSwatch::paintSwatch(QPainter &painter, const QRectF &rect, QRgb color, double radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.setClipPath(shape, Qt::IntersectClip);
    if (qAlpha(color) == 0) {
        CheckerboardPainter::paint(painter, rect);
        DiagonalLinePainter::paint(painter, rect);
    } else {
        painter.fillRect(rect, QColor::fromRgba(color));
    }
    // Clipping is switched off before the frame so the rounded clip does not cut the stroke;
    // restore brings the caller's clip back.
    painter.setClipping(false);
    painter.setPen(QPen(AppTheme::color(AppTheme::Color::Text, 60), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSwatch(painter, QRectF(rect()), m_color, m_radius);
}

} // namespace quillet
