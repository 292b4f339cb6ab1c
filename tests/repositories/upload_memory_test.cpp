/*
 * Uploads a sparse 50 MB audio file through VideoRepositoryImpl::uploadAudio. It checks that the
 * PUT body reached the fake service whole, that resident memory grew by under 20 MB while the
 * upload ran, and that the progress fractions rose in order to 1.0.
 */
#include "repository_fixture.h"

#include "data/repositories/project_repository_impl.h"
#include "data/repositories/video_repository_impl.h"
#include "support/process_memory.h"

#include <QFile>
#include <QTimer>

#include <algorithm>

namespace quillet::test {
namespace {

using UploadMemoryTest = RepositoryTest;

TEST_F(UploadMemoryTest, FiftyMegabytesStreamFromDiskWithOrderedProgress)
{
    constexpr qint64 kSize = 50ll * 1024 * 1024;
    const QString path = m_dir.filePath(QStringLiteral("long-talk.mp3"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kSize)); // sparse: nothing of it is ever in this process's memory
    }
    Log::setSink([](const QByteArray &) {}); // keep this test's memory to the upload itself
    // The repository is built over a project repository on the fixture's store.
    VideoRepositoryImpl repository(m_client, std::make_shared<ProjectRepositoryImpl>(m_database));

    // Sampled on the event loop while the PUT runs: the peak is seen, not guessed.
    const qint64 baselineKb = residentKb();
    qint64 peakKb = baselineKb;
    QTimer sampler;
    // Each 5 ms timeout keeps the highest resident size seen; the timer fires while awaitTask runs
    // the event loop.
    QObject::connect(&sampler, &QTimer::timeout, [&] { peakKb = std::max(peakKb, residentKb()); });
    sampler.start(5);
    std::vector<double> progress;

    const Result<QString> result =
        awaitTask(repository.uploadAudio(path, [&](double fraction) { progress.push_back(fraction); }, QStringLiteral("t")));
    sampler.stop();
    // One last sample after stopping catches a peak at the very end.
    peakKb = std::max(peakKb, residentKb());

    ASSERT_TRUE(result.isSuccess()) << result.failure().toString().toStdString();
    const auto requests = m_service.requests();
    const auto put = std::find_if(requests.begin(), requests.end(), [](const RecordedRequest &r) { return r.method == "PUT"; });
    ASSERT_NE(put, requests.end());
    EXPECT_EQ(put->bodySize, static_cast<std::size_t>(kSize));
    // A sparse file reads back as zeros, so the digest must equal that of 50 MB of zero bytes.
    EXPECT_EQ(put->bodyDigest, BodyDigest::of(std::string(kSize, '\0')));

    const qint64 growthKb = peakKb - baselineKb;
    std::cout << "Peak memory growth during a 50 MB upload: " << growthKb / 1024.0 << " MB, "
              << progress.size() << " progress reports" << std::endl;
    // The bound is asserted only when kMemoryIsMeasurable holds.
    if (kMemoryIsMeasurable)
        EXPECT_LT(growthKb, 20 * 1024);
    else
        std::cout << "(not checked: this build's address sanitizer holds freed memory)" << std::endl;

    ASSERT_GE(progress.size(), 2u); // Qt throttles its reports to a few per second
    // The fractions never decrease and the last one is exactly 1.0.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GE(progress.front(), 0.0);
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
}

} // namespace
} // namespace quillet::test
