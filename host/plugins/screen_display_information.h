#pragma once

#include "platform/display_information.h"

namespace quillet::host {

// Displays as Qt's screens see them; the pointer from QCursor.
class ScreenDisplayInformation : public platform::DisplayInformation
{
public:
    platform::Display primaryDisplay() const override;
    std::vector<platform::Display> allDisplays() const override;
    QPoint cursorScreenPoint() const override;
};

} // namespace quillet::host
