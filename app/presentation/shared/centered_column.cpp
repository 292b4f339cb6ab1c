/*
 * Puts the column in a row between stretches, inside a transparent content widget that the scroll
 * area resizes to its viewport, so the column is centred across and, when asked, down.
 */
#include "presentation/shared/centered_column.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quillet {

CenteredColumn::CenteredColumn(int maxWidth, bool verticallyCentred, QWidget *parent)
    : QScrollArea(parent)
    , m_column(new QWidget)
    , m_layout(new QVBoxLayout(m_column))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("centeredColumnContent"));
    content->setStyleSheet(QStringLiteral("#centeredColumnContent { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_column->setMaximumWidth(maxWidth);
    m_layout->setContentsMargins(24, 24, 24, 24);
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    // The trailing stretch alone pins the column to the top; adding this leading one splits the
    // spare height evenly above and below.
    if (verticallyCentred)
        rows->addStretch();
    auto *row = new QHBoxLayout;
    row->addStretch();
    // Stretch 100 against the side stretches' 0 lets the column grow to its maximum width before
    // the sides take any space.
    row->addWidget(m_column, 100);
    row->addStretch();
    rows->addLayout(row);
    rows->addStretch();
    setWidget(content);
}

} // namespace quillet
