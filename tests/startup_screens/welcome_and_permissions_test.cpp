/*
 * Drives the welcome and permissions screens inside a test page host and checks the navigation
 * they cause, timing what the permissions page logs through a captured log sink. CapturedLog
 * replaces the log sink for its lifetime and stamps each logged line with the milliseconds since
 * it was built, so a test can measure how long after a given line the host reached its next route.
 * Permission requests are passed in as coroutines, some held at a QTimer gate that the test starts
 * only when it chooses. A last test checks the desktop media permission answers and that the
 * region service singleton initialises to fixed routes.
 */
#include "support/page_host.h"

#include "core/services/app_store_region_service.h"
#include "core/services/media_permission_service.h"
#include "core/utils/log.h"
#include "l10n/app_localizations.h"
#include "presentation/features/permissions/permissions_page.h"
#include "presentation/features/welcome/welcome_page.h"
#include "support/await_task.h"
#include "support/gate_passage.h"
#include "support/patience.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quillet;
using namespace std::chrono_literals;
using quillet::test::kPatienceMs;

namespace {

// Log lines, each with the time it was written since the capture began.
class CapturedLog
{
public:
    // Starts the clock before installing the sink so every stamp is measured from capture start;
    // the lambda captures this, so the object must outlive all logging, which the destructor
    // ensures.
    CapturedLog()
    {
        m_clock.start();
        Log::setSink([this](const QByteArray &text) {
            // One write may carry several lines or a trailing newline; SkipEmptyParts drops the
            // empty pieces, so each entry is one non-empty line stamped with the time of its
            // write.
            for (const QString &line : QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                m_lines.push_back({line, m_clock.elapsed()});
        });
    }
    // Installs an empty sink so no later log write calls into a destroyed object.
    ~CapturedLog() { Log::setSink({}); }

    QStringList lines() const
    {
        QStringList out;
        for (const auto &entry : m_lines)
            out << entry.first;
        return out;
    }
    // Returns the stamp of the first matching line, so a line written twice reports its earliest
    // time, and nullopt when the line never appeared.
    std::optional<qint64> timeOf(const QString &line) const
    {
        for (const auto &entry : m_lines) {
            if (entry.first == line)
                return entry.second;
        }
        return std::nullopt;
    }
    // Same clock as the stamps, so now() minus timeOf() gives the milliseconds since that line was
    // logged.
    qint64 now() const { return m_clock.elapsed(); }

private:
    QElapsedTimer m_clock;
    std::vector<std::pair<QString, qint64>> m_lines;
};

// Whole log lines are compared against these exact texts, so any change of wording in the page
// must be matched here.
const QString kSoftSkip = QStringLiteral("[PermissionsPage] Desktop soft-skip — continuing to app");
const QString kTimeout = QStringLiteral("[PermissionsPage] Timeout checking permissions");

} // namespace

TEST(WelcomePage, StartButtonReplacesTheWelcomeScreenWithPhoneSignInOnce)
{
    // The same checks run once under fa and once under en, so the title text and button behaviour
    // hold for both languages.
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        test::PageHost host(language);
        // A splash route sits below the welcome page so a replace can be told from a push by the
        // resulting route list.
        Navigator *navigator = host.open(new QWidget, QStringLiteral("/splash"));
        auto *welcome = new WelcomePage(host.texts());
        navigator->push(welcome, QStringLiteral("/welcome"));
        // A zero wait lets queued events run so the pushed page is shown before it is inspected.
        QTest::qWait(0);
        EXPECT_EQ(welcome->findChild<QLabel *>(QStringLiteral("welcomeTitle"))->text(), host.texts().welcomeTitle());
        EXPECT_TRUE(welcome->startButton()->isEnabled());

        // Two clicks in a row; a route list holding a single /login shows the second click did not
        // navigate again.
        QTest::mouseClick(welcome->startButton(), Qt::LeftButton);
        QTest::mouseClick(welcome->startButton(), Qt::LeftButton); // a second click while leaving
        // Replaced, not pushed: going back from sign-in does not return to the welcome screen.
        EXPECT_EQ(navigator->routeNames(), QStringList({"/splash", "/login"}));
    }
}

TEST(PermissionsPage, ShowsTheCheckingStateThenContinuesToMainNavigation)
{
    CapturedLog log;
    test::PageHost host(QStringLiteral("en"));
    auto *page = new PermissionsPage(host.texts());
    host.open(page, QStringLiteral("/permissions"));
    // Checking begins as soon as the page opens, so the checking state is visible before the event
    // loop has run.
    EXPECT_TRUE(page->isChecking());
    EXPECT_TRUE(page->findChild<QLabel *>(QStringLiteral("permissionsCheckingText"))->isVisible());
    // With the default timing and request the page soft-skips and replaces itself with main
    // navigation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.currentRoute() == QStringLiteral("/ai-portrait"); }, kPatienceMs));
    const auto skipped = log.timeOf(kSoftSkip);
    ASSERT_TRUE(skipped);
    // The bound is 140 rather than 150 to leave room for timer coarseness; the gap runs from the
    // logged skip to the moment the new route was seen.
    EXPECT_GE(log.now() - *skipped, 140); // the 150 ms wait before continuing
    // Depth 1 shows the permissions route was replaced, not left underneath main navigation.
    EXPECT_EQ(host.navigator()->depth(), 1);
    // Only the skip line is logged, so the default path logs neither a timeout nor an error.
    EXPECT_EQ(log.lines(), QStringList{kSoftSkip});
}

