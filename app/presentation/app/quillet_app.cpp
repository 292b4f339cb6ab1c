/*
 * Runs start-up and swaps whole frames inside this view. The constructor shows a spinner frame and
 * defers initializeApp to the event loop. initializeApp records the language, outcome and error,
 * then builds a full frame whose navigator starts at the splash page or the error view. Retry
 * returns to the spinner and runs start-up again. Returning to the splash route rereads the
 * language and rebuilds the frame if it changed.
 */
#include "presentation/app/quillet_app.h"

#include "core/errors/error_code.h"
#include "core/utils/time_limit.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_delegate.h"
#include "presentation/app/app_routes.h"
#include "presentation/app/application_repositories.h"
#include "presentation/app/init_error_widget.h"
#include "presentation/app/navigator.h"
#include "presentation/app/placeholder_page.h"
#include "presentation/features/app_store_login/app_store_login_page.h"
#include "presentation/features/login/login_page.h"
#include "presentation/features/main_navigation/main_navigation.h"
#include "presentation/features/otp/otp_page.h"
#include "presentation/features/overlay/overlay_page.h"
#include "presentation/features/overlay/overlay_view_model.h"
#include "presentation/features/permissions/permissions_page.h"
#include "presentation/features/splash/splash_page.h"
#include "presentation/features/welcome/welcome_page.h"
#include "presentation/shared/language_direction.h"
#include "presentation/shared/spinner_widget.h"
#include "presentation/theme/app_theme.h"

#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace quillet {
namespace {

// A black page (every page of the frame is drawn over black).
QWidget *blackPage(QWidget *content = nullptr)
{
    auto *page = new QWidget;
    // Filled with the backdrop colour from its palette, so route pages and the spinner frame draw
    // on it without a paint handler.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, AppTheme::color(AppTheme::Color::Backdrop));
    page->setPalette(palette);
    if (content) {
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    }
    return page;
}

} // namespace

