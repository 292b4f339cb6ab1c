#pragma once

#include "l10n/toolkit_translation.h"
#include "presentation/app/navigator.h"
#include "presentation/app/startup_services.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace quillet {


// The root view: brings up the process-wide services under a spinner, then shows the
// application frame with the splash screen, or the start-up error screen with a retry.
class QuilletApp : public QWidget
{
    Q_OBJECT
public:
    explicit QuilletApp(std::shared_ptr<StartupServices> services, StartupTimeLimits limits = {},
                        QWidget *parent = nullptr);

    QString locale() const { return m_locale; }
    bool isInitializing() const { return m_isInitializing; }
    // The frame's navigator once start-up has ended; nullptr while the spinner shows.
    Navigator *navigator() const { return m_navigator; }
    // The error start-up ended with, if it failed.
    std::optional<QString> startupError() const { return m_error; }

    // The page a route name leads to (unknown names lead to the splash screen).
    QWidget *buildRoute(const QString &name, const QVariant &argument);

signals:
    // Start-up ended and its first page (splash or error screen) is on screen.
    void homeShown(QWidget *home);

private:
    enum class Home { None, Splash, InitError };

    QCoro::Task<> initializeApp();
    QCoro::Task<> retryInit();
    QCoro::Task<> rereadLanguage();
    void build();
    QWidget *buildSpinnerFrame();
    QWidget *buildFullFrame();
    QWidget *buildHome();
    QWidget *buildSplashPage();

    std::shared_ptr<StartupServices> m_services;
    StartupTimeLimits m_limits;

    QString m_locale = QStringLiteral("fa");
    ToolkitTranslation m_toolkitTexts;
    bool m_isInitializing = true;
    Home m_home = Home::None;
    std::optional<QString> m_error;

    QVBoxLayout *m_layout;
    QPointer<QWidget> m_frame;
    QPointer<Navigator> m_navigator;
};

} // namespace quillet
