#pragma once

#include <stdexcept>

namespace quillet {

// A service answer without the "data" payload that the call needs. Not an AppException:
// callers that turn errors into failures show it as "Failed to ...: " plus this text.
class MissingPayloadError : public std::runtime_error
{
public:
    MissingPayloadError() : std::runtime_error("The server's answer holds no data") {}
};

} // namespace quillet
