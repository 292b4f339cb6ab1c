// Service calls in a row over TLS against the local service: ten calls through one transport,
// whose connection is kept between them, against one call, in time and in connections opened.
// For comparison, the same ten calls each on a transport and a pool of its own, which must
// connect anew every time, as every call did before connections were kept. Then a storage
// upload and a token refresh after a status call, each on a transport of its own as the
// repository and the interceptor send them: they share the process's pool, so they go on the
// status call's connection. Medians of several rounds.
#include "core/services/http/http_connection_pool.h"
#include "core/services/http/http_transport.h"
#include "data/repositories/video_repository_impl.h"
#include "fake_service/fake_caption_service.h"
#include "support/await_task.h"
#include "support/loopback_certificate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSslCertificate>
#include <QBuffer>
#include <QSslConfiguration>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quillet;

namespace {

constexpr int kCalls = 10;
constexpr int kRounds = 7;

struct Run
{
    double milliseconds = 0;
    int connections = 0;
};

// The median run by time; the connections of every round are the same.
Run median(std::vector<Run> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.milliseconds < b.milliseconds; });
    return runs[runs.size() / 2];
}

// calls calls in a row, through one transport or a transport each, on pools of their own.
Run measure(test::FakeCaptionService &service, const QUrl &url, int calls, bool sharedTransport)
{
    const int before = service.connectionCount();
    QElapsedTimer timer;
    timer.start();
    {
        HttpConnectionPool pool;
        HttpTransport shared({}, {}, &pool);
        for (int i = 0; i < calls; ++i) {
            if (sharedTransport) {
                test::awaitTask(shared.get(url));
            } else {
                HttpConnectionPool ownPool;
                HttpTransport own({}, {}, &ownPool);
                test::awaitTask(own.get(url));
            }
        }
    }
    return {timer.nsecsElapsed() / 1e6, service.connectionCount() - before};
}

// A status call on the process's pool, then call on a transport of its own: the time and the
// connections of the second alone.
template<class Call>
Run afterStatusCall(test::FakeCaptionService &service, const QUrl &statusUrl, Call call)
{
    HttpTransport status;
    test::awaitTask(status.get(statusUrl));
    const int before = service.connectionCount();
    QElapsedTimer timer;
    timer.start();
    call();
    return {timer.nsecsElapsed() / 1e6, service.connectionCount() - before};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    test::FakeCaptionService service({true, true});
    if (!service.start()) {
        std::fprintf(stderr, "the local service did not start\n");
        return 1;
    }
    service.setReply("GET", "/api/v2/status", test::FakeReply::json(200, {{"status", "processing"}}));
    service.setReply("PUT", "/storage/audio.mp3", test::FakeReply{200, "", "text/plain"});
    service.setReply("POST", "/auth/refresh", test::FakeReply::json(200, {{"access_token", "fresh"}}));
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificate(QSslCertificate(test::kLoopbackCertificate));
    QSslConfiguration::setDefaultConfiguration(trusting);
    const QUrl url(QString::fromStdString(service.baseUrl() + "/api/v2/status"));

    measure(service, url, 2, true); // warm-up: TLS libraries loaded, code paged in
    std::vector<Run> one, kept, fresh;
    for (int round = 0; round < kRounds; ++round) {
        one.push_back(measure(service, url, 1, true));
        kept.push_back(measure(service, url, kCalls, true));
        fresh.push_back(measure(service, url, kCalls, false));
    }
    const QUrl storage(QString::fromStdString(service.baseUrl() + "/storage/audio.mp3?sig=1"));
    const QUrl refresh(QString::fromStdString(service.baseUrl() + "/auth/refresh"));
    const QByteArray audio(256 << 10, 'a');
    const auto uploadThrough = [&](HttpConnectionPool *pool) { // as VideoRepositoryImpl sends it
        HttpTransport plain(VideoRepositoryImpl::kStorageOptions, {}, pool);
        HttpRequest request = plain.request("PUT", storage);
        request.setHeader("Content-Type", "audio/mpeg");
        auto body = std::make_shared<QBuffer>();
        body->setData(audio);
        body->open(QIODevice::ReadOnly);
        request.bodyDevice = body;
        test::awaitTask(plain.send(std::move(request)));
    };
    const auto upload = [&] { uploadThrough(HttpConnectionPool::shared()); };
    const auto uploadOnANewConnection = [&] {
        HttpConnectionPool own;
        uploadThrough(&own);
    };
    const auto refreshTokens = [&] { // as AuthInterceptor sends it
        HttpTransport plain;
        HttpRequest request = plain.request("POST", refresh);
        request.setHeader("Content-Type", "application/json");
        request.body = R"({"refresh_token":"r"})";
        test::awaitTask(plain.send(std::move(request)));
    };
    std::vector<Run> uploads, freshUploads, refreshes;
    for (int round = 0; round < kRounds; ++round) {
        uploads.push_back(afterStatusCall(service, url, upload));
        freshUploads.push_back(afterStatusCall(service, url, uploadOnANewConnection));
        refreshes.push_back(afterStatusCall(service, url, refreshTokens));
    }

    const Run baseline = median(one);
    std::printf("%d rounds over TLS to %s, medians\n", kRounds, service.baseUrl().c_str());
    std::printf("%-38s %9.2f ms  %2d connection(s)   ratio 1.00 / 1.00\n", "one call (baseline)", baseline.milliseconds,
                baseline.connections);
    for (const auto &[name, run] : {std::pair{"ten calls, connection kept", median(kept)},
                                    std::pair{"ten calls, a new connection each", median(fresh)},
                                    std::pair{"upload of 256 KiB after a status call", median(uploads)},
                                    std::pair{"upload of 256 KiB on a new connection", median(freshUploads)},
                                    std::pair{"token refresh after a status call", median(refreshes)}}) {
        std::printf("%-38s %9.2f ms  %2d connection(s)   ratio %.2f / %.2f\n", name, run.milliseconds, run.connections,
                    run.milliseconds / baseline.milliseconds, double(run.connections) / baseline.connections);
    }
    service.stop();
    // Every upload and refresh went on the status call's connection.
    const auto opened = [](const std::vector<Run> &runs) {
        return std::any_of(runs.begin(), runs.end(), [](const Run &run) { return run.connections != 0; });
    };
    if (opened(uploads) || opened(refreshes)) {
        std::fprintf(stderr, "an upload or a refresh after a status call opened a connection of its own\n");
        return 1;
    }
    return 0;
}
