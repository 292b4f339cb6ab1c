#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>

class QAbstractButton;
class QHBoxLayout;

namespace quillet {

// A horizontal row of buttons wider than its place, scrolled along as a desktop scrolls such a
// row: by the mouse wheel in either direction, with or without Shift. For the keyboard the row
// is one stop: Tab enters it at its current entry, the arrow keys move to the neighbouring entry
// on that side (so they follow a right-to-left row too), Home and End to its ends, and the entry
// with the focus is scrolled into view. Space and Enter press the entry, as on any button.
class ScrollingRow : public QScrollArea
{
    Q_OBJECT
public:
    explicit ScrollingRow(QWidget *parent = nullptr);

    void addEntry(QAbstractButton *entry);
    QList<QAbstractButton *> entries() const { return m_entries; }

    // The entry Tab enters the row at (the chosen one, say); the first one until set.
    void setCurrentEntry(QAbstractButton *entry);

    // The row of entries with the given margins and spacing around them.
    void setEntryMargins(int margin, int spacing);

protected:
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusEntry(int index);
    void bringIntoView(const QWidget *entry);

    QWidget *m_row;
    QHBoxLayout *m_layout;
    QList<QAbstractButton *> m_entries;
    QPointer<QAbstractButton> m_current;
};

} // namespace quillet
