// The keyboard's focus across the application: a ring shows where it is while the keyboard is in
// use, Enter presses a focused button as Space does, and a scroll area is a stop of Tab's only
// while it holds a text that does not fit.
#include "presentation/shared/close_button.h"
#include "presentation/shared/in_window_dialog.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/keyboard_focus.h"
#include "support/layer_keyboard.h"

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace quillet;
using quillet::test::pressInWindow;

namespace {

// A themed window with a text field and one button of each kind the screens use.
struct ButtonsWindow
{
    QWidget window;
    QLineEdit *field = new QLineEdit;
    QList<QAbstractButton *> buttons;

    ButtonsWindow()
    {
        AppTheme::applyDark(&window);
        auto *filled = new QPushButton(QStringLiteral("Continue"));
        auto *flat = new QPushButton(QStringLiteral("Cancel"));
        flat->setFlat(true);
        auto *tool = new QToolButton;
        tool->setText(QStringLiteral("Play"));
        tool->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: white; }"));
        buttons = {filled, flat, tool, new CloseButton(CloseButton::Look::Disc, QStringLiteral("close"))};
        auto *column = new QVBoxLayout(&window);
        column->addWidget(field);
        for (QAbstractButton *button : buttons)
            column->addWidget(button);
        window.resize(400, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Pixels of the ring's colour inside widget, as the window shows it.
    int ringPixels(const QWidget *widget)
    {
        QCoreApplication::sendPostedEvents(); // the ring follows the focus once the event is done
        const QImage image = window.grab(QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size())).toImage();
        const QColor ring = QColor::fromRgba(AppTheme::rgba(AppTheme::Color::Accent));
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (qAbs(pixel.red() - ring.red()) + qAbs(pixel.green() - ring.green()) + qAbs(pixel.blue() - ring.blue()) < 24)
                    ++count;
            }
        }
        return count;
    }
};

} // namespace

TEST(KeyboardFocus, EnterReturnAndSpaceEachPressAFocusedButtonOnce)
{
    ButtonsWindow shown;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        for (QAbstractButton *button : shown.buttons) {
            SCOPED_TRACE(QStringLiteral("%1 on %2").arg(QKeySequence(key).toString(), button->text()).toStdString());
            QSignalSpy clicked(button, &QAbstractButton::clicked);
            button->setFocus(Qt::TabFocusReason);
            pressInWindow(&shown.window, key);
            EXPECT_EQ(clicked.size(), 1);
        }
    }
}

TEST(KeyboardFocus, EnterOnAFocusedDialogButtonClosesWithThatButtonsResult)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        ButtonsWindow shown;
        QPointer<InWindowDialog> dialog = InWindowDialog::open(&shown.window, QStringLiteral("Delete"), QStringLiteral("Sure?"));
        QPushButton *cancel = dialog->addButton(QStringLiteral("Cancel"), QStringLiteral("cancel"), false);
        dialog->addButton(QStringLiteral("Delete"), QStringLiteral("delete"));
        QSignalSpy closed(dialog.data(), &WindowOverlay::closed);
        cancel->setFocus(Qt::TabFocusReason);
        pressInWindow(&shown.window, key);
        ASSERT_EQ(closed.size(), 1);
        EXPECT_EQ(closed.at(0).at(0).toString(), QStringLiteral("cancel"));
    }
}

// A mouse user sees no ring, so a button that kept the focus while the mouse was pressed
// elsewhere is not pressed by the next Enter: that Enter shows its ring, and the one after
// presses it. A button the user clicked, or one a screen gave the focus to since, is pressed.
TEST(KeyboardFocus, EnterPassesOverAButtonTheMouseLeftTheFocusOnUntilItsRingShows)
{
    struct Case
    {
        const char *name;
        std::function<void(ButtonsWindow &, QAbstractButton *focused, QWidget *elsewhere)> meanwhile;
        int pressedByFirstEnter;
    };
    const auto clickOn = [](QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); };
    const Case cases[] = {
        {"a click elsewhere", [&](ButtonsWindow &, QAbstractButton *, QWidget *elsewhere) { clickOn(elsewhere); }, 0},
        {"a click on the button itself", [&](ButtonsWindow &, QAbstractButton *focused, QWidget *) { clickOn(focused); }, 1},
        // A layer opened by the click takes the focus and gives it back as it closes.
        {"a click elsewhere, the focus away and back",
         [&](ButtonsWindow &shown, QAbstractButton *focused, QWidget *elsewhere) {
             clickOn(elsewhere);
             shown.field->setFocus(Qt::OtherFocusReason);
             focused->setFocus(Qt::OtherFocusReason);
         },
         0},
        // As a panel that opens after the click with its action focused.
        {"a click elsewhere, then the focus given to another button",
         [&](ButtonsWindow &shown, QAbstractButton *, QWidget *elsewhere) {
             clickOn(elsewhere);
             shown.buttons.at(1)->setFocus(Qt::OtherFocusReason);
         },
         1},
        {"a click elsewhere, then Tab away and back",
         [&](ButtonsWindow &shown, QAbstractButton *, QWidget *elsewhere) {
             clickOn(elsewhere);
             pressInWindow(&shown.window, Qt::Key_Tab);
             pressInWindow(&shown.window, Qt::Key_Tab, Qt::ShiftModifier);
         },
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ButtonsWindow shown;
        auto *elsewhere = new QLabel(QStringLiteral("Some text"));
        shown.window.layout()->addWidget(elsewhere);
        elsewhere->show();
        QAbstractButton *focused = shown.buttons.first();
        focused->setFocus(Qt::TabFocusReason);
        c.meanwhile(shown, focused, elsewhere);
        QAbstractButton *reached = qobject_cast<QAbstractButton *>(shown.window.focusWidget());
        ASSERT_NE(reached, nullptr);
        QSignalSpy clicked(reached, &QAbstractButton::clicked);
        pressInWindow(&shown.window, Qt::Key_Return);
        EXPECT_EQ(clicked.size(), c.pressedByFirstEnter);
        EXPECT_TRUE(KeyboardFocus::isRingShownOn(reached)) << "the first Enter shows where the focus is";
        pressInWindow(&shown.window, Qt::Key_Return);
        EXPECT_EQ(clicked.size(), c.pressedByFirstEnter + 1) << "the second Enter presses";
    }
}

