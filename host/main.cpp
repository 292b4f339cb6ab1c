#include "build_settings.h"
#include "host/app_library.h"
#include "host/main_window.h"
#include "host/plugins/register_plugins.h"

#include <QApplication>

#include <clocale>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QApplication::setOrganizationName(QStringLiteral("Quillet"));
    QApplication::setApplicationVersion(QString::fromLatin1(quillet::build_settings::kAppVersion));
    QApplication::setQuitOnLastWindowClosed(true);
    // The video engine refuses to start under a locale whose numbers are not written "1.5".
    std::setlocale(LC_NUMERIC, "C");

    quillet::host::MainWindow window;
    quillet::host::registerPlugins(&window);

    quillet::host::AppLibrary app(qEnvironmentVariable("QUILLET_APP_DIR"));
    if (!app.load()) {
        std::fprintf(stderr, "Quillet: %s\n", qPrintable(app.errorString()));
        return 1;
    }
    // App shapes, titles and shows the window itself through the window manager plug-in.
    if (const int status = app.entryPoint()(window.engineView()); status != 0) {
        std::fprintf(stderr, "Quillet: App failed to start (status %d)\n", status);
        return status;
    }
    return application.exec();
}
