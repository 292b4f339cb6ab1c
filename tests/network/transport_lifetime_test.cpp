// A client dropped while its requests are under way: each caller still hears that its request
// was cancelled, and nothing of the gone client is touched.
#include "network/network_fixture.h"

#include <QTest>

#include <algorithm>

namespace quillet::test {
namespace {

using TransportLifetimeTest = NetworkTest;

const std::string kMe = "/api/v2/users/me";
const std::string kRefresh = "/auth/refresh";

std::string methodOf(const std::string &path)
{
    return path == kRefresh ? "POST" : "GET";
}

FakeReply unauthorised(std::chrono::milliseconds delay = {})
{
    FakeReply reply{401, R"({"message":"expired"})"};
    reply.delay = delay;
    return reply;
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
    const struct
    {
        const char *name;
        std::vector<std::pair<std::string, FakeReply>> script; // (path, reply) in order
        int requests;
        std::pair<std::string, int> dropAfter; // the client goes once the service saw this many
        std::chrono::milliseconds settle;      // for the answers already sent to arrive
    } cases[]{
        {"the service never answers", {{kMe, never()}}, 1, {kMe, 1}, {}},
        {"the re-send after a refresh is refused late",
         {{kMe, unauthorised()},
          {kRefresh, FakeReply::json(200, {{"access_token", "new-access"}, {"refresh_token", "new-refresh"}})},
          {kMe, unauthorised(std::chrono::milliseconds(300))}},
         1, {kMe, 2}, {}},
        {"two requests share a refresh that never answers",
         {{kMe, unauthorised()}, {kMe, unauthorised()}, {kRefresh, never()}},
         2, {kRefresh, 1}, std::chrono::milliseconds(100)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_service.clearScripts();
        storeTokens(QStringLiteral("access"), QStringLiteral("refresh"));
        for (const auto &[path, reply] : c.script)
            m_service.enqueue(methodOf(path), path, reply);
        const auto &[dropPath, dropCount] = c.dropAfter;
        const int seenBefore = m_service.count(methodOf(dropPath), dropPath);

        auto client = std::make_unique<HttpClient>();
        client->initialize();
        client->transport().setDefaultOptions(kShortLimits);
        std::vector<std::shared_ptr<Ending>> endings;
        std::vector<QCoro::Task<void>> watchers;
        for (int i = 0; i < c.requests; ++i) {
            endings.push_back(std::make_shared<Ending>());
            watchers.push_back(watch(client->transport().get(url(kMe)), endings.back()));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_service.count(methodOf(dropPath), dropPath) == seenBefore + dropCount; },
                                    3000));
        QTest::qWait(int(c.settle.count()));
        client.reset();

        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return std::ranges::all_of(endings, [](const auto &ending) { return ending->ended; }); }, 2000));
        for (const auto &ending : endings)
            EXPECT_EQ(ending->failure, TransportError::Kind::Cancel);
        // Nothing is done for a client that is gone: the session stays as the last step left it.
        const QString access = awaitTask(m_tokens.getAccessToken()).value_or(QStringLiteral("<none>"));
        EXPECT_TRUE(access == QStringLiteral("access") || access == QStringLiteral("new-access")) << access.toStdString();
    }
}

} // namespace
} // namespace quillet::test
