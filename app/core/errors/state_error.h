#pragma once

#include <stdexcept>

namespace quillet {

// Something was used before it was set up (for example the shared HTTP transport before
// HttpClient::initialize). A programming error, so it is not an AppException.
class StateError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

} // namespace quillet
