/*
 * Decides from scheme and host whether the client may talk to an address. The service address must
 * be https, or plain http on a loopback host. An upload address must be https, unless the service
 * itself is plain http.
 */
#include "core/services/http/service_address_policy.h"

#include "core/services/http/http_connection.h"
#include "core/utils/network_address.h"

namespace quillet {
namespace {

bool isHttps(const QUrl &address)
{
    // Both checks require isNetworkAddress first, so an address it rejects counts as neither https
    // nor http here.
    return isNetworkAddress(address) && HttpConnection::isSecure(address);
}

bool isHttp(const QUrl &address)
{
    return isNetworkAddress(address) && !HttpConnection::isSecure(address);
}

} // namespace

bool ServiceAddressPolicy::isLoopback(const QUrl &address)
{
    const QString host = address.host(); // lower case, IPv6 without brackets
    // Only these three exact host texts count; any other host is not loopback here, whatever it
    // resolves to.
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") || host == QLatin1String("localhost");
}

std::optional<QString> ServiceAddressPolicy::refusal(const QUrl &serviceAddress)
{
    if (isHttps(serviceAddress) || (isHttp(serviceAddress) && isLoopback(serviceAddress)))
        return std::nullopt;
    // The quoted address drops user info, query and fragment, so a refusal message carries no
    // credentials or signatures.
    return QStringLiteral("The service address \"%1\" is refused: it must start with https:// "
                          "(plain http only on 127.0.0.1, ::1 or localhost)")
        .arg(serviceAddress.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment));
}

bool ServiceAddressPolicy::acceptsUploadAddress(const QUrl &uploadAddress, const QUrl &serviceAddress)
{
    // A plain http upload is accepted whenever the service is plain http, which refusal allows
    // only on loopback; the upload host itself is not checked for loopback.
    return isHttps(uploadAddress) || (isHttp(uploadAddress) && isHttp(serviceAddress));
}

} // namespace quillet
