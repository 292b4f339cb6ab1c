#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace quillet {

// Makes a layer that covers part of a window modal for the keyboard while it is shown: Tab and
// Shift+Tab cycle through the layer's own controls, nothing else in its window receives key
// events, focus that strays outside is brought back, and when the layer hides, the focus goes
// back to where it was before. Of several shown layers in one window, the last shown holds.
//
// A member of the layer it holds for, so that it lets go before the layer's children go.
class KeyboardHold : public QObject
{
public:
    explicit KeyboardHold(QWidget *layer);
    ~KeyboardHold() override;

    // The layer that holds the keyboard of widget's window, or nullptr.
    static QWidget *layerHolding(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void engage();
    void release();

    QWidget *m_layer;
    QPointer<QWidget> m_previousFocus;
    bool m_engaged = false;
};

} // namespace quillet
