#pragma once

#include "core/models/timed_caption_word.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRgb>
#include <QString>
#include <QTextCharFormat>

#include <optional>

namespace quillet {

class CaptionParagraph;

struct CaptionTextShadow
{
    QRgb color = 0;
    QPointF offset;
    double blurRadius = 0.0;
};

// One styled piece of caption text, for views that build their own text.
struct CaptionTextRun
{
    QString text;
    QTextCharFormat format;
};

// The one caption look shared by the editor's preview and the renderers. Sizes are given on a
// 1080 x 1920 design canvas and scaled to the real frame; every box metric grows with the font
// size, taking 48 as the base.
class CaptionLayout
{
public:
    static constexpr double kDesignWidth = 1080.0;
    static constexpr double kDesignHeight = 1920.0;
    static constexpr double kBaseFontSize = 48.0;
    static constexpr double kMinFontSize = 40.0;
    static constexpr double kMaxFontSize = 250.0;
    static constexpr QRgb kTextShadowColor = 0x88000000;
    static constexpr QFont::Weight kCaptionTextWeight = QFont::Medium;
    static constexpr double kWrapWidthFraction = 0.85;

    // frameHeight / 1920, or frameWidth / 1080 for a frame without height.
    static double designScale(double frameWidth, double frameHeight);
    static double clampFontSize(double size);

    // Metrics of a font size (linear in it).
    static double scaledPaddingH(double fontSize);
    static double scaledPaddingV(double fontSize);
    static double scaledBorderRadius(double fontSize);
    static double scaledMarginFromEdge(double fontSize);

    // Only a fully transparent background gives the text a shadow.
    static bool shouldUseTextShadow(QRgb backgroundColor);
    static QList<CaptionTextShadow> textShadows(QRgb backgroundColor, double fontSize);

    // Fills a paragraph: the text in the base style, or, with an active word index and words,
    // the words separated by single spaces with the word at that index in the active style.
    static void addCaptionText(CaptionParagraph &paragraph, const QTextCharFormat &activeStyle,
                               std::optional<int> activeWordIndex, const QTextCharFormat &baseStyle,
                               const QString &text, const QList<TimedCaptionWord> &words);
    // The same content as runs; the active style is the base style in the active word colour.
    static QList<CaptionTextRun> captionTextSpan(std::optional<QRgb> activeWordColor,
                                                 std::optional<int> activeWordIndex,
                                                 const QTextCharFormat &baseStyle, const QString &text,
                                                 const QList<TimedCaptionWord> &words);

    // Vertical centre of a box of boxHeight in a frame of frameHeight at position v (0 top,
    // 1 bottom); towards either edge the box keeps up to marginFromEdge from it.
    static double boxCenterY(double frameHeight, double boxHeight, double marginFromEdge, double v);
};

} // namespace quillet
