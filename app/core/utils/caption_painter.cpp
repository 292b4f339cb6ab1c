/*
 * Lays out and paints one caption for a given frame size. prepare is the single place that scales
 * the metrics, wraps the paragraph and places the box. geometry, paint and paintedArea each call
 * it, so they agree on one layout. paint fills the rounded box, then draws each shadow as a
 * blurred and tinted mask image, then the text on top. paintedArea grows the box by each shadow's
 * image rectangle and by half an em.
 */
#include "core/utils/caption_painter.h"

#include "core/utils/alpha_blur.h"
#include "core/utils/caption_layout.h"
#include "core/utils/text_utils.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillet {

// One layout pass for a frame: the paragraph is already wrapped, and textTopLeft is where its
// wrap-width block starts.
struct CaptionPainter::Prepared
{
    CaptionGeometry geometry;
    CaptionParagraph paragraph;
    QPointF textTopLeft; // of the wrap width, whose lines are centred on the box
    QList<CaptionTextShadow> shadows;
};

CaptionPainter::CaptionPainter(CaptionStyle style, CaptionWidthRule widthRule)
    : m_style(std::move(style)), m_widthRule(widthRule)
{
}

// The base and active formats differ only in colour; without an active word colour the highlighted
// word uses the text colour.
CaptionParagraph CaptionPainter::paragraph(double fontSize, const CaptionContent &content) const
{
    QTextCharFormat baseStyle;
    baseStyle.setForeground(QColor::fromRgba(m_style.textColor));
    QTextCharFormat activeStyle;
    activeStyle.setForeground(QColor::fromRgba(m_style.activeWordColor.value_or(m_style.textColor)));

    // Laid out at the design size, so every frame shows the same lines, only scaled.
    CaptionParagraph result(m_style.fontFamily, fontSize, m_style.fontSize);
    CaptionLayout::addCaptionText(result, activeStyle, content.activeWordIndex, baseStyle, content.text,
                                  content.words);
    return result;
}

std::optional<CaptionPainter::Prepared> CaptionPainter::prepare(const QSizeF &frame,
                                                                const CaptionContent &content) const
{
    const double width = frame.width();
    const double height = frame.height();
    // The negated test also rejects NaN sizes.
    if (!(width > 0.0 && height > 0.0))
        return std::nullopt;
    // For example, style size 48 stays 48 on a 1080 × 1920 frame; on 540 × 960 it becomes 24 and
    // every metric below halves.
    const double fontSize = m_style.fontSize * CaptionLayout::designScale(width, height);
    if (!(fontSize > 0.0) || !std::isfinite(fontSize))
        return std::nullopt;

    CaptionGeometry geometry;
    geometry.fontSize = fontSize;
    geometry.paddingH = CaptionLayout::scaledPaddingH(fontSize);
    geometry.paddingV = CaptionLayout::scaledPaddingV(fontSize);
    geometry.borderRadius = CaptionLayout::scaledBorderRadius(fontSize);
    geometry.marginFromEdge = CaptionLayout::scaledMarginFromEdge(fontSize);

    CaptionParagraph text = paragraph(fontSize, content);
    // Text made only of spaces gives none, so no empty box is drawn.
    if (text::trim(text.text()).isEmpty())
        return std::nullopt;

    // For example, with width 1080 the limit is 918. LimitBox with padding 32 wraps at 854,
    // keeping the box within 918. WrapText wraps at 918, so the box may reach 982.
    const double limit = CaptionLayout::kWrapWidthFraction * width;
    const double wrapWidth = m_widthRule == CaptionWidthRule::WrapText ? limit
                                                                       : std::max(limit - 2.0 * geometry.paddingH, 0.0);
    text.layout(wrapWidth);

    // The box follows the longest laid-out line rather than the wrap width, so short captions get
    // narrow boxes.
    const double boxWidth = text.longestLine() + 2.0 * geometry.paddingH;
    const double boxHeight = text.height() + 2.0 * geometry.paddingV;
    const double centerY = CaptionLayout::boxCenterY(height, boxHeight, geometry.marginFromEdge,
                                                     m_style.verticalPosition);
    geometry.box = QRectF(width / 2.0 - boxWidth / 2.0, centerY - boxHeight / 2.0, boxWidth, boxHeight);
    geometry.lineCount = text.lineCount();

    // The text block spans the wrap width centred on the frame; its lines are centred within it
    // and so land centred on the box.
    const QPointF textTopLeft(width / 2.0 - wrapWidth / 2.0, geometry.box.top() + geometry.paddingV);
    return Prepared{geometry, std::move(text), textTopLeft,
                    CaptionLayout::textShadows(m_style.backgroundColor, fontSize)};
}

std::optional<CaptionGeometry> CaptionPainter::geometry(const QSizeF &frame, const CaptionContent &content) const
{
    std::optional<Prepared> prepared = prepare(frame, content);
    if (!prepared)
        return std::nullopt;
    return prepared->geometry;
}

