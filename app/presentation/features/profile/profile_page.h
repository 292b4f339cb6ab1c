#pragma once

#include "data/models/user_profile.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace quillet {

class AppLocalizations;
class AuthTokenManager;
class ErrorBox;
class SpinnerWidget;
class UserRepository;

// What the settings page works with. Empty members are the application's own; tests hand in
// their own.
struct ProfilePageServices
{
    std::shared_ptr<UserRepository> userRepository;
    std::shared_ptr<AuthTokenManager> tokens;
};

// The settings page of the main navigation: the profile's alert for Persian users, help through
// the support channel, and the account menu (log out; in English also the privacy policy and
// account deletion). It fetches the profile once when it opens and again only on retry.
class ProfilePage : public QWidget
{
    Q_OBJECT
public:
    explicit ProfilePage(const QString &languageCode, ProfilePageServices services = {}, QWidget *parent = nullptr);
    ~ProfilePage() override;

    bool isLoading() const { return m_loading; }
    const std::optional<UserProfile> &profile() const { return m_profile; }

    static bool containsPersianCharacters(const QString &text);

private:
    QCoro::Task<> fetchUserProfile();
    QCoro::Task<> handleLogout();
    void handlePrivacyPolicy();
    void handleDeleteAccount();
    void showTelegramHelpDialog();
    void openTelegramSupport();
    void openDeleteAccountEmail();
    // Opens address outside the application; a link from the service opens only when it is
    // http or https. Anything that cannot be opened shows a brief "Error" message.
    void launchExternalUrl(const QString &address, bool fromService = false);
    void rebuild();

    QWidget *buildDesktopHeader();
    QWidget *buildAlertSection(const AlertInfo &alert);
    QWidget *buildHelpButton();
    QWidget *buildMenuOptionsSection();
    QPushButton *buildMenuItem(const QString &objectName, const QString &text, const QColor &color);

    const AppLocalizations &m_texts;
    bool m_english;
    std::shared_ptr<UserRepository> m_userRepository;
    std::shared_ptr<AuthTokenManager> m_tokenManager;
    bool m_loading = true;
    bool m_loggingOut = false;
    std::optional<UserProfile> m_profile;
    std::optional<QString> m_errorMessage;

    QScrollArea *m_scroll = nullptr;
    ErrorBox *m_errorBox = nullptr;
    SpinnerWidget *m_spinner = nullptr;
    QVBoxLayout *m_alertSlot = nullptr;
    QWidget *m_alert = nullptr;
    QWidget *m_help = nullptr;
    QWidget *m_menu = nullptr;
};

} // namespace quillet