TEST(PermissionsPage, ATimedOutOrFailingRequestIsLoggedAndTheAppStillContinues)
{
    // Each case pairs a request coroutine with the exact log lines it must produce, in order.
    struct Case
    {
        const char *name;
        PermissionsPage::PermissionRequest request;
        QStringList lines;
    };
    QTimer neverOpened; // the request that never answers ends with the test
    const std::vector<Case> cases{
        {"never answers",
         [gate = &neverOpened]() -> QCoro::Task<bool> {
             // The gate timer is never started, so this await does not finish and the page's 50 ms
             // timeout decides the outcome.
             co_await test::passGate(gate);
             co_return false;
         },
         {kTimeout, kSoftSkip}},
        {"fails",
         []() -> QCoro::Task<bool> {
             // Throws only after a real suspension, so the error arrives through the coroutine's
             // resumption rather than from its first call.
             co_await QCoro::sleepFor(1ms);
             throw std::runtime_error("no media access");
         },
         {QStringLiteral("[PermissionsPage] Error checking permissions: no media access"), kSoftSkip}},
        {"denies", []() -> QCoro::Task<bool> { co_return false; }, {kSoftSkip}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CapturedLog log;
        test::PageHost host(QStringLiteral("fa"));
        // The first timing value acts as the request timeout and the second as the wait before
        // continuing; that 150 ms is what the 140 ms bound below allows for.
        host.open(new PermissionsPage(host.texts(), PermissionsTiming{50ms, 150ms}, c.request), QStringLiteral("/permissions"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.currentRoute() == QStringLiteral("/ai-portrait"); }, kPatienceMs));
        // A denial logs only the skip; a timeout or a thrown error logs its own line first and the
        // page still skips.
        EXPECT_EQ(log.lines(), c.lines);
        // The first expected line marks when the failure was seen, so the wait is measured from
        // it.
        const auto first = log.timeOf(c.lines.first());
        ASSERT_TRUE(first);
        EXPECT_GE(log.now() - *first, 140); // main navigation 150 ms after the time-out or error
    }
}

TEST(PermissionsPage, APageClosedWhileCheckingOrWaitingNeverNavigates)
{
    // The page is closed while it surely checks or waits, however slow the machine: the request
    // is held at a gate until after the close, and the wait before continuing is a second long.
    constexpr auto kWait = 1s;
    // The page is closed in one of two phases: while its request is still held at the gate, or
    // after the skip was logged and the one-second wait has begun.
    for (const bool duringTheRequest : {true, false}) {
        SCOPED_TRACE(duringTheRequest ? "during the request" : "during the wait");
        CapturedLog log;
        test::PageHost host(QStringLiteral("en"));
        QTimer answer; // opened after the close
        answer.setSingleShot(true);
        // Without a gate the request grants at once, so the page goes straight into its wait.
        auto request = [gate = duringTheRequest ? &answer : nullptr]() -> QCoro::Task<bool> {
            if (gate)
                co_await test::passGate(gate);
            co_return true;
        };
        Navigator *navigator = host.open(new QWidget, QStringLiteral("/splash"));
        // QPointer becomes null once the page is deleted, which is how the test confirms the close
        // destroyed it; the 60 s timeout keeps the timeout path out of the way.
        QPointer<PermissionsPage> page = new PermissionsPage(host.texts(), PermissionsTiming{60s, kWait}, request);
        navigator->push(page, QStringLiteral("/permissions"));
        // Ten milliseconds lets the page start its request, which then stays held at the gate
        // however slow the machine is.
        if (duringTheRequest)
            QTest::qWait(10);
        else
            ASSERT_TRUE(QTest::qWaitFor([&] { return log.timeOf(kSoftSkip).has_value(); }, kPatienceMs));
        // Popping only schedules deletion; delivering DeferredDelete events destroys the page now
        // rather than at some later loop turn.
        navigator->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(page.isNull());
        // Releasing the gate only now lets the held request finish after its page is gone, and
        // that finish must not lead to navigation.
        answer.start(0);
        // Shows that nothing navigates: long enough for the wait to end had it gone on.
        QTest::qWait(int(std::chrono::milliseconds(kWait).count()) + 300);
        // Only the splash route remains, so neither the finished request nor the ended wait
        // navigated.
        EXPECT_EQ(navigator->routeNames(), QStringList{"/splash"});
    }
}

TEST(MediaPermissionAndRegion, TheDesktopAlwaysGrantsAndTheRegionInitialisesOnce)
{
    // awaitTask runs each task to completion; on the desktop the request grants and nothing reads
    // as permanently denied.
    EXPECT_TRUE(test::awaitTask(MediaPermissionService::requestPermission()));
    EXPECT_FALSE(test::awaitTask(MediaPermissionService::isPermissionPermanentlyDenied()));

    AppStoreRegionService &region = AppStoreRegionService::instance();
    // Initialising twice must be harmless, and instance() must still return the same object
    // afterwards.
    test::awaitTask(region.initialize());
    test::awaitTask(region.initialize());
    EXPECT_TRUE(region.isInitialized());
    EXPECT_EQ(&region, &AppStoreRegionService::instance());
    // Fixed routes for the startup flow: welcome when unauthenticated, sign-in after a failed
    // auth.
    EXPECT_EQ(region.unauthenticatedRoute(), QStringLiteral("/welcome"));
    EXPECT_EQ(region.authFailedRoute(), QStringLiteral("/login"));
}
