/*
 * Tests application start-up through a scripted set of start-up steps that each test can make
 * fail, throw or hold at a timer gate. Each test builds a QuilletApp around the shared steps
 * object, waits until the app stops initializing, and then checks one of three outcomes: the
 * splash route, the locale and layout direction, or the error screen. A second, shorter scripted
 * variant replaces only the store step with a real DatabaseService, so a real failure and recovery
 * can be checked on disk. The tests also cover timeouts, retries, late step results after the view
 * is gone, and the toolkit's own translations.
 */
#include "scripted_startup.h"

#include "core/utils/standard_directories.h"
#include "data/datasources/database_service.h"
#include "l10n/app_localizations.h"
#include "presentation/app/init_error_widget.h"
#include "presentation/app/navigator.h"
#include "presentation/app/placeholder_page.h"
#include "presentation/app/quillet_app.h"
#include "presentation/shared/elided_label.h"
#include "support/patience.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillet;
using namespace std::chrono_literals;
using quillet::test::kPatienceMs;

namespace {

// Short enough that a step held at a gate that never opens times out well within kPatienceMs, so
// timeout tests finish quickly.
constexpr StartupTimeLimits kShortLimits{50ms, 80ms};

// Holds the scripted steps and the app built from them; the steps exist from construction so a
// test can script them before start() creates the app.
struct StartedApp
{
    std::shared_ptr<test::ScriptedStartup> steps = std::make_shared<test::ScriptedStartup>();
    std::unique_ptr<QuilletApp> app;

    // Builds and shows a fresh app on each call, so scripting done after construction and before
    // start() is seen by the first run.
    void start(StartupTimeLimits limits = kShortLimits)
    {
        app = std::make_unique<QuilletApp>(steps, limits);
        app->resize(1024, 700);
        app->show();
    }
    // Polls until start-up leaves its initializing state, whether it reached the splash screen or
    // the error screen; false means kPatienceMs ran out.
    bool waitUntilStarted() { return QTest::qWaitFor([&] { return !app->isInitializing(); }, kPatienceMs); }
    // Returns null while no error screen has been built, which is how the tests tell success from
    // failure.
    InitErrorWidget *errorScreen() const { return app->findChild<InitErrorWidget *>(); }

    // Optional screenshots for people: QUILLET_SCREENSHOT_DIR=<dir>.
    void saveScreenshot(const QString &name) const
    {
        // Saves nothing when the variable is unset or empty, so ordinary runs write no files.
        const QString dir = qEnvironmentVariable("QUILLET_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            app->grab().save(QDir(dir).filePath(name));
    }
};

} // namespace

TEST(Startup, RunsTheStepsInOrderAndShowsTheSplashScreenInTheStoredLanguage)
{
    StartedApp started;
    started.steps->language = QStringLiteral("en");
    started.start();
    // Checked straight after start() and before any waiting, so the spinner must be built
    // synchronously when the app is shown.
    EXPECT_TRUE(started.app->findChild<QWidget *>(QStringLiteral("spinnerFrame")));
    ASSERT_TRUE(started.waitUntilStarted());

    // The recorded call order shows the four steps run one after another and that none was skipped
    // or repeated on success.
    EXPECT_EQ(started.steps->calls, QStringList({"http", "region", "language", "database"}));
    ASSERT_TRUE(started.app->navigator());
    EXPECT_EQ(started.app->navigator()->currentRouteName(), QStringLiteral("/splash"));
    EXPECT_EQ(started.app->locale(), QStringLiteral("en"));
    QWidget *frame = started.app->findChild<QWidget *>(QStringLiteral("appFrame"));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->layoutDirection(), Qt::LeftToRight);
    // The page's own localization must also be English, not just the app's stored locale.
    EXPECT_EQ(AppLocalizations::of(started.app->navigator()->currentPage())->languageCode(), QStringLiteral("en"));
}

TEST(Startup, LanguageThatCannotBeReadInTimeFallsBackToPersianAndStartUpGoesOn)
{
    // Runs once with a language step that fails and once with one whose gate timer is never
    // started; both must end in the same Persian fallback.
    for (const bool fails : {true, false}) {
        StartedApp started;
        QTimer neverReleased;
        if (fails)
            started.steps->languageFails = true;
        else
            started.steps->languageGate = &neverReleased;
        started.steps->language = QStringLiteral("en");
        started.start();
        ASSERT_TRUE(started.waitUntilStarted()) << "fails=" << fails;
        // The stored "en" is ignored because it was never delivered, and the fallback "fa" also
        // gives the frame right-to-left layout.
        EXPECT_EQ(started.app->locale(), QStringLiteral("fa"));
        EXPECT_EQ(started.app->navigator()->currentRouteName(), QStringLiteral("/splash"));
        EXPECT_EQ(started.app->findChild<QWidget *>(QStringLiteral("appFrame"))->layoutDirection(), Qt::RightToLeft);
    }
}

