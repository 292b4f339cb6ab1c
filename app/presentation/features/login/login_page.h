#pragma once

#include "presentation/features/login/sign_in_services.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace quillet {

class AppLocalizations;
class AuthRepository;
class CenteredColumn;
class ErrorBox;
class FormattedTextField;
class ProgressButton;

// Phone sign-in: the user types a mobile number, the service sends a one-time code to it and
// the code-entry screen opens for that number.
class LoginPage : public QWidget
{
    Q_OBJECT
public:
    explicit LoginPage(const QString &languageCode, SignInServices services = {}, QWidget *parent = nullptr);
    ~LoginPage() override;

    static bool isValidIranianPhoneNumber(const QString &text);
    static bool isValidInternationalPhoneNumber(const QString &text);

private:
    QCoro::Task<> handleMobileLogin();
    // The field's validator: the message to show under it, or none when the number is valid.
    std::optional<QString> validateMobile() const;
    bool canContinue() const;
    void refresh();
    void showTermsModal();

    QWidget *buildHeaderSection();
    QWidget *buildMobileInputField();
    QWidget *buildContinueButton();
    QWidget *buildTermsText();

    const AppLocalizations &m_texts;
    bool m_english;
    std::shared_ptr<AuthRepository> m_repository;
    bool m_loading = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_version;

    CenteredColumn *m_content;
    FormattedTextField *m_field = nullptr;
    QLabel *m_fieldMessage = nullptr;
    ErrorBox *m_errorBox = nullptr;
    ProgressButton *m_continue = nullptr;
    QLabel *m_versionLine = nullptr;
};

} // namespace quillet
