#pragma once

#include "presentation/shared/keyboard_hold.h"

#include <QPromise>
#include <QVariant>
#include <QWidget>

#include <QCoroTask>

namespace quillet {

// A modal layer inside the window: a dimmed barrier over everything with one panel on top.
// Sheets and dialogs build on it, so they stay inside the window and behave the same on every
// platform. While shown it holds the keyboard (see KeyboardHold). It closes once, with a result,
// and then deletes itself.
class WindowOverlay : public QWidget
{
    Q_OBJECT
public:
    ~WindowOverlay() override;

    // Dismissing (Escape or a click on the barrier) closes with an empty result.
    void setDismissible(bool dismissible) { m_dismissible = dismissible; }
    bool isDismissible() const { return m_dismissible; }

    QWidget *panel() const { return m_panel; }

    void close(const QVariant &result = {});
    bool isClosed() const { return m_closed; }

    // The result it closes with; an empty result when it is destroyed unclosed. Whoever awaits
    // it wakes in either case, also once the overlay is gone.
    QCoro::Task<QVariant> result();

signals:
    void closed(const QVariant &result);

protected:
    // host: any widget of the window; the overlay covers its top-level window.
    explicit WindowOverlay(QWidget *host);

    // Places the panel inside the overlay's rectangle.
    virtual void placePanel() = 0;
    void showOverlay();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void settle(const QVariant &result);

    QWidget *m_panel;
    KeyboardHold m_keyboardHold{this};
    QPromise<QVariant> m_outcome;
    bool m_dismissible = true;
    bool m_closed = false;
};

} // namespace quillet
