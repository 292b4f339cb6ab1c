#include "core/utils/caption_paragraph.h"

#include "core/utils/caption_layout.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace quillet {
namespace {

// Fonts are sized in points against a 72 dpi device, so that one point is one pixel: QFont has
// no fractional pixel size, and the screen's own dpi must not change the caption's size.
QFont captionFont(const QString &family, double pixelSize)
{
    static constexpr int kDotsPerMeterAt72Dpi = 2835;
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    device.setDotsPerMeterX(kDotsPerMeterAt72Dpi);
    device.setDotsPerMeterY(kDotsPerMeterAt72Dpi);

    QFont font(family);
    font.setPointSizeF(pixelSize);
    font.setWeight(CaptionLayout::kCaptionTextWeight);
    // Unhinted outlines scale linearly, so a caption breaks into the same lines at every frame size.
    font.setHintingPreference(QFont::PreferNoHinting);
    return QFont(font, &device);
}

} // namespace

CaptionParagraph::CaptionParagraph(const QString &fontFamily, double pixelSize)
    : m_font(captionFont(fontFamily, pixelSize))
{
}

CaptionParagraph::CaptionParagraph(QFont font) : m_font(std::move(font)) {}

CaptionParagraph::CaptionParagraph(CaptionParagraph &&) noexcept = default;
CaptionParagraph &CaptionParagraph::operator=(CaptionParagraph &&) noexcept = default;
CaptionParagraph::~CaptionParagraph() = default;

void CaptionParagraph::addText(const QString &text, const QTextCharFormat &format)
{
    if (text.isEmpty())
        return;
    m_formats.append({static_cast<int>(m_text.size()), static_cast<int>(text.size()), format});
    m_text += text;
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
        line.setLineWidth(m_width);
        line.setPosition(QPointF(0.0, y));
        y += line.height();
    }
    m_layout->endLayout();
    m_height = y;
}

double CaptionParagraph::longestLine() const
{
    double longest = 0.0;
    for (int i = 0; m_layout && i < m_layout->lineCount(); ++i)
        longest = std::max(longest, m_layout->lineAt(i).naturalTextWidth());
    return longest;
}

int CaptionParagraph::lineCount() const
{
    return m_layout ? m_layout->lineCount() : 0;
}

void CaptionParagraph::draw(QPainter &painter, const QPointF &topLeft) const
{
    if (m_layout)
        m_layout->draw(&painter, topLeft);
}

CaptionParagraph CaptionParagraph::inColor(QRgb color) const
{
    CaptionParagraph copy(m_font);
    QTextCharFormat format;
    format.setForeground(QColor::fromRgba(color));
    copy.addText(m_text, format);
    if (m_layout)
        copy.layout(m_width);
    return copy;
}

} // namespace quillet
