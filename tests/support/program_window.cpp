/*
 * Builds a shown, active main window whose engine view holds a QuilletApp fed by scripted start-up
 * steps. It then waits until the app has finished initializing and has a navigator. After that,
 * tests swap pages into that navigator; show() and showRoute() both go through it, so they need
 * the constructor to have finished.
 */
#include "support/program_window.h"

#include "shell/scripted_startup.h"

#include "presentation/app/navigator.h"
#include "presentation/app/quillet_app.h"
#include "support/patience.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace quillet::test {

ProgramWindow::ProgramWindow(const QString &language, QSize size)
    : m_steps(std::make_shared<ScriptedStartup>())
    , m_window(std::make_unique<QMainWindow>())
{
    m_steps->language = language;
    auto *engineView = new QWidget;
    engineView->setObjectName(QStringLiteral("engineView"));
    auto *layout = new QVBoxLayout(engineView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_window->setCentralWidget(engineView);
    m_window->resize(size);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());

    m_app = new QuilletApp(m_steps, {}, engineView);
    layout->addWidget(m_app);
    // ASSERT_* needs a void function, so a timeout here is only recorded with EXPECT_* and
    // construction goes on.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_app->isInitializing() && m_app->navigator(); }, kPatienceMs));
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
}

ProgramWindow::~ProgramWindow() = default;

Navigator *ProgramWindow::navigator() const
{
    return m_app->navigator();
}

QWidget *ProgramWindow::show(QWidget *page, const QString &name)
{
    navigator()->replace(page, name);
    // A short spin of the event loop lets queued layout and paint events for the new page run
    // before it is returned.
    QTest::qWait(20);
    return navigator()->currentPage();
}

QWidget *ProgramWindow::showRoute(const QString &name)
{
    navigator()->replaceNamed(name);
    QTest::qWait(20);
    return navigator()->currentPage();
}

} // namespace quillet::test
