/*
 * Fetches the signed-in user's profile from the service, logging the raw answer with
 * secret-looking members masked. Every failure leaves as a VideoException whose message tells
 * network trouble apart from an error status, which is named by its code.
 */
#include "data/repositories/user_repository.h"

#include "core/constants/api_constants.h"
#include "core/services/http/secret_masking.h"
#include "core/utils/log.h"
#include "data/models/api_response.h"

namespace quillet {

namespace {

// Token- and password-like members of an answer are masked in the log.
bool isSecretKey(const std::string &key)
{
    // Matched on the lowercased name, so accessToken or Password are masked, while otp must match
    // the whole name.
    const QString name = QString::fromStdString(key).toLower();
    return name.contains(QLatin1String("token")) || name.contains(QLatin1String("password"))
        || name.contains(QLatin1String("secret")) || name == QLatin1String("otp");
}

QString typeName(const HttpResponse &response)
{
    return response.json ? QString::fromLatin1(response.json->type_name()) : QStringLiteral("text");
}

} // namespace

UserRepository::UserRepository(HttpClient &client) : m_client(client)
{
}

QCoro::Task<UserProfile> UserRepository::getUserProfile()
{
    const QString failed = QStringLiteral("Failed to fetch user profile");
    std::optional<TransportError> transportError;
    try {
        const HttpResponse response =
            co_await m_client.transport().get(QUrl(ApiConstants::v2BaseUrl() + QLatin1String(ApiConstants::kUsersMe)));
        // A non-200 answer that the transport returned rather than threw gets the plain failure
        // text.
        if (response.statusCode != 200)
            throw VideoException(failed);
        const QString body = response.json ? json::dumpString(secrets::withMembersMasked(*response.json, isSecretKey))
                                            : secrets::mask(response.text());
        Log::line(QStringLiteral("[UserRepository] Raw API response: ") + body);
        Log::line(QStringLiteral("[UserRepository] Response data type: ") + typeName(response));
        // A text answer is logged first and only then rejected, so the log shows what came back.
        if (!response.json)
            throw JsonFormatError("answer: expected a JSON object, got text");
        const auto envelope = ApiResponse<UserProfile>::fromJson(*response.json, &UserProfile::fromJson);
        if (!envelope.success || !envelope.data)
            throw VideoException(envelope.message);
        co_return *envelope.data;
    } catch (const TransportError &error) {
        // Kept and handled after the try, where the answer's status decides the message.
        transportError = error;
    } catch (const VideoException &) {
        // Rethrown unchanged so that messages raised above are not wrapped a second time.
        throw;
    } catch (...) {
        throw VideoException(failed + QStringLiteral(": ") + ErrorCode::fromCurrentException().toString());
    }
    // A refresh that never reached the service leaves the sign-in unconfirmed, not refused: the
    // profile could not be checked for a network reason.
    if (!transportError->response() || transportError->refreshGotNoAnswer())
        throw VideoException(QStringLiteral("Network error. Please check your internet connection."));
    const HttpResponse &answer = *transportError->response();
    // The answer's own message is preferred; a 403 whose body carries none reads Forbidden:
    // followed by the plain failure text.
    const QString detail = answer.bodyMessage().value_or(failed);
    switch (answer.statusCode) {
    case 401: throw VideoException(QStringLiteral("Unauthorized: ") + detail);
    case 403: throw VideoException(QStringLiteral("Forbidden: ") + detail);
    case 404: throw VideoException(QStringLiteral("User not found: ") + detail);
    case 500: throw VideoException(QStringLiteral("Server error: ") + detail);
    default: throw VideoException(failed + QStringLiteral(": ") + detail);
    }
}

} // namespace quillet