void CaptionPainter::paint(QPainter &painter, const QSizeF &frame, const CaptionContent &content) const
{
    const std::optional<Prepared> prepared = prepare(frame, content);
    if (!prepared)
        return;

    // save and restore keep these render hints from reaching the caller's painter.
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    QPainterPath box;
    const double radius = prepared->geometry.borderRadius;
    box.addRoundedRect(prepared->geometry.box, radius, radius);
    painter.fillPath(box, QColor::fromRgba(m_style.backgroundColor));

    // Shadows go after the box and before the text, so the text covers its own shadow.
    paintShadows(painter, *prepared);
    prepared->paragraph.draw(painter, prepared->textTopLeft);
    painter.restore();
}

std::optional<QRectF> CaptionPainter::paintedArea(const QSizeF &frame, const CaptionContent &content) const
{
    const std::optional<Prepared> prepared = prepare(frame, content);
    if (!prepared)
        return std::nullopt;
    QRectF area = prepared->geometry.box;
    for (const CaptionTextShadow &shadow : prepared->shadows) {
        // The spread is computed as in paintShadows, so the reported rectangle matches the image
        // that paint draws.
        const int spread = AlphaBlur::extent(AlphaBlur::sigmaForRadius(shadow.blurRadius)) + 1;
        area |= QRectF(shadowArea(prepared->paragraph, prepared->textTopLeft, shadow, spread));
    }
    // Glyphs may reach past their line's advance and height; half an em holds any of them.
    const double room = prepared->geometry.fontSize / 2.0;
    return area.adjusted(-room, -room, room, room);
}

QRect CaptionPainter::shadowArea(const CaptionParagraph &text, const QPointF &textTopLeft,
                                 const CaptionTextShadow &shadow, int spread)
{
    // Lines are centred, so the ink lies within the longest line around the middle of the wrap
    // width.
    const double inkLeft = (text.width() - text.longestLine()) / 2.0;
    // The shadow's origin is the offset text block moved to its ink and then out by the spread, so
    // the blur has room on every side; toPoint rounds it to whole pixels.
    const QPoint origin = (textTopLeft + shadow.offset + QPointF(inkLeft, 0.0)).toPoint() - QPoint(spread, spread);
    // The size is the ink's width and height rounded up, plus the spread on both sides and two
    // more pixels.
    return QRect(origin, QSize(static_cast<int>(std::ceil(text.longestLine())) + 2 * spread + 2,
                               static_cast<int>(std::ceil(text.height())) + 2 * spread + 2));
}

void CaptionPainter::paintShadows(QPainter &painter, const Prepared &prepared)
{
    for (const CaptionTextShadow &shadow : prepared.shadows) {
        const double sigma = AlphaBlur::sigmaForRadius(shadow.blurRadius);
        const int spread = AlphaBlur::extent(sigma) + 1;

        // The text's coverage, drawn opaque so that the text colour's own alpha does not weaken
        // the shadow, then blurred and tinted.
        const CaptionParagraph coverage = prepared.paragraph.inColor(0xFF000000);
        const QPointF layoutTopLeft = prepared.textTopLeft + shadow.offset;
        // The area includes the shadow offset; subtracting its origin from layoutTopLeft places
        // the text inside the mask image.
        const QRect area = shadowArea(coverage, prepared.textTopLeft, shadow, spread);
        const QPoint origin = area.topLeft();

        QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        {
            QPainter maskPainter(&mask);
            maskPainter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            coverage.draw(maskPainter, layoutTopLeft - QPointF(origin));
        }
        // AlphaBlur::blur asserts Format_Alpha8, so the drawn coverage is converted before
        // blurring.
        QImage alpha = mask.convertToFormat(QImage::Format_Alpha8);
        AlphaBlur::blur(alpha, sigma);

        QImage tinted(alpha.size(), QImage::Format_ARGB32_Premultiplied);
        const int shadowAlpha = qAlpha(shadow.color);
        for (int y = 0; y < alpha.height(); ++y) {
            const uchar *coverageLine = alpha.constScanLine(y);
            auto *out = reinterpret_cast<QRgb *>(tinted.scanLine(y));
            for (int x = 0; x < alpha.width(); ++x) {
                // Scales the shadow colour's alpha by the coverage, rounded. For example, 0x88 =
                // 136 at coverage 255 gives 136, and at coverage 128 gives (17408 + 127) / 255 =
                // 68.
                const int a = (shadowAlpha * coverageLine[x] + 127) / 255;
                // The target image is premultiplied, so each pixel is premultiplied before it is
                // stored.
                out[x] = qPremultiply(qRgba(qRed(shadow.color), qGreen(shadow.color), qBlue(shadow.color), a));
            }
        }
        // The origin is in frame coordinates, the same as the box and the text.
        painter.drawImage(QPointF(origin), tinted);
    }
}

} // namespace quillet
