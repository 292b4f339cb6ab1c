#pragma once

#include "data/repositories/auth_repository.h"

namespace quillet {

// The e-mail sign-in screen's view of the e-mail operations: a successful sign-in leaves the
// tokens stored and answers nothing. Raises what AuthRepository raises.
class AppStoreAuthService
{
public:
    explicit AppStoreAuthService(HttpClient &client = HttpClient::instance());

    QCoro::Task<void> sendRegisterOtp(QString email);
    QCoro::Task<void> registerUser(QString code, QString email, QString password);
    QCoro::Task<void> login(QString email, QString password);

private:
    AuthRepository m_repository;
};

} // namespace quillet
