/*
 * Lays out child widgets in a grid of equal cells with a fixed number of columns, where the cells'
 * height follows their width. addCell reparents and shows the widget and then places every cell
 * again. heightForWidth tells layouts the height needed at a given width. placeCells sets each
 * cell's rectangle on a resize and on a direction change.
 */
#include "presentation/features/video_editor/style/aspect_grid.h"

#include <QEvent>

#include <cmath>

namespace quillet {

AspectGrid::AspectGrid(int columns, double aspectRatio, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_columns(columns)
    , m_aspect(aspectRatio)
    , m_spacing(spacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes layouts ask heightForWidth instead of using a fixed height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AspectGrid::addCell(QWidget *cell)
{
    cell->setParent(this);
    m_cells.append(cell);
    cell->show();
    placeCells();
    updateGeometry();
}

void AspectGrid::clear()
{
    // The grid's cells are its children and are deleted here.
    qDeleteAll(m_cells);
    m_cells.clear();
    updateGeometry();
}

int AspectGrid::heightForWidth(int width) const
{
    if (m_cells.isEmpty())
        return 0;
    // Rounds up: 5 cells in 2 columns give 3 rows.
    const int rows = int((m_cells.size() + m_columns - 1) / m_columns);
    // Example: width 250, 2 columns and spacing 10 give cells 120 wide. With aspect 1.5 they are
    // 80 high, and 3 rows need 3×80 + 2×10 = 260.
    const double cellWidth = (width - (m_columns - 1) * m_spacing) / double(m_columns);
    const double cellHeight = cellWidth / m_aspect;
    return int(std::ceil(rows * cellHeight + (rows - 1) * m_spacing));
}

QSize AspectGrid::sizeHint() const
{
    // A grid not yet sized still hints at least 240 wide and a height to match.
    const int width = qMax(this->width(), 240);
    return {width, heightForWidth(width)};
}

void AspectGrid::resizeEvent(QResizeEvent *)
{
    placeCells();
}

bool AspectGrid::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        placeCells();
    return QWidget::event(event);
}

void AspectGrid::placeCells()
{
    const double cellWidth = (width() - (m_columns - 1) * m_spacing) / double(m_columns);
    const double cellHeight = cellWidth / m_aspect;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_cells.size(); ++i) {
        const int row = i / m_columns;
        const int column = i % m_columns;
        const double left = column * (cellWidth + m_spacing);
        // Right to left, columns mirror: at width 250, column 0 starts at x = 250 − 0 − 120 = 130.
        const double x = rightToLeft ? width() - left - cellWidth : left;
        const double y = row * (cellHeight + m_spacing);
        m_cells[i]->setGeometry(QRectF(x, y, cellWidth, cellHeight).toRect());
    }
}

} // namespace quillet
