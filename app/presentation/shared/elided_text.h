#pragma once

#include <QString>
#include <Qt>

class QFontMetricsF;
class QPainter;
class QRectF;
class QTextOption;

namespace quillet {

// One line of text cut to a width with an ellipsis at the end of the text's own reading
// direction: a Latin caption on a Persian screen ends in "…" on the right, a Persian one on the
// left, whichever way the screen around it runs.
class ElidedText
{
public:
    // The direction text reads in: that of its first letter with a direction of its own (pieces
    // set apart with isolates do not count), or fallback when there is none (digits alone).
    static Qt::LayoutDirection directionOf(const QString &text, Qt::LayoutDirection fallback);

    // text cut to fit width, ending in "…" where something was cut.
    static QString cut(const QString &text, const QFontMetricsF &metrics, qreal width);

    // How a line of text is set: at alignment (left and right as seen, whatever the direction),
    // reading in the text's own direction, on one line.
    static QTextOption lineOption(const QString &text, Qt::Alignment alignment, Qt::LayoutDirection fallback);

    // Draws text in rect with painter's font, cut to the rect's width.
    static void draw(QPainter &painter, const QRectF &rect, const QString &text, Qt::Alignment alignment,
                     Qt::LayoutDirection fallback);
};

} // namespace quillet
