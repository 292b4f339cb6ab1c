#include "presentation/theme/keyboard_focus.h"

#include "presentation/theme/app_theme.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>

namespace quillet {
namespace {

constexpr char kDrawsOwnRing[] = "quilletDrawsOwnFocusRing";
constexpr char kRingCornerRadius[] = "quilletFocusRingCornerRadius";
constexpr char kScrollAreaStop[] = "quilletScrollAreaStop"; // the area has its ScrollAreaStop

KeyboardFocus *s_instance = nullptr;

// A field being typed into shows its caret, which says where the keyboard is.
bool isTextEntry(const QWidget *widget)
{
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget))
        return true;
    if (const auto *edit = qobject_cast<const QTextEdit *>(widget))
        return !edit->isReadOnly();
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(widget))
        return !edit->isReadOnly();
    return false;
}

bool wearsSharedRing(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->property(kDrawsOwnRing).toBool() && !isTextEntry(widget);
}

bool takesTab(const QWidget *widget, const QWidget *within)
{
    return widget->isVisibleTo(within) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

// Whether a scroll area is a stop of Tab's. A page, a sheet or a list is none: the controls
// inside it are, and it scrolls to show each as the focus reaches it, so a ring round the whole
// area would only say that the focus is somewhere on the screen. A text that does not fit, with
// no control inside, is one while it does not fit: the keyboard reaches it and scrolls it with
// the arrow keys. Either way the area takes the focus on a click, as before. Given to each
// scroll area that would take Tab as the toolkit makes it, as it is polished.
class ScrollAreaStop : public QObject
{
public:
    explicit ScrollAreaStop(QScrollArea *area) : QObject(area), m_area(area)
    {
        area->setProperty(kScrollAreaStop, true);
        for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
            connect(bar, &QScrollBar::rangeChanged, this, &ScrollAreaStop::update);
        area->installEventFilter(this);
        update();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            update();
        return false;
    }

private:
    void update()
    {
        const bool scrolls = m_area->verticalScrollBar()->maximum() > 0 || m_area->horizontalScrollBar()->maximum() > 0;
        bool holdsControl = false;
        if (QWidget *content = m_area->widget()) {
            const QList<QWidget *> inside = content->findChildren<QWidget *>();
            holdsControl = takesTab(content, m_area)
                           || std::any_of(inside.begin(), inside.end(), [this](const QWidget *w) { return takesTab(w, m_area); });
        }
        const Qt::FocusPolicy policy = scrolls && !holdsControl ? Qt::StrongFocus : Qt::ClickFocus;
        if (m_area->focusPolicy() != policy)
            m_area->setFocusPolicy(policy);
    }

    QScrollArea *m_area;
};

} // namespace

// Enter and Return press the button they reach, as Space does; installed on each button that
// takes the focus. A button the mouse left the focus on (pressed elsewhere, the focus staying)
// is not pressed by the first Enter: that Enter only shows its ring, the next one presses it.
class EnterPressesButton : public QObject
{
public:
    using QObject::QObject;

    // The mouse was pressed on target; the focus is where the press left it.
    void notePress(const QWidget *target)
    {
        QWidget *focus = QApplication::focusWidget();
        m_leftBehind.removeAll(nullptr);
        if (!focus)
            return;
        m_leftBehind.removeAll(focus);
        if (target != focus && !focus->isAncestorOf(target))
            m_leftBehind.append(focus);
    }
    // The ring shows where the focus is.
    void forgetLeftBehind() { m_leftBehind.clear(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->isEnabled())
            return false;
        if (m_leftBehind.contains(button))
            forgetLeftBehind();
        else if (!key->isAutoRepeat())
            button->click();
        return true;
    }

private:
    QList<QPointer<QWidget>> m_leftBehind;
};

// ---- the ring ----

FocusRing::FocusRing(QWidget *control) : QWidget(control)
{
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    moveTo(control);
}

