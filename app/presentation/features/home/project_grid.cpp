#include "presentation/features/home/project_grid.h"

#include "presentation/features/home/project_card.h"
#include "presentation/features/home/project_formatting.h"
#include "presentation/theme/app_theme.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace quillet {

ProjectGrid::ProjectGrid(QScrollArea *area, MakeCard make, BindCard bind)
    : m_area(area), m_make(std::move(make)), m_bind(std::move(bind))
{
    setObjectName(QStringLiteral("projectsGridContent"));
    // Opaque: a scroll then moves what is painted already and paints only the strip that comes
    // into view, instead of every card in view at every step.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_area->setWidget(this);
    m_area->viewport()->installEventFilter(this);
    connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, &ProjectGrid::updateCards);
    relayout();
}

void ProjectGrid::setCount(int count)
{
    m_count = std::max(0, count);
    // A card keeps its cell, so a list that comes back unchanged shows no change.
    for (auto it = m_bound.begin(); it != m_bound.end();) {
        if (it->first < m_count) {
            m_bind(it->second, it->first);
            ++it;
        } else {
            m_spare << it->second;
            it = m_bound.erase(it);
        }
    }
    relayout();
}

void ProjectGrid::rebind(int index)
{
    const auto found = m_bound.find(index);
    if (found != m_bound.end())
        m_bind(found->second, index);
}

QList<ProjectCard *> ProjectGrid::cards() const
{
    QList<ProjectCard *> cards;
    cards.reserve(qsizetype(m_bound.size()));
    for (const auto &[index, card] : m_bound)
        cards << card;
    return cards;
}

QRect ProjectGrid::cellRect(int index) const
{
    const int row = index / m_columns;
    int column = index % m_columns;
    if (isRightToLeft())
        column = m_columns - 1 - column;
    const double x = kPadding + column * (m_cellWidth + kGap);
    const double y = kPadding + row * (m_cellHeight + kGap);
    // Every cell the same whole size, wherever rounding puts its corner: a card moved to another
    // column then keeps its size, and so what it has drawn and the memory it draws into.
    return QRect(qRound(x), qRound(y), int(m_cellWidth), int(m_cellHeight));
}

void ProjectGrid::paintEvent(QPaintEvent *event)
{
    QPainter(this).fillRect(event->rect(), AppTheme::color(AppTheme::Color::Backdrop));
}

bool ProjectGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area->viewport() && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}

void ProjectGrid::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        relayout();
    QWidget::changeEvent(event);
}

void ProjectGrid::relayout()
{
    const int available = m_area->viewport()->width();
    m_columns = ProjectFormatting::columnCount(available);
    m_cellWidth = std::max(1.0, (available - 2.0 * kPadding - (m_columns - 1) * kGap) / m_columns);
    m_cellHeight = m_cellWidth / kCellAspect;
    const int rows = (m_count + m_columns - 1) / m_columns;
    const int height = rows == 0 ? 0 : int(std::ceil(2 * kPadding + rows * m_cellHeight + (rows - 1) * kGap));
    resize(available, height);
    // Cells moved: every card takes its place again.
    for (const auto &[index, card] : m_bound)
        card->setGeometry(cellRect(index));
    updateCards();
}

void ProjectGrid::updateCards()
{
    // The rows that meet the viewport, widened by one row each way so that a row scrolling in
    // has its pictures on the way already.
    const double rowStep = m_cellHeight + kGap;
    const int top = m_area->verticalScrollBar()->value();
    const int bottom = top + m_area->viewport()->height();
    const int rows = (m_count + m_columns - 1) / m_columns;
    const int firstRow = std::max(0, int(std::floor((top - kPadding) / rowStep)) - 1);
    // As many rows wherever the view is: the rows meeting it vary by one as it scrolls, and a
    // card let go at one step would be made anew at the next.
    const int rowsMeeting = int(std::ceil(m_area->viewport()->height() / rowStep)) + 1;
    const int lastRow = std::min(rows - 1, std::max(int(std::floor((bottom - kPadding) / rowStep)) + 1,
                                                    firstRow + rowsMeeting + 1));
    const int first = firstRow * m_columns;
    const int end = std::min(m_count, (lastRow + 1) * m_columns);

    for (auto it = m_bound.begin(); it != m_bound.end();) {
        if (it->first < first || it->first >= end) {
            m_spare << it->second;
            it = m_bound.erase(it);
        } else {
            ++it;
        }
    }
    for (int index = first; index < end; ++index) {
        if (m_bound.contains(index))
            continue;
        ProjectCard *card = m_spare.isEmpty() ? m_make(this) : m_spare.takeLast();
        // Placed before it is bound: the card lays out, and its picture is decoded, for its cell.
        card->setGeometry(cellRect(index));
        m_bind(card, index);
        card->show();
        m_bound.emplace(index, card);
    }
    // Left over only when the list or the view shrank: a card nobody shows is not kept.
    for (ProjectCard *card : std::as_const(m_spare)) {
        card->hide();
        card->deleteLater();
    }
    m_spare.clear();
}

} // namespace quillet
