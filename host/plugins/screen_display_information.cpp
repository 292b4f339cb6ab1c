/*
 * Converts Qt's screens to Display values, taking the full geometry, available geometry and pixel
 * ratio of each; the pointer position comes from QCursor.
 */
#include "host/plugins/screen_display_information.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace quillet::host {
namespace {

platform::Display toDisplay(const QScreen *screen)
{
    // With no primary screen the default Display is returned: an empty frame, no visible area and
    // a ratio of 1.
    if (!screen)
        return {};
    return {screen->geometry(), screen->availableGeometry(), screen->devicePixelRatio()};
}

} // namespace

platform::Display ScreenDisplayInformation::primaryDisplay() const
{
    return toDisplay(QGuiApplication::primaryScreen());
}

std::vector<platform::Display> ScreenDisplayInformation::allDisplays() const
{
    std::vector<platform::Display> displays;
    for (const QScreen *screen : QGuiApplication::screens())
        displays.push_back(toDisplay(screen));
    return displays;
}

QPoint ScreenDisplayInformation::cursorScreenPoint() const
{
    return QCursor::pos();
}

} // namespace quillet::host