QuilletApp::QuilletApp(std::shared_ptr<StartupServices> services, StartupTimeLimits limits, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_limits(limits)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("quilletApp"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The theme belongs to the application, not to this view: overlays and dialogs sit on the
    // host's window beside this view, and other windows (a file dialog) come and go.
    AppTheme::applyDarkToApplication();
    build();
    // Start-up begins once the spinner frame is up and the caller has connected to homeShown.
    QTimer::singleShot(0, this, [this] { initializeApp(); });
}

QCoro::Task<> QuilletApp::initializeApp()
{
    QPointer<QuilletApp> self(this);
    const auto services = m_services; // the steps may outlive the view
    const StartupTimeLimits limits = m_limits;

    QString language = QStringLiteral("fa");
    bool success = false;
    std::optional<QString> error;
    try {
        co_await services->initializeHttpClient();
        co_await services->initializeRegion();
        try {
            // A falsy result from withTimeLimit means the limit passed, and the language stays as
            // it was.
            if (const auto read = co_await withTimeLimit(services->initialLanguage(), limits.language))
                language = *read;
        } catch (...) {
            // An unreadable language is not a failed start: Persian is used.
        }
        if (!co_await withTimeLimit(services->initializeDatabase(), limits.database)) {
            // The limit's count is divided by 1000 for the message: a count of 15000 reads "15
            // seconds".
            throw std::runtime_error(QStringLiteral("Database initialization timed out after %1 seconds")
                                         .arg(limits.database.count() / 1000.0)
                                         .toStdString());
        }
        success = true;
    } catch (...) {
        // Any failure of the HTTP, region or database step, or the time-out above, ends here; the
        // language read so far is still used.
        error = currentErrorText();
    }

    // The view may have been destroyed during the awaits; nothing of it is touched then.
    if (!self)
        co_return;
    m_locale = language;
    m_home = success ? Home::Splash : Home::InitError;
    m_error = error;
    m_isInitializing = false;
    build();
}

QCoro::Task<> QuilletApp::retryInit()
{
    m_home = Home::None;
    m_error.reset();
    m_isInitializing = true;
    // Shows the spinner frame again, which makes m_navigator nullptr, before start-up reruns.
    build();
    co_await initializeApp();
}

void QuilletApp::build()
{
    m_toolkitTexts.use(AppLocalizationsDelegate::resolve(m_locale));
    QWidget *frame = (m_isInitializing || m_home == Home::None) ? buildSpinnerFrame() : buildFullFrame();
    if (m_frame) {
        m_layout->removeWidget(m_frame);
        m_frame->hide();
        // deleteLater, not delete: build can run from a click inside the old frame, such as the
        // error view's Retry, whose handler is still on the stack.
        m_frame->deleteLater();
    }
    m_frame = frame;
    m_layout->addWidget(frame);
    frame->show();
    // Only full frames have a navigator, so spinner frames never emit. The current page is the
    // home, the only page of a new navigator.
    if (m_navigator)
        emit homeShown(m_navigator->currentPage());
}

QWidget *QuilletApp::buildSpinnerFrame()
{
    m_navigator = nullptr;
    auto *spinner = new SpinnerWidget;
    auto *frame = blackPage();
    frame->setObjectName(QStringLiteral("spinnerFrame"));
    frame->setLayoutDirection(LanguageDirection::of(m_locale));
    AppLocalizations::setFrameLanguage(frame, AppLocalizationsDelegate::resolve(m_locale));
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    return frame;
}

QWidget *QuilletApp::buildFullFrame()
{
    // A new frame per language: every screen is built again from scratch.
    auto *frame = blackPage();
    frame->setObjectName(QStringLiteral("appFrame"));
    frame->setProperty("languageKey", m_locale);
    frame->setLayoutDirection(LanguageDirection::of(m_locale));
    AppLocalizations::setFrameLanguage(frame, AppLocalizationsDelegate::resolve(m_locale));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    // The error view is registered under "/", the splash page under its route name.
    const QString homeName = m_home == Home::Splash ? routes::kSplash : QStringLiteral("/");
    m_navigator = new Navigator([this](const QString &name, const QVariant &argument) {
        return buildRoute(name, argument);
    }, buildHome(), homeName, frame);
    layout->addWidget(m_navigator);
    return frame;
}

QWidget *QuilletApp::buildHome()
{
    if (m_home == Home::InitError) {
        QPointer<QuilletApp> self(this);
        // Retry reaches the view through a guarded pointer, so a click after the view is gone does
        // nothing.
        return new InitErrorWidget(m_error, [self] {
            if (self)
                self->retryInit();
        });
    }
    return buildSplashPage();
}

QWidget *QuilletApp::buildSplashPage()
{
    const AppLocalizations &texts = lookupAppLocalizations(AppLocalizationsDelegate::resolve(m_locale));
    return new SplashPage(texts);
}

QWidget *QuilletApp::buildRoute(const QString &name, const QVariant &argument)
{
    const AppLocalizations &texts = lookupAppLocalizations(AppLocalizationsDelegate::resolve(m_locale));
    QWidget *page = nullptr;
    if (name == routes::kSplash) {
        QPointer<QuilletApp> self(this);
        // Rereads the language on the next event-loop turn, so a language chosen since start-up
        // takes effect when the app returns to the splash route.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->rereadLanguage();
        });
        page = buildSplashPage();
    } else if (name == routes::kPermissions) {
        page = new PermissionsPage(texts);
    } else if (name == routes::kWelcome) {
        page = new WelcomePage(texts);
    } else if (name == routes::kLogin) {
        page = new LoginPage(texts.languageCode());
    } else if (name == routes::kAppStoreLogin) {
        page = new AppStoreLoginPage(texts.languageCode());
    } else if (name == routes::kOtp) {
        // The phone number comes as text; anything else counts as no number.
        const QString phone = argument.typeId() == QMetaType::QString ? argument.toString() : QString();
        page = new OtpPage(texts.languageCode(), phone);
    } else if (name == routes::kAiPortrait) {
        page = new MainNavigation(texts);
    } else if (name == routes::kOverlay) {
        // The overlay's videos repository keeps its records through the application store from
        // ApplicationRepositories::projects().
        page = new OverlayPage(ApplicationRepositories::videos());
    } else {
        // Unknown names get a fresh home page: the splash page or, after a failed start-up, the
        // error view.
        page = buildHome(); // the current home: the error view after a failed start-up
    }
    // Every route page is wrapped in a black page; the home that buildFullFrame builds is not.
    return blackPage(page);
}

QCoro::Task<> QuilletApp::rereadLanguage()
{
    QPointer<QuilletApp> self(this);
    const auto services = m_services;
    QString language;
    try {
        language = co_await services->initialLanguage();
    } catch (...) {
        co_return; // the language in force stays
    }
    // No rebuild when the view is gone, the language is unchanged or start-up is running, since
    // start-up's own build sets the language.
    if (!self || language == m_locale || m_isInitializing)
        co_return;
    m_locale = language;
    // A full rebuild: the new navigator holds only the home page, so the current history is
    // dropped.
    build();
}

} // namespace quillet
