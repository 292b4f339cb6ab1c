#pragma once

#include "platform/system_volume.h"

namespace quillet::host {

// Present so that the set of plug-ins is complete; App never calls it.
class InertSystemVolume : public platform::SystemVolume
{
public:
    bool isAvailable() const override { return false; }
};

} // namespace quillet::host
