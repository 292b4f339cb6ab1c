/*
 * Shows the start-up screen (title, three pulsing placeholder bars, waiting text) and then chooses
 * the next route. The constructor builds and styles the children, starts one looping animation
 * that all bars read, and queues checkAuthenticationAndNavigate for the next event-loop turn. That
 * coroutine waits a start delay and runs a time-limited update check that may open the update
 * modal. It then reads the stored access token and validates it by fetching the user profile under
 * a time limit, and replaces the route through the Navigator. After each await it checks a
 * QPointer to the page, because the page can be destroyed while the coroutine is suspended.
 */
#include "presentation/features/splash/splash_page.h"

#include "core/errors/app_exception.h"
#include "core/services/app_store_region_service.h"
#include "core/services/auth_token_manager.h"
#include "core/utils/owned_delay.h"
#include "core/utils/time_limit.h"
#include "data/repositories/user_repository.h"
#include "data/services/app_update_service.h"
#include "l10n/app_localizations.h"
#include "presentation/app/app_routes.h"
#include "presentation/app/application_repositories.h"
#include "presentation/app/navigator.h"
#include "presentation/features/splash/app_update_modal.h"
#include "presentation/features/splash/caption_skeleton.h"
#include "presentation/theme/app_theme.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace quillet {

namespace {

// The calls keep the services alive themselves: a time limit leaves them running after the
// page may be gone.
QCoro::Task<std::optional<AppUpdate>> checkForUpdates(std::shared_ptr<AppUpdateService> updates);
QCoro::Task<UserProfile> getUserProfile(std::shared_ptr<UserRepository> users);

// Fills each empty service with the application's shared instance. A caller may supply any subset,
// for example only a test token manager, and the rest fall back to the defaults.
SplashServices withDefaults(SplashServices services)
{
    if (!services.userRepository)
        services.userRepository = ApplicationRepositories::users();
    if (!services.updates)
        services.updates = ApplicationRepositories::updates();
    if (!services.tokens)
        services.tokens = ApplicationRepositories::tokens();
    return services;
}

// Lowercases the message first, so "Unauthorized", "UNAUTHORIZED" or any text containing "401"
// counts. Only this outcome leads to the tokens being cleared.
bool isUnauthorised(const VideoException &failure)
{
    const QString message = failure.message().toLower();
    return message.contains(QLatin1String("unauthorized")) || message.contains(QLatin1String("401"));
}

} // namespace

// The three children are parented to the page, so Qt deletes them with it; m_services is resolved
// once here and copied into the coroutine later.
SplashPage::SplashPage(const AppLocalizations &texts, SplashTiming timing, SplashServices services, QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_timing(timing)
    , m_services(withDefaults(std::move(services)))
    , m_title(new QLabel(QStringLiteral("Quillet"), this))
    , m_captions(new QWidget(this))
    , m_waiting(new QLabel(texts.splashWaitingText(), this))
{
    setObjectName(QStringLiteral("splashPage"));
    // Without auto-fill the palette's Window colour would not be painted behind the hand-placed
    // children.
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, AppTheme::color(AppTheme::Color::Backdrop));
    setPalette(black);

    // A loop count of -1 repeats forever, one 0→1 sweep every 1500 ms; every CaptionSkeleton is
    // given a pointer to this one controller.
    m_animationController.setStartValue(0.0);
    m_animationController.setEndValue(1.0);
    m_animationController.setDuration(1500);
    m_animationController.setLoopCount(-1);

    m_title->setObjectName(QStringLiteral("splashTitle"));
    m_title->setFont(AppTheme::font(AppTheme::TextRole::DisplayMedium));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::Text)));
    auto *shadow = new QGraphicsDropShadowEffect(m_title);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(AppTheme::color(AppTheme::Color::Scrim, 110));
    m_title->setGraphicsEffect(shadow);

    m_captions->setObjectName(QStringLiteral("splashCaptions"));
    m_captions->setAttribute(Qt::WA_StyledBackground);
    m_captions->setStyleSheet(QStringLiteral("#splashCaptions { background: %1; border-radius: %2px; }")
                                  .arg(AppTheme::css(AppTheme::Color::Scrim, 153))
                                  .arg(AppTheme::kDialogRadius));
    auto *bars = new QVBoxLayout(m_captions);
    bars->setContentsMargins(16, 16, 16, 16);
    bars->setSpacing(8);
    // Each bar's pixel width and the phase handed to its CaptionSkeleton together with the shared
    // controller.
    const struct
    {
        int width;
        qreal phase;
    } kBars[] = {{200, 0.4}, {160, 0.8}, {250, 0.6}};
    for (const auto &bar : kBars)
        bars->addWidget(new CaptionSkeleton(bar.width, &m_animationController, bar.phase), 0, Qt::AlignLeading);

    m_waiting->setObjectName(QStringLiteral("splashWaitingText"));
    m_waiting->setTextFormat(Qt::PlainText);
    m_waiting->setFont(AppTheme::font(AppTheme::TextRole::BodySmall));
    m_waiting->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::Text, 153)));

    // The zero-delay timer lets the constructor return before the check starts; the QPointer drops
    // the call if the page was deleted before the event loop got to it.
    m_animationController.start();
    QPointer<SplashPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->checkAuthenticationAndNavigate();
    });
}

