#pragma once

#include "platform/display_information.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <vector>

namespace quillet {
namespace platform {
class WindowManager;
}

// The shape the main window starts in.
class WindowOptions
{
public:
    static constexpr QSize kSize{1280, 800};
    static constexpr QSize kMinimumSize{1024, 700};
    static constexpr quint32 kBackground = 0x00000000;
    static inline const QString kTitle = QStringLiteral("Quillet");

    // Applies the options one after the other, in their fixed order.
    static void apply(platform::WindowManager &window, const platform::DisplayInformation &displays);
    static void showAndFocus(platform::WindowManager &window);

    // The display the window opens on: the one under the pointer, else the primary one.
    static platform::Display displayUnderPointer(const std::vector<platform::Display> &all,
                                                 const platform::Display &primary, QPoint pointer);
    // The window's top-left corner that centres windowSize in the display's visible area.
    static QPoint centredTopLeft(const platform::Display &display, QSize windowSize);
};

} // namespace quillet
