#pragma once

#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

namespace quillet::platform {

struct Display
{
    QRect frame;                 // position and full size, in logical pixels
    std::optional<QRect> visible; // the area not taken by panels and docks, when known
    qreal devicePixelRatio = 1.0;
};

// The displays and where the pointer is.
class DisplayInformation
{
public:
    static constexpr char kPluginName[] = "display_information";
    virtual ~DisplayInformation() = default;

    virtual Display primaryDisplay() const = 0;
    virtual std::vector<Display> allDisplays() const = 0;
    virtual QPoint cursorScreenPoint() const = 0;
};

} // namespace quillet::platform
