#pragma once

namespace quillet::platform {

// Registered for completeness; App never calls it.
class SystemVolume
{
public:
    static constexpr char kPluginName[] = "volume_controller";
    virtual ~SystemVolume() = default;

    virtual bool isAvailable() const = 0;
};

} // namespace quillet::platform