TEST(Startup, UnsupportedLanguageShowsEnglishTextsLeftToRight)
{
    StartedApp started;
    started.steps->language = QStringLiteral("de");
    started.start();
    ASSERT_TRUE(started.waitUntilStarted());
    // The unsupported code is kept as the app locale, while the texts and direction fall back to
    // English and left-to-right.
    EXPECT_EQ(started.app->locale(), QStringLiteral("de"));
    EXPECT_EQ(started.app->findChild<QWidget *>(QStringLiteral("appFrame"))->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(AppLocalizations::of(started.app->navigator()->currentPage())->languageCode(), QStringLiteral("en"));
}

TEST(Startup, StoreFailureShowsTheFirstLineOfTheErrorAndRetryReachesTheSplashScreen)
{
    StartedApp started;
    bool blocked = true;
    // The step throws only while blocked is true, so the same script fails first and succeeds on
    // retry.
    started.steps->database = [&] {
        if (blocked)
            throw DatabaseException(QStringLiteral("Failed to initialize database: the store folder is a regular file"
                                                   "\nsecond line of detail"));
    };
    started.start();
    ASSERT_TRUE(started.waitUntilStarted());

    InitErrorWidget *screen = started.errorScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Could not start the app."));
    // Only the text before the first newline is shown; the second line of detail is dropped.
    EXPECT_EQ(screen->errorLabel()->text(),
              QStringLiteral("Failed to initialize database: the store folder is a regular file"));
    EXPECT_EQ(screen->retryButton()->text(), QStringLiteral("Retry"));
    EXPECT_EQ(screen->layoutDirection(), Qt::LeftToRight); // English only, even in Persian
    // Lets pending layout and paint events run before the optional screenshot is grabbed.
    QTest::qWait(50);
    started.saveScreenshot(QStringLiteral("startup-error.png"));

    blocked = false;
    QTimer storeOpens;
    // Holding the retried store step at an unstarted timer keeps the app initializing, so the
    // spinner can be seen right after the click.
    started.steps->databaseGate = &storeOpens;
    QTest::mouseClick(screen->retryButton(), Qt::LeftButton);
    EXPECT_TRUE(started.app->isInitializing());
    EXPECT_TRUE(started.app->findChild<QWidget *>(QStringLiteral("spinnerFrame")));
    // The gate is cleared before the timer fires, so the held step is released and no later call
    // waits again.
    started.steps->databaseGate = nullptr;
    storeOpens.start(0);
    ASSERT_TRUE(started.waitUntilStarted());
    EXPECT_FALSE(started.app->startupError());
    EXPECT_EQ(started.app->navigator()->currentRouteName(), QStringLiteral("/splash"));
    // Two database calls show that retry reran the store step instead of reusing the failed
    // attempt.
    EXPECT_EQ(started.steps->calls.count(QStringLiteral("database")), 2);
}

namespace {

// The scripted steps, except that the store step opens a real store.
class StartupWithRealStore : public test::ScriptedStartup
{
public:
    // Records the call like the scripted steps and then awaits the real store's initialization, so
    // its exception reaches start-up unchanged.
    QCoro::Task<> initializeDatabase() override
    {
        calls << QStringLiteral("database");
        co_await store.initialize();
    }
    // A public member so the test can check afterwards that the store really opened.
    DatabaseService store;
};

} // namespace

// Places a regular file where the store folder should go, so the real store fails; removing the
// file lets retry succeed.
TEST(Startup, RealStoreBlockedByAFileShowsItsErrorAndRetryAfterUnblockingReachesTheSplashScreen)
{
    QTemporaryDir root;
    // Redirects the standard directories into a temporary folder so the test touches no real user
    // data; it is reset at the end.
    StandardDirectories::setRoot(root.path());
    QFile blocker(QDir(StandardDirectories::applicationSupport()).filePath(QStringLiteral("store")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    auto steps = std::make_shared<StartupWithRealStore>();
    // Five-second limits keep a timeout from masking the store's own error.
    QuilletApp app(steps, {5s, 5s});
    app.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.isInitializing(); }, kPatienceMs));
    InitErrorWidget *screen = app.findChild<InitErrorWidget *>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Could not start the app."));
    EXPECT_TRUE(screen->errorLabel()->text().startsWith(QStringLiteral("Failed to initialize database: ")))
        << screen->errorLabel()->text().toStdString();
    // A multi-line error from the real store still shows as a single line.
    EXPECT_FALSE(screen->errorLabel()->text().contains(QLatin1Char('\n')));

    ASSERT_TRUE(blocker.remove());
    QTest::mouseClick(screen->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.isInitializing(); }, kPatienceMs));
    EXPECT_FALSE(app.startupError());
    EXPECT_EQ(app.navigator()->currentRouteName(), QStringLiteral("/splash"));
    // The member store is open, so the retried start-up used the real store rather than stopping
    // at the error screen.
    EXPECT_TRUE(steps->store.isOpen());
    StandardDirectories::setRoot({});
}