void FocusRing::moveTo(QWidget *control)
{
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    if (parentWidget() != control)
        setParent(control);
    control->installEventFilter(this);
    setGeometry(control->rect());
    raise();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void FocusRing::setCornerRadius(QWidget *control, qreal radius)
{
    control->setProperty(kRingCornerRadius, radius);
}

qreal FocusRing::cornerRadiusOn(const QWidget *control)
{
    const QVariant radius = control->property(kRingCornerRadius);
    return radius.isValid() ? radius.toReal() : cornerRadiusFor(control->size());
}

qreal FocusRing::cornerRadiusFor(const QSizeF &size)
{
    if (qFuzzyCompare(size.width(), size.height()))
        return size.width() / 2;
    return qMin<qreal>(AppTheme::kButtonRadius + kEdgeWidth / 2, qMin(size.width(), size.height()) / 2);
}

void FocusRing::paint(QPainter &painter, const QRectF &rect)
{
    paint(painter, rect, cornerRadiusFor(rect.size()));
}

void FocusRing::paint(QPainter &painter, const QRectF &rect, qreal cornerRadius)
{
    for (int line = 0; line < kLines; ++line)
        paintLine(painter, rect, cornerRadius, line);
}

void FocusRing::paintLine(QPainter &painter, const QRectF &rect, qreal cornerRadius, int line)
{
    // A white edge, which stands out on the dark surroundings and on an accent fill (a chosen
    // tab, a chosen swatch's border), round an accent band, which stands out on a light fill:
    // whatever the control paints under the ring in whatever state, one of the two shows.
    const bool edge = line == 0;
    const qreal width = edge ? kEdgeWidth : kAccentWidth;
    const qreal middle = edge ? kEdgeWidth / 2 : kEdgeWidth + kAccentWidth / 2;
    const qreal radius = qMax<qreal>(0, cornerRadius - middle); // round the same centres
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(AppTheme::color(edge ? AppTheme::Color::Text : AppTheme::Color::Accent), width));
    painter.drawRoundedRect(rect.adjusted(middle, middle, -middle, -middle), radius, radius);
    painter.restore();
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), cornerRadiusOn(parentWidget()));
}

// ---- where it goes ----

KeyboardFocus::KeyboardFocus() : m_enterPresses(new EnterPressesButton(this))
{
    qApp->installEventFilter(this);
}

void KeyboardFocus::install()
{
    if (!s_instance)
        s_instance = new KeyboardFocus; // lives as long as the application, whose child it is
    s_instance->setParent(qApp);
}

bool KeyboardFocus::isRingShownOn(const QWidget *widget)
{
    return s_instance && s_instance->m_keyboardInUse && widget->hasFocus();
}

void KeyboardFocus::setDrawsOwnRing(QWidget *widget)
{
    widget->setProperty(kDrawsOwnRing, true);
}

bool KeyboardFocus::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        setKeyboardInUse(true);
        // Any other key shows the ring where the focus is, so nothing stays left behind; an
        // Enter is judged by the button it reaches.
        if (const int key = static_cast<QKeyEvent *>(event)->key(); key != Qt::Key_Return && key != Qt::Key_Enter)
            m_enterPresses->forgetLeftBehind();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        setKeyboardInUse(false);
        if (watched->isWidgetType())
            m_enterPresses->notePress(static_cast<QWidget *>(watched));
        break;
    case QEvent::FocusIn:
        // A filter of the button's own, so that a layer holding the keyboard still sees the
        // key first and keeps it from a button beneath.
        if (qobject_cast<QAbstractButton *>(watched))
            watched->installEventFilter(m_enterPresses);
        placeRingLater();
        break;
    case QEvent::FocusOut:
        placeRingLater();
        break;
    case QEvent::Polish:
        if (auto *area = qobject_cast<QScrollArea *>(watched);
            area && area->focusPolicy() == Qt::StrongFocus && !area->property(kScrollAreaStop).toBool())
            new ScrollAreaStop(area);
        break;
    default:
        break;
    }
    return false;
}

void KeyboardFocus::setKeyboardInUse(bool inUse)
{
    if (inUse == m_keyboardInUse)
        return;
    m_keyboardInUse = inUse;
    placeRingLater();
}

void KeyboardFocus::placeRingLater()
{
    // After the event: the control that loses the focus may be on its way out.
    if (m_placing)
        return;
    m_placing = true;
    QMetaObject::invokeMethod(this, &KeyboardFocus::placeRing, Qt::QueuedConnection);
}

void KeyboardFocus::placeRing()
{
    m_placing = false;
    QWidget *focus = QApplication::focusWidget();
    if (m_ownRingWidget && m_ownRingWidget != focus)
        m_ownRingWidget->update();
    m_ownRingWidget = focus && focus->property(kDrawsOwnRing).toBool() ? focus : nullptr;
    if (m_ownRingWidget)
        m_ownRingWidget->update();

    if (m_keyboardInUse)
        m_enterPresses->forgetLeftBehind();
    if (!m_keyboardInUse || !focus || !wearsSharedRing(focus)) {
        if (m_ring)
            m_ring->hide();
        return;
    }
    if (m_ring)
        m_ring->moveTo(focus);
    else
        m_ring = new FocusRing(focus);
    m_ring->show();
}

} // namespace quillet
