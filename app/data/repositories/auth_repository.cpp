/*
 * Calls the service's v2 authentication endpoints for phone one-time codes and for e-mail sign-up
 * and sign-in, validating input locally before any request. Each public coroutine builds a JSON
 * body, posts it through the client's transport, and checks the status and the answer's success
 * envelope. Calls that yield a token store it through the token manager and return it. Errors from
 * inside each coroutine are funnelled through one of two rethrow helpers in its catch-all. As a
 * result, phone calls surface VideoExceptions, and e-mail calls surface AuthExceptions, with
 * VideoExceptions let through as they are.
 */
#include "data/repositories/auth_repository.h"

#include "build_settings.h"
#include "core/constants/api_constants.h"
#include "core/utils/text_utils.h"
#include "data/models/api_response.h"
#include "data/models/auth_response.h"

#include <QRegularExpression>

#include <algorithm>
#include <initializer_list>

namespace quillet {

namespace {

const QString kNetworkError = QStringLiteral("Network error. Please check your internet connection.");
const QString kInvalidOtp = QStringLiteral("Invalid OTP format. Please enter a 4-digit code.");
const QString kNoToken = QStringLiteral("No token received from server");

QUrl v2Url(const char *path)
{
    return QUrl(ApiConstants::v2BaseUrl() + QLatin1String(path));
}

// The answer's body as JSON; a text body is a format error.
const Json &bodyJson(const HttpResponse &response)
{
    // The json member is empty for a text body. The JsonFormatError thrown here reaches the
    // caller's catch-all and is wrapped with the operation's failure text.
    if (!response.json)
        throw JsonFormatError("answer: expected JSON, got text");
    return *response.json;
}

// The service's own message for a failed call, else the fallback.
QString detailOf(const HttpResponse &response, const QString &fallback)
{
    return response.bodyMessage().value_or(fallback);
}

// Called inside a catch block of a phone call: its own VideoExceptions pass unchanged, an
// answer with one of the given statuses shows the service's message alone, other answers show
// it after the operation's failure, and any other error is wrapped.
[[noreturn]] void rethrowPhoneCallFailure(const QString &failed, std::initializer_list<int> statusesShownAlone)
{
    // Rethrowing the in-flight exception lets one set of handlers sort it by type. Outside a catch
    // block the bare throw would call std::terminate.
    try {
        throw;
    } catch (const TransportError &error) {
        // A TransportError without a response means no answer arrived, so the user sees the
        // connection message.
        if (!error.response())
            throw VideoException(kNetworkError);
        const QString detail = detailOf(*error.response(), failed);
        // Example: a TransportError carrying a 429 answer from requestOtp, whose body message is
        // "Too many requests", throws exactly that text. A 404 would give "Failed to send OTP: Too
        // many requests", or "Failed to send OTP: Failed to send OTP" when the body carries no
        // message.
        if (std::find(statusesShownAlone.begin(), statusesShownAlone.end(), error.response()->statusCode)
            != statusesShownAlone.end())
            throw VideoException(detail);
        throw VideoException(failed + QStringLiteral(": ") + detail);
    } catch (const VideoException &) {
        throw;
    } catch (...) {
        // Anything else, such as the JsonFormatError from bodyJson, is wrapped with the
        // operation's failure text in front.
        throw VideoException(failed + QStringLiteral(": ") + currentErrorText());
    }
}

// Called inside a catch block of an e-mail call: AuthExceptions and VideoExceptions pass
// unchanged, a failed answer keeps its status, and any other error is wrapped.
[[noreturn]] void rethrowEmailCallFailure(const QString &failed)
{
    try {
        throw;
    } catch (const TransportError &error) {
        if (!error.response())
            throw AuthException(kNetworkError);
        // Unlike the phone path, the service's message never gets the failure prefix, and the
        // answer's status code travels with it.
        throw AuthException(detailOf(*error.response(), failed), error.response()->statusCode);
    } catch (const AuthException &) {
        throw;
    } catch (const VideoException &) {
        throw;
    } catch (...) {
        throw AuthException(failed + QStringLiteral(": ") + currentErrorText());
    }
}

} // namespace

AuthRepository::AuthRepository(HttpClient &client) : m_client(client)
{
}

// Drops only spaces, hyphens and parentheses. "(555) 123-4567" becomes "5551234567", but
// "555.123.4567" keeps its dots and then fails isValidPhoneNumber.
QString AuthRepository::formatPhoneNumber(const QString &phoneNumber)
{
    QString formatted;
    for (const QChar c : phoneNumber) {
        if (!c.isSpace() && c != QLatin1Char('-') && c != QLatin1Char('(') && c != QLatin1Char(')'))
            formatted.append(c);
    }
    return formatted;
}

bool AuthRepository::isValidPhoneNumber(const QString &phoneNumber)
{
    // Anchored on the whole text: "$" alone would also match before a final line break.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("\\+?[0-9]{10,15}")));
    // Accepts an optional plus followed by 10 to 15 ASCII digits. "+12345678901" passes, while "+1
    // 234 567 8901" fails until formatPhoneNumber strips its spaces.
    return !phoneNumber.isEmpty() && pattern.match(phoneNumber).hasMatch();
}

bool AuthRepository::isValidOtp(const QString &otp)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{4}$"));
    // The length test also keeps out "1234\n", which "$" alone would let match. The size counts
    // UTF-16 units.
    return otp.size() == 4 && pattern.match(otp).hasMatch();
}

