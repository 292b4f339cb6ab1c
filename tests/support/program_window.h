#pragma once

#include <QSize>
#include <QString>

#include <memory>

class QMainWindow;
class QWidget;

namespace quillet {
class Navigator;
class QuilletApp;
}

namespace quillet::test {

class ScriptedStartup;

// The program's own window tree: a main window shaped like the host's, whose engine view holds
// the root view as the App library mounts it (start-up steps scripted). Pages are shown in the
// root view's application frame in place of the splash screen, as the program's routes are.
class ProgramWindow
{
public:
    explicit ProgramWindow(const QString &language = QStringLiteral("fa"), QSize size = QSize(1280, 800));
    ~ProgramWindow();

    QMainWindow *window() const { return m_window.get(); }
    QuilletApp *app() const { return m_app; }
    Navigator *navigator() const;

    // Replaces the splash screen with page (which the navigator takes) or with the page of route.
    QWidget *show(QWidget *page, const QString &name);
    QWidget *showRoute(const QString &name);

private:
    std::shared_ptr<ScriptedStartup> m_steps;
    std::unique_ptr<QMainWindow> m_window;
    QuilletApp *m_app;
};

} // namespace quillet::test
