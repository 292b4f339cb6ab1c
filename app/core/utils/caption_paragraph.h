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

    const QTextLayout &textLayout() const { return *m_layout; }

private:
    explicit CaptionParagraph(QFont font);
    void rebuild();

    QFont m_font;
    QString m_text;
    QList<QTextLayout::FormatRange> m_formats;
    std::unique_ptr<QTextLayout> m_layout;
    double m_width = 0.0;
    double m_height = 0.0;
};

} // namespace quillet
