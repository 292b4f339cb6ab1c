#pragma once

#include "platform/keep_awake.h"

namespace quillet::host {

// Keeping the display awake has no portable form on Linux desktops: the wish is remembered and
// nothing else happens, so the screen saver's own idle timer stays in charge.
class RememberingKeepAwake : public platform::KeepAwake
{
public:
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    bool isEnabled() const override { return m_enabled; }

private:
    bool m_enabled = false;
};

} // namespace quillet::host