bool AuthRepository::isValidEmail(const QString &email)
{
    // Any Unicode white space counts as a blank, not only ASCII.
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    const QString trimmed = text::trim(email);
    return !trimmed.isEmpty() && pattern.match(trimmed).hasMatch();
}

void AuthRepository::validateEmailPassword(const QString &email, const QString &password)
{
    if (!isValidEmail(email))
        throw AuthException(QStringLiteral("Valid email is required"), 400);
    // The length counts UTF-16 units, and the password is checked and sent untrimmed.
    if (password.size() < 6)
        throw AuthException(QStringLiteral("Password must be at least 6 characters"), 400);
}

QString AuthRepository::registrationSource()
{
    // Matching ignores case. A channel not listed here is returned lowercased, so "Direct" gives
    // "direct".
    const QString channel = QString::fromUtf8(build_settings::kDistributionChannel).toLower();
    if (channel == QLatin1String("playstore"))
        return QStringLiteral("google_play");
    if (channel == QLatin1String("cafebazaar"))
        return QStringLiteral("cafe_bazaar");
    if (channel == QLatin1String("appstore"))
        return QStringLiteral("app_store");
    return channel;
}

QCoro::Task<void> AuthRepository::requestOtp(QString phoneNumber)
{
    const QString failed = QStringLiteral("Failed to send OTP");
    try {
        // Validation runs inside the try, so its VideoException passes through the rethrow helper
        // unchanged.
        if (!isValidPhoneNumber(phoneNumber))
            throw VideoException(QStringLiteral("Valid phone number is required"));
        Json body = Json::object();
        body["phone"] = phoneNumber.toStdString();
        const HttpResponse response = co_await m_client.transport().post(v2Url(ApiConstants::kUsersRequestOtp), body);
        // Any status but 200 fails with this bare message. The catch passes VideoExceptions as
        // they are, so no detail is added.
        if (response.statusCode != 200)
            throw VideoException(failed);
        // Only the envelope's success flag matters here; its data is ignored.
        const ApiResponse<Json> envelope = ApiResponse<Json>::fromJson(bodyJson(response));
        if (!envelope.success)
            throw VideoException(envelope.message);
        co_return;
    } catch (...) {
        // Answers with status 400, 429 or 503 show the service's text alone; other statuses get
        // "Failed to send OTP: " in front.
        rethrowPhoneCallFailure(failed, {400, 429, 503});
    }
}

QCoro::Task<QString> AuthRepository::verifyOtp(QString phoneNumber, QString otp)
{
    const QString failed = QStringLiteral("Failed to verify OTP");
    try {
        if (!isValidPhoneNumber(phoneNumber))
            throw VideoException(QStringLiteral("Valid phone number is required"));
        if (!isValidOtp(otp))
            throw VideoException(kInvalidOtp);
        Json body = Json::object();
        body["phone"] = phoneNumber.toStdString();
        body["otp"] = otp.toStdString();
        body["registration_source"] = registrationSource().toStdString();
        const HttpResponse response = co_await m_client.transport().post(v2Url(ApiConstants::kUsersVerifyOtp), body);
        if (response.statusCode != 200)
            throw VideoException(failed);
        const auto envelope = ApiResponse<AuthResponse>::fromJson(bodyJson(response), &AuthResponse::fromJson);
        if (!envelope.success || !envelope.data)
            throw VideoException(envelope.message);
        const AuthResponse &auth = *envelope.data;
        if (auth.token.isEmpty())
            throw VideoException(kNoToken, response.statusCode); // an answer came: say which
        // The secure token falls back to the access token when the user carries none, so both
        // slots get a value.
        co_await m_tokenManager.saveTokens(auth.token, auth.user.secureToken.value_or(auth.token));
        co_return auth.token;
    } catch (...) {
        // Here only 400 and 500 show the service's message alone, a different list from
        // requestOtp's.
        rethrowPhoneCallFailure(failed, {400, 500});
    }
}

