// A client dropped while its requests are under way: each caller still hears that its request
// was cancelled, and nothing of the gone client is touched.
#include "network/network_fixture.h"
#include "support/patience.h"

#include <QTest>

#include <algorithm>
#include <optional>

namespace quillet::test {
namespace {

using TransportLifetimeTest = NetworkTest;

const std::string kMe = "/api/v2/users/me";
const std::string kRefresh = "/auth/refresh";

std::string methodOf(const std::string &path)
{
    return path == kRefresh ? "POST" : "GET";
}

FakeReply unauthorised()
{
    return FakeReply{401, R"({"message":"expired"})"};
}

// How a request ended: the kind of its failure, or none when it was answered.
struct Ending
{
    bool ended = false;
    std::optional<TransportError::Kind> failure;
};

QCoro::Task<void> watch(QCoro::Task<HttpResponse> request, std::shared_ptr<Ending> ending)
{
    try {
        co_await std::move(request);
    } catch (const TransportError &error) {
        ending->failure = error.kind();
    }
    ending->ended = true;
}

TEST_F(TransportLifetimeTest, RequestsUnderWayWhenTheClientGoesEndAsCancelled)
{
    static constexpr RequestOptions kPatient{std::chrono::seconds(60), std::chrono::seconds(60),
                                             std::chrono::seconds(60)};
    const struct
    {
        const char *name;
        std::vector<std::pair<std::string, FakeReply>> script; // (path, reply) in order
        int requests;
        std::pair<std::string, int> dropAfter; // the client goes once the service saw this many
        std::chrono::milliseconds settle;      // for the answers already sent to arrive
        // The client's limits. Where a request must not end by a limit of its own before the
        // client goes, they are long, so that a loaded machine cannot lose that race.
        RequestOptions limits = kPatient;
        // The script's last answer is held back until the client has gone, then let go.
        bool lastAnsweredAfterTheClientGoes = false;
    } cases[]{
        {"the service never answers", {{kMe, never()}}, 1, {kMe, 1}, {}},
        // A re-send is not the gone client's to stop either: the request ends once its answer,
        // let go after the client has gone, comes.
        {"the re-send after a refresh is refused late",
         {{kMe, unauthorised()},
          {kRefresh, FakeReply::json(200, {{"access_token", "new-access"}, {"refresh_token", "new-refresh"}})},
          {kMe, unauthorised()}},
         1, {kMe, 2}, {}, kPatient, true},
        {"two requests share a refresh that never answers",
         {{kMe, unauthorised()}, {kMe, unauthorised()}, {kRefresh, never()}},
         // A shared refresh is not the gone client's to stop: the requests waiting for it end
         // when its own receive limit runs out (the short one here, 3 s; the settling before
         // the client goes is far shorter).
         2, {kRefresh, 1}, std::chrono::milliseconds(100), kShortLimits},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_service.clearScripts();
        storeTokens(QStringLiteral("access"), QStringLiteral("refresh"));
        std::optional<HeldAnswer> held;
        for (std::size_t i = 0; i < c.script.size(); ++i) {
            const auto &[path, reply] = c.script[i];
            if (c.lastAnsweredAfterTheClientGoes && i + 1 == c.script.size()) {
                held.emplace(reply); // served once the queued answers of its route are used up
                m_service.setHandler(methodOf(path), path, held->handler());
            } else {
                m_service.enqueue(methodOf(path), path, reply);
            }
        }
        const auto &[dropPath, dropCount] = c.dropAfter;
        const int seenBefore = m_service.count(methodOf(dropPath), dropPath);

        auto client = std::make_unique<HttpClient>();
        client->initialize();
        client->transport().setDefaultOptions(c.limits);
        std::vector<std::shared_ptr<Ending>> endings;
        std::vector<QCoro::Task<void>> watchers;
        for (int i = 0; i < c.requests; ++i) {
            endings.push_back(std::make_shared<Ending>());
            watchers.push_back(watch(client->transport().get(url(kMe)), endings.back()));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_service.count(methodOf(dropPath), dropPath) == seenBefore + dropCount; }, kPatienceMs));
        QTest::qWait(int(c.settle.count()));
        client.reset();
        if (held)
            held->release();

        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return std::ranges::all_of(endings, [](const auto &ending) { return ending->ended; }); }, kPatienceMs));
        for (const auto &ending : endings)
            EXPECT_EQ(ending->failure, TransportError::Kind::Cancel);
        // Nothing is done for a client that is gone: the session stays as the last step left it.
        const QString access = awaitTask(m_tokens.getAccessToken()).value_or(QStringLiteral("<none>"));
        EXPECT_TRUE(access == QStringLiteral("access") || access == QStringLiteral("new-access")) << access.toStdString();
    }
}

} // namespace
} // namespace quillet::test
