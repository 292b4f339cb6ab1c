#include "support/layer_keyboard.h"

#include <QEvent>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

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
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

// The controls of the layer that Tab can reach.
QSet<QWidget *> tabStops(QWidget *layer)
{
    QSet<QWidget *> stops;
    for (QWidget *widget : layer->findChildren<QWidget *>()) {
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus))
            stops.insert(widget);
    }
    return stops;
}

} // namespace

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

    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        QSet<QWidget *> reached;
        for (int press = 0; press < 2 * stops.size() + 2; ++press) {
            pressInWindow(window, Qt::Key_Tab, modifiers);
            QWidget *focus = window->focusWidget();
            ASSERT_TRUE(isInside(focus, layer)) << (modifiers ? "Shift+Tab" : "Tab") << " moved the focus to "
                                                << describe(focus).toStdString();
            reached.insert(focus);
        }
        EXPECT_EQ(reached.size(), stops.isEmpty() ? 1 : stops.size());
        for (QWidget *stop : stops)
            EXPECT_TRUE(reached.contains(stop)) << "Tab never reached " << describe(stop).toStdString();
    }
    EXPECT_EQ(pageKeys.count, 0) << "the page under the layer received keys";
}

} // namespace quillet::test
