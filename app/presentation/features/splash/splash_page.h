#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <QCoroTask>

#include <chrono>
#include <memory>

class QLabel;

namespace quillet {

class AppLocalizations;
class AppUpdateService;
class AuthTokenManager;
class UserRepository;

struct SplashTiming
{
    std::chrono::milliseconds startDelay{1500};
    std::chrono::milliseconds updateCheckLimit{8000};
    std::chrono::milliseconds profileCheckLimit{10000};
};

// What the splash screen works with. Empty members are the application's own; tests hand in
// their own.
struct SplashServices
{
    std::shared_ptr<UserRepository> userRepository; // checks the stored sign-in
    std::shared_ptr<AppUpdateService> updates;
    std::shared_ptr<AuthTokenManager> tokens;
};

// The first page after start-up. While it shows the product name and pulsing caption bars, it
// offers an available update and then sends the user on: to the welcome screen without a
// stored sign-in, to the main navigation with a valid one, and to the phone sign-in (tokens
// removed) when the service rejects the stored sign-in.
class SplashPage : public QWidget
{
    Q_OBJECT
public:
    explicit SplashPage(const AppLocalizations &texts, SplashTiming timing = SplashTiming(),
                        SplashServices services = {}, QWidget *parent = nullptr);
    ~SplashPage() override;

    const QVariantAnimation &animation() const { return m_animationController; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:

    QCoro::Task<> checkAuthenticationAndNavigate();
    void navigate(const QString &route);
    void placeItems();

    const AppLocalizations &m_texts;
    SplashTiming m_timing;
    // Shared with checks that may outlive the page.
    SplashServices m_services;
    QVariantAnimation m_animationController;
    QLabel *m_title;
    QWidget *m_captions;
    QLabel *m_waiting;
};

} // namespace quillet
