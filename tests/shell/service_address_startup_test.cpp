/*
 * Checks that start-up refuses a plain-http service address for a host other than this machine.
 * StartupWithRealClient keeps the scripted steps but initializes a real HttpClient in the client
 * step. The test sets QUILLET_API_BASE_URL before start-up and collects log lines through
 * Log::setSink, then expects the error screen with the refusal message, no step after the client
 * step, an uninitialized client and the same message in the log.
 */
#include "scripted_startup.h"

#include "core/services/http/http_client.h"
#include "core/utils/log.h"
#include "presentation/app/init_error_widget.h"
#include "presentation/app/quillet_app.h"
#include "presentation/shared/elided_label.h"
#include "support/patience.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace quillet;
using quillet::test::kPatienceMs;

namespace {

// The scripted steps, except that the client step sets up a real client.
class StartupWithRealClient : public test::ScriptedStartup
{
public:
    QCoro::Task<> initializeHttpClient() override
    {
        calls << QStringLiteral("http");
        // When the address is refused, the steps after this one never run and isInitialized stays
        // false, as the test checks.
        client.initialize();
        co_return;
    }
    HttpClient client;
};

} // namespace

TEST(ServiceAddressStartup, PlainHttpBeyondThisMachineStopsStartUpWithAClearMessage)
{
    qputenv("QUILLET_API_BASE_URL", "http://captions.example.com");
    QStringList logged;
    Log::setSink([&](const QByteArray &line) { logged << QString::fromUtf8(line); });
    auto steps = std::make_shared<StartupWithRealClient>();
    QuilletApp app(steps, {std::chrono::seconds(5), std::chrono::seconds(5)});
    app.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.isInitializing(); }, kPatienceMs));
    // The sink and the variable are reset as soon as start-up is over, so later tests neither
    // write into this local list nor see the address.
    Log::setSink({});
    qunsetenv("QUILLET_API_BASE_URL");

    const QString expected = QStringLiteral("The service address \"http://captions.example.com\" is refused: it must "
                                            "start with https:// (plain http only on 127.0.0.1, ::1 or localhost)");
    InitErrorWidget *screen = app.findChild<InitErrorWidget *>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->errorLabel()->text(), expected);
    EXPECT_EQ(steps->calls, QStringList{QStringLiteral("http")}); // nothing after the refusal
    EXPECT_FALSE(steps->client.isInitialized());
    // Each logged line carries the [HttpClient] prefix and ends with a newline.
    EXPECT_TRUE(logged.contains(QStringLiteral("[HttpClient] ") + expected + QLatin1Char('\n'))) << logged.join("").toStdString();
}
