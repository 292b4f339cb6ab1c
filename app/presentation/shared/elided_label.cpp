/*
 * Wraps the text with QTextLayout at a given width, keeping lines until the last allowed one,
 * which takes all the remaining text cut by ElidedText. The same line breaking serves the size
 * hints, heightForWidth and painting, so the height a layout asks for matches the lines that are
 * drawn.
 */
#include "presentation/shared/elided_label.h"

#include "presentation/shared/elided_text.h"

#include <QPainter>
#include <QTextLayout>

namespace quillet {

ElidedLabel::ElidedLabel(const QString &text, int maxLines, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_maxLines(qMax(1, maxLines))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QStringList ElidedLabel::linesFor(int width) const
{
    QStringList lines;
    // Empty text or no width gives no lines, though heightForWidth still reserves one line.
    if (m_text.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(textDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == m_maxLines - 1) {
            // The last allowed line takes the rest of the text, cut to fit.
            const QString rest = m_text.mid(line.textStart());
            lines << ElidedText::cut(rest, QFontMetricsF(font()), width);
            break;
        }
        lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

Qt::LayoutDirection ElidedLabel::textDirection() const
{
    return ElidedText::directionOf(m_text, layoutDirection());
}

QStringList ElidedLabel::visibleLines() const
{
    return linesFor(width());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Prefers the text's one-line width capped at 480 px, with the height that wrapping gives at
    // that width.
    const int width = qMin(metrics.horizontalAdvance(m_text), 480);
    return {width, heightForWidth(width)};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QFontMetrics(font()).lineSpacing()};
}

int ElidedLabel::heightForWidth(int width) const
{
    return qMax<qsizetype>(1, linesFor(width).size()) * QFontMetrics(font()).lineSpacing();
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const int lineHeight = QFontMetrics(font()).lineSpacing();
    QTextOption option(m_alignment | Qt::AlignVCenter);
    option.setTextDirection(textDirection());
    option.setWrapMode(QTextOption::NoWrap);
    int y = 0;
    for (const QString &line : visibleLines()) {
        // Each line gets its own row one line spacing high, and NoWrap keeps a line from breaking
        // again when it is drawn.
        painter.drawText(QRectF(0, y, width(), lineHeight), line, option);
        y += lineHeight;
    }
}

} // namespace quillet
