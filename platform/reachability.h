#pragma once

#include <functional>

namespace quillet::platform {

// Whether the machine has a network route. Without a way to tell, it counts as online.
class Reachability
{
public:
    static constexpr char kPluginName[] = "connectivity";
    virtual ~Reachability() = default;

    virtual bool isOnline() const = 0;

    // Called on the event loop whenever the answer changes; returns an id for unsubscribe().
    virtual int subscribe(std::function<void(bool online)> listener) = 0;
    virtual void unsubscribe(int id) = 0;
};

} // namespace quillet::platform
