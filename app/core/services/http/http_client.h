#pragma once

#include "core/errors/app_exception.h"
#include "core/services/http/http_transport.h"
#include "core/services/http/transport_error.h"

#include <memory>

namespace quillet {

// The one transport for every JSON call to the service, with the chain AuthInterceptor,
// LoggingInterceptor, ErrorWrapperInterceptor. instance() is the process-wide client; a test
// may make its own.
class HttpClient
{
public:
    static HttpClient &instance();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    // Builds the shared transport once; later calls do nothing. Throws
    // InsecureServiceAddressError, and builds nothing, when the service address is neither
    // https nor on this machine.
    void initialize();
    bool isInitialized() const { return m_transport != nullptr; }

    // Throws StateError before initialize().
    HttpTransport &transport() const;

private:
    friend class ErrorWrapperInterceptor;
    static VideoException mapTransportErrorToAppException(const TransportError &error);

    std::unique_ptr<HttpTransport> m_transport;
};

} // namespace quillet
