#pragma once

#include <QWidget>

namespace quillet {

// Plain text wrapped onto at most maxLines lines; the last line ends with an ellipsis when the
// text does not fit. The lines read in the text's own direction.
class ElidedLabel : public QWidget
{
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, int maxLines, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // The lines as drawn at the current width.
    QStringList visibleLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; update(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList linesFor(int width) const;
    Qt::LayoutDirection textDirection() const;

    QString m_text;
    int m_maxLines;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
};

} // namespace quillet
