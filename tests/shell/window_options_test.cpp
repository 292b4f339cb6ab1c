/*
 * Tests where the window is placed and how it is first shaped. Pure placement is checked on
 * hand-built display areas: which display sits under the pointer, and where a window of a given
 * size is centred in its visible area. Full application is checked on a real widget through the
 * widget window manager and the screen display information.
 */
#include "host/plugins/screen_display_information.h"
#include "host/plugins/widget_window_manager.h"
#include "presentation/app/window_options.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace quillet;
using ScreenArea = platform::Display;

namespace {

// Builds a display area from a frame, an optional visible area and a third field fixed at 1.0.
ScreenArea display(QRect frame, std::optional<QRect> visible = std::nullopt)
{
    return {frame, visible, 1.0};
}

} // namespace

TEST(WindowOptions, CentresOnTheDisplayUnderThePointerElseOnThePrimaryOne)
{
    const ScreenArea primary = display({0, 0, 1920, 1080}, QRect(0, 25, 1920, 1055));
    const ScreenArea second = display({1920, 0, 2560, 1440}, QRect(1920, 0, 2560, 1400));
    const std::vector<ScreenArea> all{primary, second};
    const QSize window(1280, 800);

    struct Case
    {
        const char *name;
        QPoint pointer;
        QPoint expected;
    };
    // Primary: x = (1920 - 1280) / 2 = 320, y = 25 + (1055 - 800) / 2 = 25 + 127. Second: x = 1920
    // + (2560 - 1280) / 2, y = (1400 - 800) / 2 = 300. A pointer outside every display falls back
    // to the primary display.
    const Case cases[] = {
        {"pointer on the primary display", {100, 100}, {320, 25 + 127}},
        {"pointer on the second display", {3000, 700}, {1920 + 640, 300}},
        {"pointer outside every display", {-500, -500}, {320, 152}},
    };
    for (const Case &c : cases) {
        const ScreenArea chosen = WindowOptions::displayUnderPointer(all, primary, c.pointer);
        EXPECT_EQ(WindowOptions::centredTopLeft(chosen, window), c.expected) << c.name;
    }
}

TEST(WindowOptions, DisplayWithoutVisibleAreaUsesItsFullSizeFromTheOrigin)
{
    // Without a visible area the frame is used: (1600 - 1280) / 2 = 160 and (1000 - 800) / 2 =
    // 100.
    EXPECT_EQ(WindowOptions::centredTopLeft(display({0, 0, 1600, 1000}), QSize(1280, 800)), QPoint(160, 100));
}

TEST(WindowOptions, WindowLargerThanTheVisibleAreaKeepsItsTitleBarOnScreen)
{
    const ScreenArea small = display({0, 0, 1024, 768}, QRect(0, 30, 1024, 738));
    // The 1280-wide window is wider than the 1024-wide area, so centring would go negative; the
    // expected corner is the visible area's own top-left, (0, 30).
    EXPECT_EQ(WindowOptions::centredTopLeft(small, QSize(1280, 800)), QPoint(0, 30));
}

TEST(WindowOptions, FullScreenMaximisedOrMinimisedWindowEndsNormalAtTheStartShape)
{
    // Each abnormal starting state must be cleared by apply and showAndFocus.
    for (const Qt::WindowState state : {Qt::WindowFullScreen, Qt::WindowMaximized, Qt::WindowMinimized}) {
        QWidget window;
        window.setWindowState(state);
        window.show();
        host::WidgetWindowManager manager(&window);
        host::ScreenDisplayInformation displays;
        WindowOptions::apply(manager, displays);
        WindowOptions::showAndFocus(manager);

        EXPECT_EQ(window.windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized), 0)
            << int(state);
        EXPECT_EQ(window.size(), QSize(1280, 800));
        EXPECT_EQ(window.minimumSize(), QSize(1024, 700));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillet"));
        window.resize(800, 600); // the user cannot go below the minimum
        EXPECT_EQ(window.size(), QSize(1024, 700));
    }
}
