/*
 * Reads development switches from the environment when attach is called. A named driver library is
 * loaded and started first, whatever the other switches say. The report, the window picture and
 * the timed close all wait for the first homeShown signal and then a 200 ms delay, and act only
 * while the view still exists.
 */
#include "presentation/app/development_hooks.h"

#include "core/utils/log.h"
#include "presentation/app/init_error_widget.h"
#include "presentation/app/navigator.h"
#include "presentation/app/quillet_app.h"

#include <QLibrary>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

namespace quillet {
namespace {

// The screen part is the first line of the start-up error when there is one; otherwise it is the
// navigator's route name, such as "/splash".
QString describe(const QuilletApp &app)
{
    const QWidget *window = app.window();
    const QString screen = app.startupError()
                               ? QStringLiteral("start-up error: %1").arg(InitErrorWidget::firstLine(*app.startupError()))
                               : app.navigator()->currentRouteName();
    return QStringLiteral("first screen: %1 | window %2x%3 | minimum %4x%5 | title %6")
        .arg(screen)
        .arg(window->width())
        .arg(window->height())
        .arg(window->minimumWidth())
        .arg(window->minimumHeight())
        .arg(window->windowTitle());
}

} // namespace

void DevelopmentHooks::startDriver(QuilletApp *app)
{
    const QString path = qEnvironmentVariable("QUILLET_DEV_DRIVER");
    if (path.isEmpty())
        return;
    // Loaded for the life of the process: the driver's code runs until the program ends.
    QLibrary library(path);
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    using Start = void (*)(QWidget *root);
    // The start function takes a root widget; the QuilletApp itself is passed as that root.
    const auto start = reinterpret_cast<Start>(library.resolve("quillet_dev_driver_start"));
    if (!start) {
        Log::line(QStringLiteral("Could not start the driver %1: %2").arg(path, library.errorString()));
        return;
    }
    start(app);
}

void DevelopmentHooks::attach(QuilletApp *app)
{
    startDriver(app);

    const bool report = qEnvironmentVariable("QUILLET_DEV_REPORT_FIRST_SCREEN") == QLatin1String("1");
    const QString grabPath = qEnvironmentVariable("QUILLET_DEV_GRAB_PATH");
    bool closeAfterOk = false;
    // closeAfterOk stays false when the variable is unset or not a whole number, so no close is
    // scheduled then.
    const int closeAfterMs = qEnvironmentVariableIntValue("QUILLET_DEV_CLOSE_AFTER_MS", &closeAfterOk);
    if (!report && grabPath.isEmpty() && !closeAfterOk)
        return;

    QPointer<QuilletApp> guarded(app);
    // homeShown fires after every full-frame build, including language rebuilds; this shared flag
    // limits the hooks to the first.
    auto reported = std::make_shared<bool>(false);
    QObject::connect(app, &QuilletApp::homeShown, app, [=] {
        if (*reported)
            return;
        *reported = true;
        // Let the first screen paint before it is described or captured.
        QTimer::singleShot(200, app, [=] {
            if (!guarded)
                return;
            if (report)
                Log::line(describe(*guarded));
            if (!grabPath.isEmpty())
                guarded->window()->grab().save(grabPath);
            if (closeAfterOk)
                QTimer::singleShot(closeAfterMs, guarded, [guarded] {
                    if (guarded)
                        guarded->window()->close();
                });
        });
    });
}

} // namespace quillet
