// Keeping the display awake through the screen saver service of a bus of the test's own.
#include "host/plugins/screen_saver_keep_awake.h"
#include "support/fake_screen_saver.h"
#include "support/patience.h"
#include "support/private_bus.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

using Calls = std::vector<std::pair<QString, uint>>;

// Each call is reduced to a (method, cookie) pair so that the whole sequence can be compared with
// one EXPECT_EQ.
Calls callsOf(const FakeScreenSaver &service)
{
    Calls calls;
    for (const FakeScreenSaver::Call &call : service.calls())
        calls.emplace_back(call.method, call.cookie);
    return calls;
}

// Lets every call in flight arrive, so that a missing or extra call shows.
void settle()
{
    // The wait is fixed at 150 ms and comes after qWaitFor has seen the expected state, so a late
    // extra call would still arrive before the comparison.
    QTest::qWait(150);
}

// Enabling twice must send a single Inhibit. The cookie returned for that call must be the one
// UnInhibit hands back. The application name sent must be QCoreApplication::applicationName().
TEST(ScreenSaverKeepAwake, HoldsOneInhibitionWhileEnabledAndHandsBackItsCookie)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    FakeScreenSaver service(bus.connect());
    ASSERT_TRUE(service.isServing());
    host::ScreenSaverKeepAwake keepAwake(bus.connect());

    keepAwake.setEnabled(true);
    keepAwake.setEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.held() == 1; }, kPatienceMs));
    settle();
    ASSERT_EQ(service.calls().size(), 1u);
    const uint cookie = service.calls().front().cookie;
    EXPECT_EQ(service.calls().front().application, QCoreApplication::applicationName());
    EXPECT_TRUE(keepAwake.isEnabled());

    keepAwake.setEnabled(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.held() == 0; }, kPatienceMs));
    settle();
    EXPECT_EQ(callsOf(service), (Calls{{"Inhibit", cookie}, {"UnInhibit", cookie}}));
    EXPECT_FALSE(keepAwake.isEnabled());
}

// Each case gives its wishes back to back, before any reply arrives. "on, off, on" ends with one
// Inhibit and no release, and "off" alone sends nothing.
TEST(ScreenSaverKeepAwake, WishesChangedBeforeTheServiceAnswersEndAsTheLastOne)
{
    struct Case
    {
        const char *name;
        std::vector<bool> wishes; // given one after the other, without waiting
        Calls calls;
    };
    const std::vector<Case> cases{
        {"on, off", {true, false}, {{"Inhibit", 41}, {"UnInhibit", 41}}},
        {"on, off, on", {true, false, true}, {{"Inhibit", 41}}},
        {"on, off, on, off", {true, false, true, false}, {{"Inhibit", 41}, {"UnInhibit", 41}}},
        {"off", {false}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrivateBus bus;
        ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
        FakeScreenSaver service(bus.connect());
        ASSERT_TRUE(service.isServing());
        host::ScreenSaverKeepAwake keepAwake(bus.connect());
        for (const bool wish : c.wishes)
            keepAwake.setEnabled(wish);
        // For the "off" case the expected size is 0, so this wait succeeds at once and settle()
        // alone must show that no call arrives.
        EXPECT_TRUE(QTest::qWaitFor([&] { return service.calls().size() >= c.calls.size(); }, kPatienceMs));
        settle();
        EXPECT_EQ(callsOf(service), c.calls);
        EXPECT_EQ(keepAwake.isEnabled(), c.wishes.back());

        // Later wishes are served from the settled state.
        keepAwake.setEnabled(!c.wishes.back());
        // Flipping the last wish must reach the opposite hold count: 0 after a final "on", 1 after
        // a final "off". This shows the object's state matches the service's.
        ASSERT_TRUE(QTest::qWaitFor([&] { return service.held() == (c.wishes.back() ? 0 : 1); }, kPatienceMs));
    }
}

// No FakeScreenSaver is started, so the bus has no screen saver service. The handler is a lambda
// with no captures because QtMessageHandler is a plain function pointer, which is why the log list
// is static. The object is destroyed inside the inner block before the previous handler is
// restored, so anything it logs while closing is counted too.
TEST(ScreenSaverKeepAwake, WithoutTheServiceNothingHappensAndThatIsLoggedOnce)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
        if (QLatin1String(context.category) == QLatin1String("quillet.keepawake"))
            logged << text;
    });
    {
        host::ScreenSaverKeepAwake keepAwake(bus.connect());
        // Three rounds of enabling and disabling must still produce exactly one message in the
        // quillet.keepawake category.
        for (int round = 0; round < 3; ++round) {
            keepAwake.setEnabled(true);
            QTest::qWait(100);
            keepAwake.setEnabled(false);
        }
        EXPECT_TRUE(QTest::qWaitFor([] { return !logged.isEmpty(); }, kPatienceMs));
        settle();
    }
    qInstallMessageHandler(previous);
    ASSERT_EQ(logged.size(), 1) << logged.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(logged.front().startsWith(QStringLiteral("Keep-awake unavailable, the display may sleep during playback: ")))
        << logged.front().toStdString();
}

} // namespace
} // namespace quillet::test
