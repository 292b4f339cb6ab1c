#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QPainter;

namespace quillet {

class EnterPressesButton;

// The ring around the control that has the keyboard focus: a child laid over the whole control
// that follows its size and lets the mouse through, so it looks the same on every button
// whatever the button's own style sheet or painting.
class FocusRing : public QWidget
{
    Q_OBJECT
public:
    explicit FocusRing(QWidget *control);

    // Puts the ring on another control.
    void moveTo(QWidget *control);

    // Gives the ring on control corners of radius (at its outer edge) instead of those of its
    // size: for a control whose own shape the usual ring would cross.
    static void setCornerRadius(QWidget *control, qreal radius);
    // The corner radius of the ring's outer edge on control.
    static qreal cornerRadiusOn(const QWidget *control);
    // A square is ringed by a circle, anything else by the buttons' rounded corners.
    static qreal cornerRadiusFor(const QSizeF &size);

    // The ring as the theme draws it, just inside rect, with the corners of a control of its size.
    static void paint(QPainter &painter, const QRectF &rect);
    static void paint(QPainter &painter, const QRectF &rect, qreal cornerRadius);
    // One of its lines, from the outside in; each has a colour of its own.
    static void paintLine(QPainter &painter, const QRectF &rect, qreal cornerRadius, int line);
    static constexpr int kLines = 2;
    static constexpr qreal kEdgeWidth = 1.0; // the white line outside
    static constexpr qreal kAccentWidth = 2.0; // the accent band inside it

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// How the keyboard focus looks and acts across the application. While the keyboard is in use
// (a key was pressed since the last mouse press) the focused control wears a FocusRing, so a
// person moving with Tab sees where they are while a mouse user sees no rings; Enter (or
// Return) presses a focused button as Space does, except a button that kept the focus while
// the mouse was pressed elsewhere: its user may not know it has it, so the first Enter only
// shows its ring; and Tab stops on controls only: a scroll area (a page, a sheet) is no stop
// of its own unless it holds a text that does not fit and no control, which the keyboard then
// scrolls. The theme installs it once.
class KeyboardFocus : public QObject
{
public:
    static void install();

    // Whether widget shows now that it has the keyboard focus.
    static bool isRingShownOn(const QWidget *widget);
    // For a widget that rings a part of itself (one card of a strip): the shared ring leaves it
    // alone, and it paints FocusRing::paint itself while isRingShownOn; it is updated whenever
    // that changes.
    static void setDrawsOwnRing(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyboardFocus();
    void setKeyboardInUse(bool inUse);
    void placeRingLater();
    void placeRing();

    bool m_keyboardInUse = false;
    bool m_placing = false;
    QPointer<FocusRing> m_ring;
    QPointer<QWidget> m_ownRingWidget; // the focused widget that draws its own ring, to update
    EnterPressesButton *m_enterPresses;
};

} // namespace quillet
