#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdlib>

namespace quillet::test {

// Where text or lines were drawn on a widget: the bounding box of the pixels that differ from
// the background (the colour of the top left pixel) by more than tolerance in grey level, in the
// widget's own coordinates; an empty rectangle when there are none. The picture is taken from
// painter, an ancestor, when the background behind the widget is the ancestor's.
inline QRect inkBounds(QWidget *widget, QWidget *painter = nullptr, int tolerance = 60)
{
    const QImage image = (painter ? painter->grab(QRect(widget->mapTo(painter, QPoint(0, 0)), widget->size()))
                                  : widget->grab())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const int background = qGray(image.pixel(0, 0));
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (std::abs(qGray(line[x]) - background) > tolerance)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    const qreal ratio = image.devicePixelRatio();
    return QRect(QPoint(int(bounds.left() / ratio), int(bounds.top() / ratio)), bounds.size() / ratio);
}

// The ink of a widget in an ancestor's coordinates.
inline QRect inkBoundsIn(QWidget *widget, QWidget *ancestor, int tolerance = 60)
{
    return inkBounds(widget, ancestor, tolerance).translated(widget->mapTo(ancestor, QPoint(0, 0)));
}

} // namespace quillet::test
