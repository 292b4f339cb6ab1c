#include "presentation/app/window_options.h"

#include "platform/window_manager.h"

namespace quillet {

void WindowOptions::apply(platform::WindowManager &window, const platform::DisplayInformation &displays)
{
    window.setTitleBarStyle(/*normal=*/true, /*windowButtonsVisible=*/true);
    if (window.isFullScreen())
        window.setFullScreen(false);
    if (window.isMaximized())
        window.unmaximize();
    if (window.isMinimized())
        window.restore();
    window.setSize(kSize);

    const platform::Display display =
        displayUnderPointer(displays.allDisplays(), displays.primaryDisplay(), displays.cursorScreenPoint());
    window.setPosition(centredTopLeft(display, window.bounds().size()));

    window.setMinimumSize(kMinimumSize, display.devicePixelRatio);
    window.setBackgroundColor(kBackground);
    window.setSkipTaskbar(false);
    window.setTitle(kTitle);
}

void WindowOptions::showAndFocus(platform::WindowManager &window)
{
    if (window.isMinimized())
        window.restore();
    window.show(/*inactive=*/false);
    window.focus();
}

platform::Display WindowOptions::displayUnderPointer(const std::vector<platform::Display> &all,
                                                     const platform::Display &primary, QPoint pointer)
{
    for (const platform::Display &display : all) {
        // The hit area starts at the visible position and has the display's full size.
        const QPoint origin = display.visible ? display.visible->topLeft() : QPoint(0, 0);
        if (QRect(origin, display.frame.size()).contains(pointer))
            return display;
    }
    return primary;
}

QPoint WindowOptions::centredTopLeft(const platform::Display &display, QSize windowSize)
{
    const QSize area = display.visible ? display.visible->size() : display.frame.size();
    const QPoint origin = display.visible ? display.visible->topLeft() : QPoint(0, 0);
    QPoint topLeft = origin + QPoint((area.width() - windowSize.width()) / 2, (area.height() - windowSize.height()) / 2);
    // A window larger than the visible area keeps its title bar on screen: it starts at the
    // area's top-left corner instead of above or left of it.
    topLeft.setX(qMax(topLeft.x(), origin.x()));
    topLeft.setY(qMax(topLeft.y(), origin.y()));
    return topLeft;
}

} // namespace quillet