TEST(KeyboardFocus, TheFocusedButtonWearsARingWhileTheKeyboardIsInUse)
{
    ButtonsWindow shown;
    shown.field->setFocus(Qt::TabFocusReason);
    for (QAbstractButton *button : shown.buttons) {
        SCOPED_TRACE(button->text().toStdString());
        pressInWindow(&shown.window, Qt::Key_Tab);
        ASSERT_EQ(shown.window.focusWidget(), button);
        EXPECT_GT(shown.ringPixels(button), (button->width() + button->height()) / 2)
            << "a ring all round the focused button";
        for (QAbstractButton *other : shown.buttons) {
            if (other != button) {
                EXPECT_EQ(shown.ringPixels(other), 0) << "a ring on " << other->text().toStdString();
            }
        }
    }
    // A mouse user sees no ring, and a text field shows its caret instead.
    QAbstractButton *first = shown.buttons.first();
    QTest::mouseClick(first, Qt::LeftButton);
    first->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(shown.ringPixels(first), 0);
    QTest::keyClick(shown.field, Qt::Key_A);
    shown.field->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(shown.ringPixels(shown.field), 0);
    EXPECT_FALSE(KeyboardFocus::isRingShownOn(first));
}

// A page or a sheet that scrolls is no stop of its own: Tab goes to its controls, and the area
// scrolls to show each. A text that does not fit, with no control in it, is a stop while it does
// not fit, and the arrow keys scroll it. Every area still takes the focus on a click.
TEST(KeyboardFocus, AScrollAreaIsAStopOnlyWhileItHoldsATextThatDoesNotFit)
{
    struct Case
    {
        const char *name;
        int lines;
        bool withButton;
        bool stop;
    };
    const Case cases[] = {
        {"a short text", 2, false, false},
        {"a long text", 80, false, true},
        {"a long page with a button", 80, true, false},
        {"a short page with a button", 2, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        AppTheme::applyDark(&window);
        auto *before = new QPushButton(QStringLiteral("Before"));
        auto *area = new QScrollArea;
        area->setWidgetResizable(true);
        auto *content = new QWidget;
        auto *lines = new QVBoxLayout(content);
        lines->addWidget(new QLabel(QStringList(c.lines, QStringLiteral("A line of text")).join(QLatin1Char('\n'))));
        QPushButton *inside = nullptr;
        if (c.withButton)
            lines->addWidget(inside = new QPushButton(QStringLiteral("Inside")));
        area->setWidget(content);
        auto *column = new QVBoxLayout(&window);
        column->addWidget(before);
        column->addWidget(area);
        window.resize(300, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

        EXPECT_TRUE(area->focusPolicy() & Qt::ClickFocus);
        EXPECT_EQ(bool(area->focusPolicy() & Qt::TabFocus), c.stop);
        before->setFocus(Qt::TabFocusReason);
        pressInWindow(&window, Qt::Key_Tab);
        QWidget *reached = window.focusWidget();
        EXPECT_EQ(reached, c.stop ? static_cast<QWidget *>(area) : inside ? static_cast<QWidget *>(inside) : before);
        if (c.stop) {
            pressInWindow(&window, Qt::Key_Down);
            EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the arrow keys scroll the text";
            // Made tall enough to show the whole text, it is a stop no more.
            window.resize(300, 2400);
            ASSERT_TRUE(QTest::qWaitFor([&] { return area->verticalScrollBar()->maximum() == 0; }));
            EXPECT_FALSE(area->focusPolicy() & Qt::TabFocus);
        }
    }
}