TEST(Startup, HangingStoreTimesOutAndRetrySucceedsOnceTheStoreHasOpened)
{
    StartedApp started;
    QTimer storeOpens;
    // Never started before the timeout, so the first store attempt hangs until the limit in
    // kShortLimits ends it.
    storeOpens.setSingleShot(true);
    started.steps->databaseGate = &storeOpens;
    started.start();
    ASSERT_TRUE(started.waitUntilStarted());
    ASSERT_TRUE(started.errorScreen());
    EXPECT_TRUE(started.errorScreen()->errorLabel()->text().contains(QStringLiteral("Database initialization timed out")));

    // The first open finishes late; it changes nothing on screen.
    storeOpens.start(0);
    QTest::qWait(20); // a short window shows that the late open changes nothing
    ASSERT_TRUE(started.errorScreen());
    started.steps->databaseGate = nullptr;
    // With the gate cleared, the retry's store step completes at once and start-up reaches the
    // splash route.
    QTest::mouseClick(started.errorScreen()->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(started.waitUntilStarted());
    EXPECT_EQ(started.app->navigator()->currentRouteName(), QStringLiteral("/splash"));
}

TEST(Startup, LongErrorShowsAtMostTwoLinesEndingInAnEllipsis)
{
    StartedApp started;
    started.steps->database = [] {
        // 200 repetitions of "word " give 1000 characters on the first line, far more than two
        // lines hold, and the hidden second line must never appear.
        throw DatabaseException(QString(QStringLiteral("word ")).repeated(200) + QStringLiteral("\nhidden"));
    };
    started.start();
    ASSERT_TRUE(started.waitUntilStarted());
    ElidedLabel *label = started.errorScreen()->errorLabel();
    // Gives the label a moment to lay out at its final width before its visible lines are read.
    QTest::qWait(20);
    const QStringList lines = label->visibleLines();
    ASSERT_EQ(lines.size(), 2);
    // Accepts either the single ellipsis character or three dots, whichever the elision produces.
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)) || lines.last().endsWith(QStringLiteral("...")))
        << lines.last().toStdString();
    EXPECT_FALSE(label->text().contains(QStringLiteral("hidden")));
}

TEST(Startup, ViewDestroyedDuringStartUpPublishesNothing)
{
    StartedApp started;
    QTimer storeOpens;
    bool storeOpened = false;
    started.steps->databaseGate = &storeOpens;
    started.steps->database = [&storeOpened] { storeOpened = true; };
    // A ten-second second limit keeps the held store step from timing out while the view is
    // destroyed.
    started.start(StartupTimeLimits{50ms, 10s});
    // Waits until the store step has begun and is held at its gate, so the app is destroyed in the
    // middle of start-up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.steps->calls.contains(QStringLiteral("database")); }, kPatienceMs));
    started.app.reset();
    // Flushes deferred deletions so the widget count taken next excludes everything that belonged
    // to the app.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qsizetype widgets = QApplication::allWidgets().size();

    // The step finishes after the view is gone; start-up builds no screen from it.
    storeOpens.start(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storeOpened; }, kPatienceMs));
    // Runs any events the late step result posted before the widgets are counted again.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
}

TEST(Startup, TheToolkitsOwnTextsFollowTheInterfaceLanguage)
{
    struct Case
    {
        const char *language;
        bool english;
    };
    // Persian must switch the toolkit texts to Persian, while both English and the unsupported
    // "de" leave them in English.
    for (const Case &c : {Case{"fa", false}, Case{"en", true}, Case{"de", true}}) {
        StartedApp started;
        started.steps->language = QString::fromLatin1(c.language);
        started.start();
        ASSERT_TRUE(started.waitUntilStarted()) << c.language;
        // A dialog button and a text field's context menu entry, as the toolkit shows them.
        for (const auto &[context, text] : {std::pair{"QPlatformTheme", "Cancel"}, std::pair{"QLineEdit", "Select All"}}) {
            const QString shown = QCoreApplication::translate(context, text);
            if (c.english)
                EXPECT_EQ(shown, QString::fromLatin1(text)) << c.language;
            else
                EXPECT_TRUE(shown.contains(QChar(0x0627)) || shown.contains(QChar(0x06CC))) // Persian letters
                    << c.language << " " << text << " shows " << shown.toStdString();
        }
    }
    // Checked after every app in the loop has been destroyed: the toolkit texts must be English
    // again.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"))
        << "the texts go with the view";
}
