#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

#include <memory>

class QPainter;

namespace quillet {

// A caption's text as painted: right to left, centred, wrapping, weight 500, in one font family
// at a pixel size that may be fractional. Filled run by run, then laid out at a wrap width.
class CaptionParagraph
{
public:
    CaptionParagraph(const QString &fontFamily, double pixelSize);
    // Laid out at layoutSize and drawn scaled to pixelSize: paragraphs of one layout size break
    // into the same lines and keep their proportions at every pixel size.
    CaptionParagraph(const QString &fontFamily, double pixelSize, double layoutSize);
    CaptionParagraph(CaptionParagraph &&) noexcept;
    CaptionParagraph &operator=(CaptionParagraph &&) noexcept;
    ~CaptionParagraph();

    void addText(const QString &text, const QTextCharFormat &format);
    const QString &text() const { return m_text; }

    // Breaks the text into lines no wider than width; every line is centred within it.
    void layout(double width);
    double width() const { return m_width; }
    double height() const { return m_height; }
    double longestLine() const;
    int lineCount() const;

    // Draws the laid-out lines with the top-left corner of the wrap width at topLeft.
    void draw(QPainter &painter, const QPointF &topLeft) const;

    // The same text and layout with every run in one colour (for shadow masks).
    CaptionParagraph inColor(QRgb color) const;

    // The underlying layout, in its own units: scale() times them gives pixels.
    const QTextLayout &textLayout() const { return *m_layout; }
    double scale() const { return m_scale; }

private:
    CaptionParagraph(QFont font, double scale);
    void rebuild();

    QFont m_font;
    QString m_text;
    QList<QTextLayout::FormatRange> m_formats;
    std::unique_ptr<QTextLayout> m_layout;
    double m_scale = 1.0; // exact pixel size / whole pixel size the text is laid out at
    double m_width = 0.0;
    double m_height = 0.0;
};

} // namespace quillet
