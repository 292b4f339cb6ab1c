#include "support/layer_keyboard.h"

#include "support/controls.h"

#include <QEvent>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace quillet::test {
namespace {

bool isInside(const QWidget *widget, const QWidget *layer)
{
    return widget && (widget == layer || layer->isAncestorOf(widget));
}

// Counts the key events that reach any widget of a page outside the layer (installed on each,
// so it sees only what is delivered to them).
class KeyEventCounter : public QObject
{
public:
    KeyEventCounter(QWidget *page, const QWidget *layer)
    {
        page->installEventFilter(this);
        for (QWidget *widget : page->findChildren<QWidget *>()) {
            if (!isInside(widget, layer))
                widget->installEventFilter(this);
        }
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
            event->type() == QEvent::ShortcutOverride)
            ++count;
        return false;
    }
};

QString describe(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QString named = widget->objectName();
    for (const QWidget *up = widget->parentWidget(); named.isEmpty() && up; up = up->parentWidget())
        named = up->objectName().isEmpty() ? QString() : QStringLiteral("in ") + up->objectName();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()), named);
}

// The widgets of the layer (the layer itself too) that Tab can reach.
QSet<QWidget *> tabStops(QWidget *layer)
{
    QSet<QWidget *> stops;
    if (takesTab(layer))
        stops.insert(layer);
    for (QWidget *widget : layer->findChildren<QWidget *>()) {
        if (takesTab(widget))
            stops.insert(widget);
    }
    return stops;
}

// Tab, then Shift+Tab, each pressed through the window twice round the stops (and twice more):
// each stop reached is a control, and every stop is reached. inside says where the focus may go.
void expectTabWalksControls(QWidget *window, const QSet<QWidget *> &stops,
                            const std::function<bool(const QWidget *)> &inside, const QString &scope)
{
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        const char *keys = modifiers ? "Shift+Tab" : "Tab";
        QSet<QWidget *> reached;
        for (int press = 0; press < 2 * stops.size() + 2; ++press) {
            pressInWindow(window, Qt::Key_Tab, modifiers);
            QWidget *focus = window->focusWidget();
            ASSERT_TRUE(inside(focus)) << keys << " moved the focus out of " << scope.toStdString() << " to "
                                       << describe(focus).toStdString();
            if (!stops.isEmpty() && !reached.contains(focus)) {
                EXPECT_TRUE(isControl(focus)) << keys << " stops on " << describe(focus).toStdString()
                                              << ", which is no control";
            }
            reached.insert(focus);
        }
        EXPECT_EQ(reached.size(), stops.isEmpty() ? 1 : stops.size()) << keys;
        for (QWidget *stop : stops)
            EXPECT_TRUE(reached.contains(stop)) << keys << " never reached " << describe(stop).toStdString();
    }
}

} // namespace

void expectTabStopsOnlyOnControls(QWidget *window)
{
    ASSERT_TRUE(window && window->isVisible());
    const QSet<QWidget *> stops = tabStops(window);
    for (QWidget *stop : stops)
        EXPECT_TRUE(isControl(stop)) << describe(stop).toStdString() << " takes Tab but is no control";
    expectTabWalksControls(window, stops, [window](const QWidget *focus) { return isInside(focus, window); },
                           QStringLiteral("the window"));
}

void pressInWindow(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
}

void expectLayerHoldsKeyboard(QWidget *layer, QWidget *page, QWidget *pageFocus)
{
    ASSERT_TRUE(layer && layer->isVisible());
    QWidget *window = layer->window();
    KeyEventCounter pageKeys(page, layer);
    const QSet<QWidget *> stops = tabStops(layer);

    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        pressInWindow(window, key);
        QTest::keyClick(pageFocus, key);
    }
    EXPECT_EQ(pageKeys.count, 0) << "the page under the layer received keys";
    EXPECT_TRUE(isInside(window->focusWidget(), layer)) << "focus on " << describe(window->focusWidget()).toStdString();

    expectTabWalksControls(window, stops, [layer](const QWidget *focus) { return isInside(focus, layer); },
                           QStringLiteral("the layer"));
    EXPECT_EQ(pageKeys.count, 0) << "the page under the layer received keys";
}

} // namespace quillet::test
