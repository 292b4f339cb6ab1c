// Service calls in a row over TLS against the local service: ten calls through one transport,
// whose connection is kept between them, against one call, in time and in connections opened.
// For comparison, the same ten calls each on a transport of its own, which must connect anew
// every time, as every call did before connections were kept. Medians of several rounds.
#include "core/services/http/http_transport.h"
#include "fake_service/fake_caption_service.h"
#include "support/await_task.h"
#include "support/loopback_certificate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSslCertificate>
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

// calls calls in a row, through one transport or a transport each.
Run measure(test::FakeCaptionService &service, const QUrl &url, int calls, bool sharedTransport)
{
    const int before = service.connectionCount();
    QElapsedTimer timer;
    timer.start();
    {
        HttpTransport shared;
        for (int i = 0; i < calls; ++i) {
            if (sharedTransport) {
                test::awaitTask(shared.get(url));
            } else {
                HttpTransport own;
                test::awaitTask(own.get(url));
            }
        }
    }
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
    const Run baseline = median(one);
    std::printf("%d rounds over TLS to %s, medians\n", kRounds, service.baseUrl().c_str());
    std::printf("%-38s %9.2f ms  %2d connection(s)   ratio 1.00 / 1.00\n", "one call (baseline)", baseline.milliseconds,
                baseline.connections);
    for (const auto &[name, run] : {std::pair{"ten calls, connection kept", median(kept)},
                                    std::pair{"ten calls, a new connection each", median(fresh)}}) {
        std::printf("%-38s %9.2f ms  %2d connection(s)   ratio %.2f / %.2f\n", name, run.milliseconds, run.connections,
                    run.milliseconds / baseline.milliseconds, double(run.connections) / baseline.connections);
    }
    service.stop();
    return 0;
}
