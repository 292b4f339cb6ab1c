#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

namespace quillet {

// Which addresses the client talks to: https everywhere, plain http only on this machine
// (127.0.0.1, ::1, localhost), where the local test service runs.
class ServiceAddressPolicy
{
public:
    static bool isLoopback(const QUrl &address);

    // Why the service address cannot be used, or none when it can.
    static std::optional<QString> refusal(const QUrl &serviceAddress);

    // Whether a storage address handed out by the service may receive the audio: https, or
    // plain http while the service itself is plain http. No other scheme is ever used.
    static bool acceptsUploadAddress(const QUrl &uploadAddress, const QUrl &serviceAddress);
};

// The service address that the build or the environment gives is not one we may use.
class InsecureServiceAddressError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace quillet