QCoro::Task<void> AuthRepository::sendEmailOtp(QString email)
{
    const QString failed = QStringLiteral("Failed to send OTP");
    try {
        if (!isValidEmail(email))
            throw AuthException(QStringLiteral("Valid email is required"), 400);
        Json body = Json::object();
        body["email"] = text::trim(email).toStdString();
        const HttpResponse response = co_await m_client.transport().post(v2Url(ApiConstants::kAuthEmailSendOtp), body);
        // Any status other than 200, including other 2xx codes, fails and carries that status.
        if (response.statusCode != 200)
            throw AuthException(failed, response.statusCode);
        // A 200 answer fails only when it is a JSON object whose success member is present and not
        // exactly true. A text body, or an object lacking success, counts as sent.
        if (response.json && response.json->is_object() && !json::isAbsent(*response.json, "success")
            && response.json->at("success") != Json(true)) {
            const QString message = json::stringOr(*response.json, "message");
            // An empty or missing message falls back to the operation's failure text.
            throw AuthException(message.isEmpty() ? failed : message, response.statusCode);
        }
        co_return;
    } catch (...) {
        rethrowEmailCallFailure(failed);
    }
}

QCoro::Task<QString> AuthRepository::registerWithEmail(QString code, QString email, QString password)
{
    const QString failed = QStringLiteral("Email registration failed");
    try {
        // Address and password are checked before the code, so their errors are reported first.
        validateEmailPassword(email, password);
        // The code is trimmed before its check and sent trimmed, so " 1234 " posts as "1234".
        const QString trimmedCode = text::trim(code);
        if (!isValidOtp(trimmedCode))
            throw AuthException(kInvalidOtp, 400);
        Json body = Json::object();
        body["email"] = text::trim(email).toStdString();
        body["password"] = password.toStdString();
        body["code"] = trimmedCode.toStdString();
        body["registration_source"] = registrationSource().toStdString();
        const HttpResponse response = co_await m_client.transport().post(v2Url(ApiConstants::kAuthEmailRegister), body);
        // Registration accepts both 200 and 201.
        if (response.statusCode != 200 && response.statusCode != 201)
            throw AuthException(failed, response.statusCode);
        // saveAuthResponse parses and stores the answer. Its AuthExceptions pass through the catch
        // unchanged.
        co_return co_await saveAuthResponse(bodyJson(response), response.statusCode);
    } catch (...) {
        rethrowEmailCallFailure(failed);
    }
}

QCoro::Task<QString> AuthRepository::loginWithEmail(QString email, QString password)
{
    const QString failed = QStringLiteral("Email login failed");
    try {
        validateEmailPassword(email, password);
        Json body = Json::object();
        body["email"] = text::trim(email).toStdString();
        body["password"] = password.toStdString();
        const HttpResponse response = co_await m_client.transport().post(v2Url(ApiConstants::kAuthEmailLogin), body);
        if (response.statusCode != 200)
            throw AuthException(failed, response.statusCode);
        co_return co_await saveAuthResponse(bodyJson(response), response.statusCode);
    } catch (...) {
        rethrowEmailCallFailure(failed);
    }
}

// Shared by both e-mail calls. It needs a successful envelope with data and a non-empty token,
// saves both tokens, and returns the access token. An envelope failure carries no status, unlike
// the empty-token case.
QCoro::Task<QString> AuthRepository::saveAuthResponse(Json body, int status)
{
    const auto envelope = ApiResponse<AuthResponse>::fromJson(body, &AuthResponse::fromJson);
    if (!envelope.success || !envelope.data)
        throw AuthException(envelope.message);
    const AuthResponse &auth = *envelope.data;
    if (auth.token.isEmpty())
        throw AuthException(kNoToken, status); // an answer came: say which
    co_await m_tokenManager.saveTokens(auth.token, auth.user.secureToken.value_or(auth.token));
    co_return auth.token;
}

} // namespace quillet
