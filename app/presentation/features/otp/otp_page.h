#pragma once

#include "presentation/features/login/sign_in_services.h"

#include <QCoroTask>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QLineEdit;

namespace quillet {

class AppLocalizations;
class AuthRepository;
class ErrorBox;
class FormattedTextField;
class SpinnerWidget;

// Code entry: the 4-digit one-time code sent to the phone number, typed box by box, pasted into
// the first box or filled in by the system's one-time-code autofill. A correct code stores the
// session and replaces this screen with the main navigation.
class OtpPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr char kUnexpectedError[] = "An unexpected error occurred. Please try again.";

    OtpPage(const QString &languageCode, const QString &phoneNumber, SignInServices services = {},
            QWidget *parent = nullptr);
    ~OtpPage() override;

    QString phoneNumber() const { return m_phoneNumber; }

private:
    void onChanged(int index, const QString &text);
    void handleAutofill();
    QCoro::Task<> verifyOtp();
    void fillBoxes(const QString &digits);
    void refresh();
    QWidget *buildOtpField(int index);

    const AppLocalizations &m_texts;
    QString m_phoneNumber;
    std::shared_ptr<AuthRepository> m_repository;
    bool m_loading = false;
    std::optional<QString> m_errorMessage;

    std::array<FormattedTextField *, 4> m_boxes{};
    std::array<QString, 4> m_boxTexts; // as last seen, so that a refused keystroke is no edit
    FormattedTextField *m_autofillField = nullptr;
    ErrorBox *m_errorBox = nullptr;
    SpinnerWidget *m_spinner = nullptr;
};

} // namespace quillet
