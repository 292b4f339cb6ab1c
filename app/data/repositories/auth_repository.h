#pragma once

#include "core/services/auth_token_manager.h"
#include "core/services/http/http_client.h"

#include <QCoroTask>
#include <QString>

namespace quillet {

// Signs a user in, by phone number and one-time code or by e-mail address and password, and
// stores the session tokens. Phone calls raise VideoExceptions, e-mail calls AuthExceptions
// (validation failures with status 400), all with English messages.
class AuthRepository
{
public:
    explicit AuthRepository(HttpClient &client = HttpClient::instance());

    static QString formatPhoneNumber(const QString &phoneNumber);

    QCoro::Task<void> requestOtp(QString phoneNumber);
    QCoro::Task<QString> verifyOtp(QString phoneNumber, QString otp); // the access token

    QCoro::Task<void> sendEmailOtp(QString email);
    QCoro::Task<QString> registerWithEmail(QString code, QString email, QString password);
    QCoro::Task<QString> loginWithEmail(QString email, QString password);

    // The build's distribution channel as the service names it.
    static QString registrationSource();

    static bool isValidPhoneNumber(const QString &phoneNumber);
    static bool isValidOtp(const QString &otp);
    static bool isValidEmail(const QString &email);

private:
    static void validateEmailPassword(const QString &email, const QString &password);
    QCoro::Task<QString> saveAuthResponse(Json body, int status);

    HttpClient &m_client;
    AuthTokenManager m_tokenManager;
};

} // namespace quillet
