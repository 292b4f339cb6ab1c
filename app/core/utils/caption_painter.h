#pragma once

#include "core/models/caption_style.h"
#include "core/models/timed_caption_word.h"
#include "core/utils/caption_paragraph.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace quillet {

struct CaptionTextShadow;

// How a caption's width is limited to 85 % of the frame width.
enum class CaptionWidthRule {
    WrapText,  // the renderers: the text wraps at 85 %, the paddings come on top of it
    LimitBox,  // the preview: the whole box, paddings included, stays within 85 %
};

// What one caption shows. Whether a word is highlighted is the caller's choice.
struct CaptionContent
{
    QString text;
    QList<TimedCaptionWord> words;
    std::optional<int> activeWordIndex;
};

// Where a caption lands in a frame, and the scaled metrics it was laid out with.
struct CaptionGeometry
{
    double fontSize = 0.0; // pixels on this frame
    double paddingH = 0.0;
    double paddingV = 0.0;
    double borderRadius = 0.0;
    double marginFromEdge = 0.0;
    QRectF box;
    int lineCount = 0;
};

// Paints a caption (rounded box, text shadow, right-to-left paragraph with its highlighted word)
// onto any frame size. The editor's preview and the renderers both paint through it, so the two
// cannot drift apart.
class CaptionPainter
{
public:
    CaptionPainter(CaptionStyle style, CaptionWidthRule widthRule);

    // None when nothing would be drawn: an empty frame, a zero font size or blank text.
    std::optional<CaptionGeometry> geometry(const QSizeF &frame, const CaptionContent &content) const;
    // Paints onto a frame whose top-left corner is the painter's origin.
    void paint(QPainter &painter, const QSizeF &frame, const CaptionContent &content) const;
    // Holds every pixel paint() may touch on this frame (the box, the text and its shadows, with
    // room for glyphs reaching past their lines); none when nothing would be drawn.
    std::optional<QRectF> paintedArea(const QSizeF &frame, const CaptionContent &content) const;

    // The styled text at a pixel size, before it is laid out. It is laid out at the style's
    // design size and scaled, so its lines are the same at every size.
    CaptionParagraph paragraph(double fontSize, const CaptionContent &content) const;

private:
    struct Prepared;
    std::optional<Prepared> prepare(const QSizeF &frame, const CaptionContent &content) const;
    static void paintShadows(QPainter &painter, const Prepared &prepared);
    // Where a shadow's blurred picture is drawn: its top-left corner and its size.
    static QRect shadowArea(const CaptionParagraph &text, const QPointF &textTopLeft, const CaptionTextShadow &shadow,
                            int spread);

    CaptionStyle m_style;
    CaptionWidthRule m_widthRule;
};

} // namespace quillet
