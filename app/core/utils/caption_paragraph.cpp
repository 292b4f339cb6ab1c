/*
 * A right-to-left, centred paragraph of styled text, laid out with QTextLayout at a whole pixel
 * size and drawn scaled to the exact size. addText appends text and its format range and discards
 * any layout. layout(width) wraps the text. longestLine, lineCount and height read that layout,
 * and draw paints it. inColor copies the paragraph in one colour.
 */
#include "core/utils/caption_paragraph.h"

#include "core/utils/caption_layout.h"

#include <QColor>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

// QFont holds whole pixel sizes only, and line metrics round to whole pixels: the text is laid
// out at a whole size and drawn scaled to the exact one. A pixel size rather than a point size
// keeps the screen's dpi out of it.
int layoutPixelSize(double pixelSize)
{
    constexpr double kLargestPixelSize = 4096.0;
    // For example, 47.6 becomes 48 and 0.2 becomes 1, so the font never gets a zero size.
    return static_cast<int>(std::clamp(std::round(pixelSize), 1.0, kLargestPixelSize));
}

QFont captionFont(const QString &family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(CaptionLayout::kCaptionTextWeight);
    // Unhinted outlines scale linearly, so a caption breaks into the same lines at every size.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

CaptionParagraph::CaptionParagraph(const QString &fontFamily, double pixelSize)
    : CaptionParagraph(fontFamily, pixelSize, pixelSize)
{
}

CaptionParagraph::CaptionParagraph(const QString &fontFamily, double pixelSize, double layoutSize)
    : CaptionParagraph(captionFont(fontFamily, layoutPixelSize(layoutSize)), pixelSize / layoutPixelSize(layoutSize))
{
}

CaptionParagraph::CaptionParagraph(QFont font, double scale) : m_font(std::move(font)), m_scale(scale) {}

CaptionParagraph::CaptionParagraph(CaptionParagraph &&) noexcept = default;
CaptionParagraph &CaptionParagraph::operator=(CaptionParagraph &&) noexcept = default;
CaptionParagraph::~CaptionParagraph() = default;

void CaptionParagraph::addText(const QString &text, const QTextCharFormat &format)
{
    if (text.isEmpty())
        return;
    // Format ranges are offsets into the accumulated text; adding "ab" then " " gives the ranges
    // (0, 2) and (2, 1).
    m_formats.append({static_cast<int>(m_text.size()), static_cast<int>(text.size()), format});
    m_text += text;
    // Added text discards the layout, so layout() must run again before the metrics or draw
    // reflect it.
    m_layout.reset();
    m_height = 0.0;
}

void CaptionParagraph::layout(double width)
{
    m_width = std::max(width, 0.0);
    rebuild();
}

void CaptionParagraph::rebuild()
{
    m_layout = std::make_unique<QTextLayout>(m_text, m_font);
    QTextOption option(Qt::AlignHCenter);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    m_layout->setFormats(m_formats);

    m_layout->beginLayout();
    double y = 0.0;
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        // The wrap width is converted into layout units; 459 px at scale 0.5 becomes 918.
        line.setLineWidth(m_width / m_scale);
        line.setPosition(QPointF(0.0, y));
        y += line.height();
    }
    m_layout->endLayout();
    // The height is kept in drawn pixels, the layout's total times the scale.
    m_height = y * m_scale;
}

double CaptionParagraph::longestLine() const
{
    double longest = 0.0;
    for (int i = 0; m_layout && i < m_layout->lineCount(); ++i)
        longest = std::max(longest, m_layout->lineAt(i).naturalTextWidth());
    return longest * m_scale;
}

int CaptionParagraph::lineCount() const
{
    return m_layout ? m_layout->lineCount() : 0;
}

void CaptionParagraph::draw(QPainter &painter, const QPointF &topLeft) const
{
    // A paragraph that has not been laid out draws nothing.
    if (!m_layout)
        return;
    painter.save();
    painter.translate(topLeft);
    painter.scale(m_scale, m_scale);
    m_layout->draw(&painter, QPointF());
    painter.restore();
}

CaptionParagraph CaptionParagraph::inColor(QRgb color) const
{
    // The copy keeps the font and scale but replaces every format with one range in the given
    // colour.
    CaptionParagraph copy(m_font, m_scale);
    QTextCharFormat format;
    format.setForeground(QColor::fromRgba(color));
    copy.addText(m_text, format);
    // The copy is laid out, at the same width, only when this paragraph was.
    if (m_layout)
        copy.layout(m_width);
    return copy;
}

} // namespace quillet
