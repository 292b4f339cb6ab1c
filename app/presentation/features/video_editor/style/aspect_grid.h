#pragma once

#include <QList>
#include <QWidget>

namespace quillet {

// Cells of one width-to-height ratio, a fixed number per row, all shown (the grid grows in
// height with its width instead of scrolling). Follows the layout direction.
class AspectGrid : public QWidget
{
    Q_OBJECT
public:
    AspectGrid(int columns, double aspectRatio, int spacing, QWidget *parent = nullptr);

    void addCell(QWidget *cell);
    void clear();
    const QList<QWidget *> &cells() const { return m_cells; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void placeCells();

    int m_columns;
    double m_aspect;
    int m_spacing;
    QList<QWidget *> m_cells;
};

} // namespace quillet
