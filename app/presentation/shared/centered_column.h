#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace quillet {

// A scrolling area whose content is a column of at most maxWidth pixels, centred across the
// area and placed at the vertical centre (or at the top) when the area is higher than it.
class CenteredColumn : public QScrollArea
{
    Q_OBJECT
public:
    explicit CenteredColumn(int maxWidth, bool verticallyCentred = true, QWidget *parent = nullptr);

    QWidget *column() const { return m_column; }
    QVBoxLayout *columnLayout() const { return m_layout; }

private:
    QWidget *m_column;
    QVBoxLayout *m_layout;
};

} // namespace quillet
