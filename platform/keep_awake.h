#pragma once

namespace quillet::platform {

// Keeps the display from sleeping while a video plays.
class KeepAwake
{
public:
    static constexpr char kPluginName[] = "wakelock";
    virtual ~KeepAwake() = default;

    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
};

} // namespace quillet::platform
