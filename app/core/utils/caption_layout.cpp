/*
 * Holds the caption metrics and text splitting that the painter shares. Every box metric is a
 * design value scaled linearly by fontSize / 48. Shadows exist only over a fully transparent
 * background. Caption text is split into runs so that one word can take the active style.
 */
#include "core/utils/caption_layout.h"

#include "core/utils/caption_paragraph.h"

#include <QColor>
#include <QLatin1Char>

#include <algorithm>

namespace quillet {
namespace {

// A stretch of caption text drawn in one style; active marks the highlighted word.
struct Run
{
    QString text;
    bool active = false;
};

// Without words or an active index, the whole text is one plain run. Otherwise text is ignored and
// the words are rejoined with single spaces. For example, words a, b, c with index 1 give "a", "
// ", "b" (active), " ", "c". An index outside the list highlights nothing.
QList<Run> captionRuns(std::optional<int> activeWordIndex, const QString &text, const QList<TimedCaptionWord> &words)
{
    if (words.isEmpty() || !activeWordIndex)
        return {{text, false}};
    QList<Run> runs;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (i > 0)
            runs.append({QString(QLatin1Char(' ')), false});
        runs.append({words.at(i).text, i == *activeWordIndex});
    }
    return runs;
}

// For example, font size 96 turns a design padding of 32 into 64.
double perBaseSize(double fontSize, double designValue)
{
    return fontSize / CaptionLayout::kBaseFontSize * designValue;
}

} // namespace

double CaptionLayout::designScale(double frameWidth, double frameHeight)
{
    // A 1080 × 1080 frame gives 1080 / 1920 = 0.5625; only a frame whose height is 0 or less uses
    // the width.
    return frameHeight > 0 ? frameHeight / kDesignHeight : frameWidth / kDesignWidth;
}

double CaptionLayout::clampFontSize(double size)
{
    return std::clamp(size, kMinFontSize, kMaxFontSize);
}

double CaptionLayout::scaledPaddingH(double fontSize)
{
    return perBaseSize(fontSize, 32.0);
}

double CaptionLayout::scaledPaddingV(double fontSize)
{
    return perBaseSize(fontSize, 20.0);
}

double CaptionLayout::scaledBorderRadius(double fontSize)
{
    return perBaseSize(fontSize, 24.0);
}

double CaptionLayout::scaledMarginFromEdge(double fontSize)
{
    return perBaseSize(fontSize, 40.0);
}

bool CaptionLayout::shouldUseTextShadow(QRgb backgroundColor)
{
    return qAlpha(backgroundColor) == 0;
}

QList<CaptionTextShadow> CaptionLayout::textShadows(QRgb backgroundColor, double fontSize)
{
    if (!shouldUseTextShadow(backgroundColor))
        return {};
    // The design offset is 2 and the blur is 6 at size 48, so at 24 px the offset is 1 and the
    // blur 3.
    const double offset = perBaseSize(fontSize, 2.0);
    return {{kTextShadowColor, QPointF(offset, offset), perBaseSize(fontSize, 6.0)}};
}

void CaptionLayout::addCaptionText(CaptionParagraph &paragraph, const QTextCharFormat &activeStyle,
                                   std::optional<int> activeWordIndex, const QTextCharFormat &baseStyle,
                                   const QString &text, const QList<TimedCaptionWord> &words)
{
    for (const Run &run : captionRuns(activeWordIndex, text, words))
        paragraph.addText(run.text, run.active ? activeStyle : baseStyle);
}

QList<CaptionTextRun> CaptionLayout::captionTextSpan(std::optional<QRgb> activeWordColor,
                                                     std::optional<int> activeWordIndex,
                                                     const QTextCharFormat &baseStyle, const QString &text,
                                                     const QList<TimedCaptionWord> &words)
{
    // The active style starts as a copy of the base, so only its foreground differs; without a
    // colour the active word looks like the rest.
    QTextCharFormat activeStyle = baseStyle;
    if (activeWordColor)
        activeStyle.setForeground(QColor::fromRgba(*activeWordColor));

    QList<CaptionTextRun> spans;
    for (const Run &run : captionRuns(activeWordIndex, text, words))
        spans.append({run.text, run.active ? activeStyle : baseStyle});
    return spans;
}

double CaptionLayout::boxCenterY(double frameHeight, double boxHeight, double marginFromEdge, double v)
{
    // The margin applies only towards the nearer edge and shrinks linearly to 0 at v 0.5. For
    // example, frame 1920, box 100, margin 40 and v 1 give top 0 and bottom 40. The centre is then
    // (1920 - 140) + 50 = 1830, putting the box's bottom 40 above the edge. With v 0 the centre is
    // 40 + 50 = 90.
    const double top = v < 0.5 ? (1.0 - 2.0 * v) * marginFromEdge : 0.0;
    const double bottom = v > 0.5 ? (2.0 * v - 1.0) * marginFromEdge : 0.0;
    return (frameHeight - (boxHeight + top + bottom)) * v + top + boxHeight / 2.0;
}

} // namespace quillet
