#pragma once

#include <QAbstractButton>
#include <QPointF>

class QPainter;

namespace quillet {

// A button that is marked when selected; tests and screen readers see the mark as a property.
class SelectableButton : public QAbstractButton
{
public:
    explicit SelectableButton(QWidget *parent = nullptr);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

protected:
    // The round accent check that marks a chosen option.
    static void paintCheck(QPainter &painter, QPointF centre, double radius);

private:
    bool m_selected = false;
};

} // namespace quillet
