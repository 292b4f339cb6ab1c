/*
 * Works out which way one line of text reads and shortens it to a width with a trailing ellipsis.
 * draw feeds the shortened string from cut to the painter, but takes the direction in lineOption
 * from the whole uncut text, so a line cut to its first few letters still reads the way the full
 * text does.
 */
#include "presentation/shared/elided_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace quillet {

Qt::LayoutDirection ElidedText::directionOf(const QString &text, Qt::LayoutDirection fallback)
{
    // Depth of open isolates. A letter only decides the direction while this is zero, so letters
    // between an isolate and its matching PDI are skipped.
    int isolated = 0;
    for (const char32_t c : text.toUcs4()) {
        switch (QChar::direction(c)) {
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            ++isolated;
            break;
        case QChar::DirPDI:
            // A PDI with no isolate open never drives the depth below zero, so later letters still
            // count.
            isolated = std::max(0, isolated - 1);
            break;
        case QChar::DirL:
            if (isolated == 0)
                return Qt::LeftToRight;
            break;
        case QChar::DirR:
        case QChar::DirAL:
            if (isolated == 0)
                return Qt::RightToLeft;
            break;
        default:
            break;
        }
    }
    return fallback;
}

QString ElidedText::cut(const QString &text, const QFontMetricsF &metrics, qreal width)
{
    // No line shows more characters than it has pixels: the rest of a long text is never shaped
    // (and a pair of surrogates is never split).
    qsizetype count = std::min<qsizetype>(text.size(), std::max(1, int(width)));
    // Example: width 10.7 gives count 10. If index 9 is a high surrogate it is dropped, so the
    // pair is never split.
    if (count < text.size() && text.at(count - 1).isHighSurrogate())
        --count;
    return metrics.elidedText(text.left(count), Qt::ElideRight, width);
}

QTextOption ElidedText::lineOption(const QString &text, Qt::Alignment alignment, Qt::LayoutDirection fallback)
{
    // AlignAbsolute keeps Left and Right as seen on screen rather than swapped by the text
    // direction.
    QTextOption option(alignment | Qt::AlignAbsolute);
    option.setTextDirection(directionOf(text, fallback));
    option.setWrapMode(QTextOption::NoWrap);
    return option;
}

void ElidedText::draw(QPainter &painter, const QRectF &rect, const QString &text, Qt::Alignment alignment,
                      Qt::LayoutDirection fallback)
{
    painter.drawText(rect, cut(text, QFontMetricsF(painter.font()), rect.width()),
                     lineOption(text, alignment, fallback));
}

} // namespace quillet