SplashPage::~SplashPage()
{
    m_animationController.stop();
}

// Children are positioned by hand rather than by a layout, so every resize must place them again.
void SplashPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeItems();
}

// Each child is centred horizontally at its size hint. For example, at height 800 the title's top
// is at 160, the caption block's bottom at 600, and the waiting text's bottom at 752 (48 px above
// the page's bottom).
void SplashPage::placeItems()
{
    const int h = height();
    const QSize title = m_title->sizeHint();
    m_title->setGeometry((width() - title.width()) / 2, qRound(h * 0.20), title.width(), title.height());
    const QSize captions = m_captions->sizeHint();
    m_captions->setGeometry((width() - captions.width()) / 2, qRound(h * 0.75) - captions.height(), captions.width(),
                            captions.height());
    const QSize waiting = m_waiting->sizeHint();
    m_waiting->setGeometry((width() - waiting.width()) / 2, h - 48 - waiting.height(), waiting.width(), waiting.height());
}

QCoro::Task<> SplashPage::checkAuthenticationAndNavigate()
{
    // Everything the coroutine needs is copied before the first await. The rest of the routine
    // then reads these locals instead of members of a page that may be gone; texts refers to the
    // caller's localizations object, not to the page.
    QPointer<SplashPage> self(this);
    const SplashTiming timing = m_timing;
    const SplashServices services = m_services;
    const std::shared_ptr<AuthTokenManager> tokens = services.tokens;
    const AppLocalizations &texts = m_texts;
    const AppStoreRegionService &region = AppStoreRegionService::instance();

    // A false result ends the routine without touching the page or navigating.
    const bool stillShown = co_await OwnedDelay(this, timing.startDelay);
    if (!stillShown)
        co_return;

    std::optional<AppUpdate> update;
    try {
        // The result is empty when the time limit expires; update is set only when the check
        // finished in time and reported an update. A throw from either the check or the limit also
        // leaves it empty.
        if (auto checked = co_await withTimeLimit(checkForUpdates(services.updates), timing.updateCheckLimit))
            update = std::move(*checked);
    } catch (...) {
        // Any failure of the check counts as no update.
    }
    // A forced update returns after the modal closes without navigating, so the app stays on this
    // page.
    if (update && self) {
        const bool forced = update->forceUpdate;
        co_await AppUpdateModal::open(self, *update, texts)->result();
        if (forced)
            co_return;
    }

    // The outcome of the sign-in check, decided first and acted on below.
    QString route;
    // Set only when the service rejected the token as unauthorised; timeouts and other failures
    // keep the tokens.
    bool clearTokens = false;
    try {
        // The page can disappear both before and during the token read; either case returns
        // without navigating.
        if (!self)
            co_return;
        const std::optional<QString> token = co_await tokens->getAccessToken();
        if (!self)
            co_return;
        // A missing token and an empty one are treated alike: go to the welcome route.
        if (!token || token->isEmpty()) {
            route = routes::kWelcome;
        } else {
            try {
                // A timeout becomes a std::runtime_error and lands in the catch-all, leaving route
                // empty. The result is then welcome; only an unauthorised VideoException yields
                // region.authFailedRoute() with clearTokens set.
                if (!co_await withTimeLimit(getUserProfile(services.userRepository), timing.profileCheckLimit))
                    throw std::runtime_error("Token validation timed out");
                route = routes::kAiPortrait;
            } catch (const VideoException &failure) {
                clearTokens = isUnauthorised(failure);
            } catch (...) {
            }
            if (route.isEmpty())
                route = clearTokens ? region.authFailedRoute() : routes::kWelcome;
        }
    } catch (...) {
        // Reached when reading the token throws; the region service then decides the route.
        route = region.unauthenticatedRoute();
    }
    // Clearing runs after the route is decided and outside the outer try, so a failure here cannot
    // change the route. The token manager is held by shared_ptr, so clearing still happens if the
    // page is gone.
    if (clearTokens) {
        try {
            co_await tokens->clearTokens();
        } catch (...) {
            // The user signs in again either way.
        }
    }
    // Tokens may have been cleared above even when there is no page left to navigate from.
    if (self)
        self->navigate(route);
}

// With no Navigator among the page's ancestors the route is silently dropped.
void SplashPage::navigate(const QString &route)
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->replaceNamed(route);
}

namespace {

QCoro::Task<std::optional<AppUpdate>> checkForUpdates(std::shared_ptr<AppUpdateService> updates)
{
    co_return co_await updates->checkForUpdates();
}

QCoro::Task<UserProfile> getUserProfile(std::shared_ptr<UserRepository> users)
{
    co_return co_await users->getUserProfile();
}

} // namespace

} // namespace quillet
