#pragma once

#include "presentation/features/login/sign_in_services.h"

#include <QCoroTask>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace quillet {

class AppLocalizations;
class AppStoreAuthService;
class AuthException;
class ErrorBox;
class FormattedTextField;
class ProgressButton;
struct InfoSheet;

// E-mail sign-in, or sign-up in two steps: a code is sent to the address, then the code and a
// new password create the account. A success stores the session and replaces this screen with
// the main navigation. Its footer opens the terms, privacy, support and account-deletion sheets.
class AppStoreLoginPage : public QWidget
{
    Q_OBJECT
public:
    enum class AuthMode { login, registerEmail, registerVerify };
    static QString toString(AuthMode mode); // "_AuthMode." and the value's name

    static constexpr int kResendCooldownSeconds = 90;

    explicit AppStoreLoginPage(const QString &languageCode, SignInServices services = {}, QWidget *parent = nullptr);
    ~AppStoreLoginPage() override;

    AuthMode mode() const { return m_mode; }
    int resendCooldown() const { return m_resendCooldown; }
    // The cooldown's tick (one second); tests shorten it.
    void setCooldownTick(std::chrono::milliseconds tick) { m_cooldownTimer.setInterval(tick); }

    static bool isValidEmail(const QString &text);

signals:
    void resendCooldownChanged(int seconds);

private:
    QCoro::Task<> handleSubmit();
    QCoro::Task<> handleResendOtp();
    void startResendCooldown();
    void setResendCooldown(int seconds);
    void switchToRegister();
    void switchToLogin();
    void backToEmailStep();
    bool canSubmit() const;
    bool validateForm();
    QString title() const;
    QString description() const;
    QString submitLabel() const;
    QString localizedAuthError(const AuthException &error) const;
    void refresh();

    FormattedTextField *buildTextField(const QString &objectName, const QString &hint, QLabel **message);
    QWidget *buildPasswordField();
    QWidget *buildResendRow();
    QWidget *buildSubmitButton();
    QWidget *buildModeToggle();
    QWidget *buildFooter();
    // A small grey link in the footer that opens one of the information sheets.
    QPushButton *footerLink(const QString &text, const QString &objectName, void (AppStoreLoginPage::*show)());
    void showInfoSheet(const InfoSheet &sheet, const QString &actionLabel = {}, std::function<void()> action = {});
    void showTermsSheet();
    void showPrivacySheet();
    void showSupportSheet();
    void showDeleteAccountSheet();
    static void openDeleteAccountEmail();

    const AppLocalizations &m_texts;
    std::shared_ptr<AppStoreAuthService> m_service;
    AuthMode m_mode = AuthMode::registerEmail;
    bool m_loading = false;
    bool m_passwordHidden = true;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_version;
    int m_resendCooldown = 0;
    QTimer m_cooldownTimer;

    QPushButton *m_back = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    QWidget *m_emailBox = nullptr;
    FormattedTextField *m_email = nullptr;
    QLabel *m_emailMessage = nullptr;
    QWidget *m_codeBox = nullptr;
    FormattedTextField *m_code = nullptr;
    QLabel *m_codeMessage = nullptr;
    QWidget *m_passwordBox = nullptr;
    FormattedTextField *m_password = nullptr;
    QLabel *m_passwordMessage = nullptr;
    QAction *m_eye = nullptr;
    QWidget *m_resendRow = nullptr;
    QPushButton *m_resend = nullptr;
    ErrorBox *m_errorBox = nullptr;
    ProgressButton *m_submit = nullptr;
    QWidget *m_toggle = nullptr;
    QLabel *m_toggleText = nullptr;
    QPushButton *m_toggleLink = nullptr;
    QLabel *m_versionLine = nullptr;
};

} // namespace quillet
