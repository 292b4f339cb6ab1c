#include "repositories/repository_fixture.h"

#include "core/errors/app_exception.h"
#include "data/datasources/store_model.h"
#include "domain/models/caption_request_model.h"
#include "domain/models/media_model.h"
#include "data/repositories/caption_repository_impl.h"
#include "data/repositories/project_repository_impl.h"
#include "data/repositories/video_messages.h"
#include "data/repositories/video_repository_impl.h"
#include "domain/models/media_model.h"
#include "l10n/app_localizations.h"
#include "presentation/features/video_processing/caption_upload_job.h"
#include "presentation/features/video_processing/network_reachability.h"
#include "presentation/features/video_processing/video_processing_page.h"
#include "presentation/features/login/sign_in_style.h"
#include "presentation/theme/app_theme.h"
#include "support/files_under.h"
#include "support/media_clips.h"
#include "support/page_host.h"
#include "support/layer_keyboard.h"
#include "support/patience.h"
#include "support/process_memory.h"
#include "presentation/shared/video_view.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <optional>

namespace quillet::test {
namespace {

using namespace std::chrono_literals;

// A reachability source whose connection types the test sets. The page reads them through
// currentTypes() and is told of changes through typesChanged.
class ScriptedReachability : public NetworkReachability
{
public:
    explicit ScriptedReachability(QStringList types) : m_types(std::move(types)) {}
    QStringList currentTypes() const override { return m_types; }
    void set(QStringList types)
    {
        // The list is stored before the signal fires, so a listener that calls currentTypes() from
        // the signal already sees the new types.
        m_types = std::move(types);
        emit typesChanged(m_types);
    }

private:
    QStringList m_types;
};

// Pure helpers, checked without building a page.
TEST(VideoProcessingRules, DatesTitlesDurationsAndFormats)
{
    // Each day with its expected Gregorian string ("en") and Solar Hijri string ("fa"). The 20th
    // and 21st of March straddle the Solar Hijri new year (1403/12/30 becomes 1404/01/01). The
    // year 987 checks that a three-digit year is not zero-padded.
    const struct
    {
        QDate day;
        const char *gregorian;
        const char *solarHijri;
    } dates[] = {{QDate(2025, 3, 15), "2025/03/15", "1403/12/25"},
                 {QDate(2025, 3, 20), "2025/03/20", "1403/12/30"},
                 {QDate(2025, 3, 21), "2025/03/21", "1404/01/01"},
                 {QDate(987, 6, 5), "987/06/05", "366/03/15"}};
    for (const auto &d : dates) {
        EXPECT_EQ(VideoProcessingPage::todayDateString(QStringLiteral("en"), d.day), QString::fromLatin1(d.gregorian));
        EXPECT_EQ(VideoProcessingPage::todayDateString(QStringLiteral("fa"), d.day), QString::fromLatin1(d.solarHijri));
    }
    // The Persian title is built from that locale's prefix rather than a literal, so the test does
    // not depend on the translation text.
    const AppLocalizations &fa = lookupAppLocalizations(QStringLiteral("fa"));
    const AppLocalizations &en = lookupAppLocalizations(QStringLiteral("en"));
    EXPECT_EQ(VideoProcessingPage::defaultTitle(en, QDate(2025, 3, 21)), QStringLiteral("My video on 2025/03/21"));
    EXPECT_EQ(VideoProcessingPage::defaultTitle(fa, QDate(2025, 3, 20)),
              fa.processingDefaultTitlePrefix() + QStringLiteral("1403/12/30"));

    // Seconds become whole milliseconds: 12.3456 s is 12345.6 ms, which rounds to 12346.
    EXPECT_EQ(CaptionUploadJob::durationMs(12.3456), 12346);
    EXPECT_EQ(CaptionUploadJob::durationMs(0.0005), 1); // half away from zero
    // Zero, negative, NaN and absent durations all give no value rather than a number.
    for (const std::optional<double> none : {std::optional<double>(0.0), std::optional<double>(-1.0),
                                             std::optional<double>(NAN), std::optional<double>()})
        EXPECT_FALSE(CaptionUploadJob::durationMs(none));

    // The extension is taken from the file name only and lowercased, so "Clip.MP4" gives "mp4".
    EXPECT_EQ(CaptionUploadJob::formatOf(QStringLiteral("/v/Clip.MP4")), QStringLiteral("mp4"));
    EXPECT_FALSE(CaptionUploadJob::formatOf(QStringLiteral("/home/a.b/clip"))); // the folder's dot is no extension
    EXPECT_FALSE(CaptionUploadJob::formatOf(QStringLiteral("clip")));

    // An empty list or one holding only "none" counts as offline. Any other type in the list makes
    // it online.
    EXPECT_FALSE(NetworkReachability::isConnected({}));
    EXPECT_FALSE(NetworkReachability::isConnected({QStringLiteral("none")}));
    EXPECT_TRUE(NetworkReachability::isConnected({QStringLiteral("none"), QStringLiteral("wifi")}));
}

// The real caption repository; the user closes the screen the moment the service has accepted
// the job.
class ClosingAfterTheRequest : public CaptionRepositoryImpl
{
public:
    // Builds its own project repository over the given database, so the base repository stores
    // into the same store as the page.
    ClosingAfterTheRequest(HttpClient &client, DatabaseService &database, std::function<void()> close)
        : CaptionRepositoryImpl(client, std::make_shared<ProjectRepositoryImpl>(database)), m_close(std::move(close))
    {
    }

    // Lets the base request run to completion, then calls m_close before handing the answer back.
    // The page therefore receives the accepted job only after its close button has been pressed.
    QCoro::Task<Result<CaptionRequestData>> requestCaption(QString localVideoFilePath, QString mediaKey) override
    {
        auto request = CaptionRepositoryImpl::requestCaption(std::move(localVideoFilePath), std::move(mediaKey));
        Result<CaptionRequestData> answer = co_await std::move(request);
        // Runs after the service's answer has arrived and before the page's coroutine resumes.
        // This is the window that the "closed once accepted" case in
        // TheSequencesEdgesAfterTheServiceAcceptedTheJob depends on.
        m_close();
        co_return answer;
    }

private:
    std::function<void()> m_close;
};

// Fixture for tests that drive the whole page. m_host, m_reachability and m_page belong to the
// page opened most recently.
class VideoProcessingPageTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first; the folders made next lie in places it prepares.
        RepositoryTest::SetUp();
        // The temporary folder must exist before any upload, because mp3sLeft() lists it and the
        // extraction writes below it.
        QDir().mkpath(StandardDirectories::temporary());
        QDir().mkpath(m_dir.filePath(QStringLiteral("clips")));
    }

    // Generates a clip in the clips folder. On failure it records a failed expectation with the
    // generator's error and returns an empty path, which open() then treats like any missing
    // video.
    QString makeClip(const ClipSpec &clipSpec)
    {
        MediaClips clips(m_dir.filePath(QStringLiteral("clips")));
        const QString path = clips.make(clipSpec);
        EXPECT_FALSE(path.isEmpty()) << clips.lastError().toStdString();
        return path;
    }

    // database: the store of the page and its repositories (this test's own by default).
    VideoProcessingPage *open(const QString &video, QStringList network = {QStringLiteral("wifi")},
                              const QString &language = QStringLiteral("en"), DatabaseService *database = nullptr,
                              std::shared_ptr<CaptionRepository> captions = nullptr)
    {
        // A closed or separate store can be passed, while stored() and storedVideos() always read
        // m_database.
        DatabaseService &store = database ? *database : m_database;
        // Assigning a new host releases the host made by an earlier open() in the same test.
        m_host = std::make_unique<PageHost>(language);
        m_reachability = std::make_shared<ScriptedReachability>(network);
        VideoProcessingServices services;
        services.projects = std::make_shared<ProjectRepositoryImpl>(store);
        services.videoRepository = std::make_shared<VideoRepositoryImpl>(m_client, services.projects);
        // A test may pass its own caption repository, such as ClosingAfterTheRequest; otherwise
        // the real one is built over the same project repository as the video repository.
        services.captionRepository = captions ? captions : std::make_shared<CaptionRepositoryImpl>(m_client, services.projects);
        services.reachability = m_reachability;
        services.playerSettings.audioOutput = QStringLiteral("null");
        services.editorFactory = m_editorFactory;
        auto *page = new VideoProcessingPage(m_host->texts(), video, services);
        // m_page is a QPointer, so tests can wait for isNull() to see the page deleted after it is
        // closed.
        m_page = page;
        // The projects screen lies under it, as in the application.
        m_host->open(new QWidget, QStringLiteral("/projects"));
        // The page sits above "/projects", so the navigator depth is 2. Closing returns to
        // "/projects", and the editor replaces this page rather than adding a third level.
        m_host->navigator()->push(page, QStringLiteral("/processing"));
        return page;
    }

    // Every stored record of a kind (ids are given from 1 on).
    template<class T>
    std::vector<T> stored()
    {
        // Ids 1 to 20 are probed one by one. A record stored with a higher id is not seen, which
        // is enough for the few records each test makes.
        std::vector<T> records;
        for (qint64 id = 1; id <= 20; ++id) {
            if (auto record = m_database.box<T>().get(id))
                records.push_back(*record);
        }
        return records;
    }

    // The projects: the upload keeps a record of the audio as well.
    std::vector<MediaModel> storedVideos()
    {
        std::vector<MediaModel> videos;
        // Filtering on the "video" media type keeps the project counts free of the audio records
        // that an upload also stores.
        for (const MediaModel &media : stored<MediaModel>()) {
            if (media.mediaType == QStringLiteral("video"))
                videos.push_back(media);
        }
        return videos;
    }

    // Presses upload once the preview is ready and waits until the sequence has left the screen
    // (the editor replaced it, or it was closed).
    void uploadAndWaitForTheEnd()
    {
        // The upload button stays disabled while the preview loads, so clicking any earlier would
        // do nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->isPreviewLoading(); }, kPatienceMs));
        QTest::mouseClick(m_page->uploadButton(), Qt::LeftButton);
        // The whole sequence may take up to 60 s. On timeout, the page's error message is printed
        // if the page still exists; m_page is checked first because closing deletes it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_host->currentRoute() != QStringLiteral("/processing"); }, 60000))
            << (m_page && m_page->errorMessage() ? m_page->errorMessage()->toStdString() : std::string());
    }
    QWidget *editor() const
    {
        // Returns the current page only when it is the widget made by m_editorFactory, and nullptr
        // otherwise, so tests can assert that the editor opened.
        QWidget *page = m_host->navigator()->currentPage();
        return page->objectName() == QStringLiteral("editorStandIn") ? page : nullptr;
    }
    static FakeReply captionRequestAnswer(const std::string &data)
    {
        // The data argument is pasted verbatim as raw JSON into a successful envelope, so it must
        // itself be valid JSON.
        return FakeReply{200, R"({"success":true,"message":"OK","data":)" + data + "}", "application/json"};
    }

    // Assumes the banner widget exists; findChild returning null would crash here rather than
    // fail.
    bool bannerShown() const { return m_page->findChild<QWidget *>(QStringLiteral("processingOfflineBanner"))->isVisible(); }
    // The extracted audio lies in a folder of the program's own inside the temporary folder.
    QStringList mp3sLeft() const { return filesUnder(StandardDirectories::temporary(), {QStringLiteral("*.mp3")}); }

    std::function<QWidget *(const QString &, const QString &)> m_editorFactory =
        [](const QString &videoUrl, const QString &trackingKey) {
            auto *editor = new QWidget;
            editor->setObjectName(QStringLiteral("editorStandIn"));
            editor->setProperty("videoUrl", videoUrl);
            editor->setProperty("trackingKey", trackingKey);
            return editor;
        };
    std::unique_ptr<PageHost> m_host;
    std::shared_ptr<ScriptedReachability> m_reachability;
    QPointer<VideoProcessingPage> m_page;
};

TEST_F(VideoProcessingPageTest, TheNetworkStateShowsTheBannerAndOnlyGatesTheUpload)
{
    // Each starting list of network types with whether the page should count as online. "other" is
    // a type that is neither wifi nor "none", and it still counts as online.
    const struct
    {
        QStringList types;
        bool online;
    } starts[] = {{{}, false}, {{QStringLiteral("none")}, false}, {{QStringLiteral("wifi")}, true},
                  {{QStringLiteral("other")}, true}};
    for (const auto &start : starts) {
        // Each open() replaces the previous page, so the steps after the loop act on the last one,
        // which started online.
        open(m_dir.filePath(QStringLiteral("missing.mp4")), start.types);
        EXPECT_EQ(m_page->isConnected(), start.online) << start.types.join(',').toStdString();
        EXPECT_EQ(bannerShown(), !start.online);
    }
    // A path that does not exist: the waiting view stays, the button becomes usable.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->isPreviewLoading(); }, kPatienceMs));
    // A missing file still ends the preview and enables the button; the upload itself is what
    // fails later.
    EXPECT_TRUE(m_page->uploadButton()->isEnabled());
    EXPECT_TRUE(m_page->findChild<QWidget *>(QStringLiteral("processingPreviewPlaceholder"))->isVisible());

    // Going offline only shows the banner and blocks the press with a message. The button stays
    // enabled, so the press can be repeated once back online.
    m_reachability->set({QStringLiteral("none")});
    EXPECT_TRUE(bannerShown());
    QTest::mouseClick(m_page->uploadButton(), Qt::LeftButton);
    EXPECT_EQ(m_page->errorMessage(), QStringLiteral("Please connect to the internet"));
    EXPECT_FALSE(m_page->isProcessing());
    EXPECT_TRUE(m_page->uploadButton()->isEnabled());
    EXPECT_FALSE(m_page->findChild<QLabel *>(QStringLiteral("processingErrorVpn"))); // no VPN line in English

    // Back online: the press starts over with the error cleared (and fails on the missing file).
    m_reachability->set({QStringLiteral("wifi")});
    EXPECT_FALSE(bannerShown());
    // Online again, the same press starts the sequence with the old message cleared. It then stops
    // on the missing file with an error message that begins "Error: ".
    QTest::mouseClick(m_page->uploadButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->isProcessing(); }, kPatienceMs));
    ASSERT_TRUE(m_page->errorMessage());
    EXPECT_TRUE(m_page->errorMessage()->startsWith(QStringLiteral("Error: "))) << m_page->errorMessage()->toStdString();
}

TEST_F(VideoProcessingPageTest, OfflineInALowWindowTheColumnScrollsClearOfTheBanner)
{
    // Persian has the most lines; the error box after a press adds more.
    open(m_dir.filePath(QStringLiteral("missing.mp4")), {QStringLiteral("none")}, QStringLiteral("fa"));
    // 700 px high is low enough that the Persian text, the error box and the banner do not all fit
    // without scrolling.
    m_host->frame()->resize(1024, 700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->isPreviewLoading(); }, kPatienceMs));
    QTest::mouseClick(m_page->uploadButton(), Qt::LeftButton);
    // Lets the layout take in the error box before the scroll range is read.
    QTest::qWait(0);
    auto *scroll = m_page->findChild<QScrollArea *>(QStringLiteral("processingScroll"));
    // At the bottom of the scroll range, the upload button must end above the banner's top edge,
    // meaning the banner never covers it.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const QWidget *banner = m_page->findChild<QWidget *>(QStringLiteral("processingOfflineBanner"));
    ASSERT_TRUE(banner->isVisible());
    const QRect button(m_page->uploadButton()->mapTo(m_page, QPoint(0, 0)), m_page->uploadButton()->size());
    EXPECT_LT(button.bottom(), banner->geometry().top());
}

TEST_F(VideoProcessingPageTest, ThePreviewBoxTakesTheVideosShapeAndKeepsItsRoundedCorners)
{
    // With no video, the box keeps a 16:9 shape. A portrait clip makes it 9:16 and a landscape
    // clip 16:9.
    const struct
    {
        const char *name;
        int width, height; // 0: no video
        double ratio;
    } cases[] = {{"none", 0, 0, 16.0 / 9.0}, {"portrait", 180, 320, 9.0 / 16.0}, {"landscape", 320, 180, 16.0 / 9.0}};
    for (const auto &c : cases) {
        ClipSpec clip;
        clip.fileName = QString::fromLatin1(c.name) + QStringLiteral(".mp4");
        clip.width = c.width;
        clip.height = c.height;
        clip.withAudio = false;
        const bool hasVideo = c.width > 0;
        // Each case opens a fresh page, either on a generated clip without audio or on a missing
        // file.
        open(hasVideo ? makeClip(clip) : m_dir.filePath(QStringLiteral("missing.mp4")));
        m_host->frame()->resize(1024, 800);
        auto *box = m_page->findChild<QWidget *>(QStringLiteral("processingPreview"));
        auto *view = box->findChild<VideoView *>();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->isPreviewLoading(); }, kPatienceMs)) << c.name;
        // Uses the brightest channel of a pixel as its brightness. A frame drawn at the box's
        // centre lifts it above 40; the dark page behind keeps it low.
        const auto brightest = [](const QColor &colour) { return std::max({colour.red(), colour.green(), colour.blue()}); };
        const auto grabbed = [&] { return m_page->grab().toImage(); };
        if (hasVideo) {
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return view->isVisible()
                    && brightest(grabbed().pixelColor(box->mapTo(m_page, box->rect().center()))) > 40;
            }, kPatienceMs)) << c.name << " the video is not shown";
        }
        QApplication::processEvents();
        // The box follows the video's ratio within 0.02, and its size stays within 480 px of width
        // and 42% of the 800 px window height, that is about 337 px. For example, a portrait box
        // at that height is about 189 px wide.
        EXPECT_NEAR(double(box->width()) / box->height(), c.ratio, 0.02) << c.name << " " << box->width() << "x" << box->height();
        EXPECT_LE(box->width(), 480);
        EXPECT_LE(box->height(), 800 * 0.42 + 1);
        if (!hasVideo)
            continue;

        // Playing, the box's corners show the page, not the video.
        const QImage page = grabbed();
        // Points one pixel in from each corner of the box. The rounded corners must show the dark
        // page (brightness below 24) even while the video is playing.
        const QPoint corners[] = {QPoint(1, 1), QPoint(box->width() - 2, 1), QPoint(1, box->height() - 2),
                                  QPoint(box->width() - 2, box->height() - 2)};
        for (const QPoint &corner : corners)
            EXPECT_LT(brightest(page.pixelColor(box->mapTo(m_page, corner))), 24) << c.name << " corner";
    }
}

TEST_F(VideoProcessingPageTest, UploadStoresTheProjectAndItsRequestAndOpensTheEditor)
{
    // A 2-second clip with audio; the stored duration of about 2000 ms confirms this below.
    const QString clip = makeClip({QStringLiteral("trip.mp4"), 320, 240, 2.0, true, 0});
    open(clip);
    EXPECT_FALSE(m_page->uploadButton()->isEnabled()); // the preview is being prepared
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->isPreviewLoading(); }, kPatienceMs));
    EXPECT_TRUE(m_page->uploadButton()->isEnabled());
    // The persisted copy is named after the MD5 of the picked path's UTF-8 bytes, not of the
    // file's contents.
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(clip.toUtf8(), QCryptographicHash::Md5).toHex());
    ASSERT_TRUE(m_page->persistedVideoPath());
    EXPECT_EQ(QFileInfo(*m_page->persistedVideoPath()).fileName(), md5 + QStringLiteral(".mp4"));
    EXPECT_TRUE(m_page->videoController() && m_page->videoController()->isInitialized());

    std::vector<double> progress;
    // Records the progress value on every state change while processing, so its order and steps
    // can be checked afterwards.
    QObject::connect(m_page, &VideoProcessingPage::stateChanged, m_page, [&] {
        if (m_page->isProcessing())
            progress.push_back(m_page->progress());
    });
    // The surrounding spaces test that the stored title is trimmed.
    m_page->titleField()->setText(QStringLiteral("  Road trip  "));
    QTest::mouseClick(m_page->uploadButton(), Qt::LeftButton);
    EXPECT_TRUE(m_page->isProcessing());
    EXPECT_FALSE(m_page->uploadButton()->isEnabled());
    // Called directly because the disabled button would swallow a click. A second start while the
    // sequence runs must do nothing.
    m_page->onConfirmUploadPressed(); // a second press while running does nothing
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_host->currentRoute() != QStringLiteral("/processing"); }, 60000))
        << (m_page && m_page->errorMessage() ? m_page->errorMessage()->toStdString() : std::string());

    QWidget *editor = m_host->navigator()->currentPage();
    ASSERT_EQ(editor->objectName(), QStringLiteral("editorStandIn"));
    // Depth 2 shows that the editor took the processing page's place above "/projects".
    EXPECT_EQ(m_host->navigator()->depth(), 2); // replaced, not pushed
    const QString trackingKey = editor->property("trackingKey").toString();
    EXPECT_FALSE(trackingKey.isEmpty());
    // Progress never goes back, it passes through 0.4, 0.9 and 1.0, and 1.0 appears only as the
    // last value recorded.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    for (double step : {0.4, 0.9, 1.0})
        EXPECT_NE(std::find(progress.begin(), progress.end(), step), progress.end()) << step;
    EXPECT_EQ(std::find(progress.begin(), progress.end(), 1.0) - progress.begin(), int(progress.size()) - 1);

    const auto media = storedVideos();
    ASSERT_EQ(media.size(), 1u);
    EXPECT_EQ(media[0].title, QStringLiteral("Road trip"));
    EXPECT_EQ(media[0].mediaType, QStringLiteral("video"));
    EXPECT_EQ(media[0].trackingKey, trackingKey);
    EXPECT_EQ(media[0].filePath, editor->property("videoUrl").toString());
    EXPECT_EQ(media[0].format, QStringLiteral("mp4"));
    // The stored size is that of the picked clip. The duration allows 100 ms of slack around the
    // clip's 2 s.
    EXPECT_EQ(media[0].size, QFileInfo(clip).size());
    ASSERT_TRUE(media[0].duration);
    EXPECT_NEAR(double(*media[0].duration), 2000.0, 100.0);
    const auto requests = stored<CaptionRequestModel>();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].trackingKey, trackingKey);
    // The single caption request carries the same tracking key the editor received and the
    // provider string the test expects.
    EXPECT_EQ(requests[0].provider, QStringLiteral("arvan"));
    // The extracted audio is removed once the upload has finished.
    EXPECT_TRUE(mp3sLeft().isEmpty());
}

TEST_F(VideoProcessingPageTest, AnAnswerWithoutEndFailsTheUploadClearlyAndTheScreenStaysUsable)
{
    // Qt hands a body sent without a length on in large batches, the first after a few hundred
    // milliseconds: the wait for answer bytes must be longer than that.
    m_client.transport().setDefaultOptions({kShortLimits.connectTimeout, kShortLimits.sendTimeout, 5000ms});
    open(makeClip({QStringLiteral("short.mp4"), 320, 240, 1.0, true, 0}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->isPreviewLoading(); }, kPatienceMs));
    // A 64 KiB chunk opening a JSON array that never closes. Marked endless, it streams without
    // end.
    const std::string chunk = "[" + std::string(64 * 1024, ' ');
    FakeReply withoutEnd{200, chunk};
    withoutEnd.endless = true;
    FakeReply terabyteAnnounced = withoutEnd;
    // The same stream, but announcing 2^40 bytes (1 TiB) up front, so both the announced-length
    // path and the unbounded path are covered.
    terabyteAnnounced.announcedLength = std::uint64_t(1) << 40;
    for (const FakeReply &reply : {withoutEnd, terabyteAnnounced}) {
        SCOPED_TRACE(reply.announcedLength ? "announced" : "without end");
        m_service.enqueue("POST", "/api/v2/video-caption/upload-audio", reply);
        // Samples resident memory every 5 ms during the upload. The peak may grow by less than 64
        // MiB (64 * 1024 KB), which shows the answer is not buffered whole.
        const qint64 baselineKb = residentKb();
        qint64 peakKb = baselineKb;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { peakKb = std::max(peakKb, residentKb()); });
        sampler.start(5);
        QTest::mouseClick(m_page->uploadButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->isProcessing(); }, 30000));
        sampler.stop();

        // The upload's own failure for a request that went wrong; the log holds the cause.
        EXPECT_EQ(m_page->errorMessage(), video_messages::kAudioUploadFailed);
        EXPECT_TRUE(m_page->uploadButton()->isEnabled());
        if (kMemoryIsMeasurable) {
            EXPECT_LT(peakKb - baselineKb, 64 * 1024);
        }
    }
    EXPECT_TRUE(output().contains(QStringLiteral("║ Error: answerTooLarge")));
    EXPECT_TRUE(output().contains(QStringLiteral("The server's answer is larger than 6 MiB and was refused")));
    // Nothing of it lingers: the next upload goes through.
    QTest::mouseClick(m_page->uploadButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_host->currentRoute() != QStringLiteral("/processing"); }, 60000))
        << (m_page && m_page->errorMessage() ? m_page->errorMessage()->toStdString() : std::string());
}

TEST_F(VideoProcessingPageTest, ClosingWhileRunningStopsQuietlyAndLeavesNoExtractedAudio)
{
    // A 20-second clip makes the audio extraction last long enough to close the screen while it
    // runs.
    const QString clip = makeClip({QStringLiteral("long.mp4"), 320, 240, 20.0, true, 0});
    // Closed during the extraction: the converter is cancelled and removes its MP3.
    open(clip);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->isPreviewLoading(); }, kPatienceMs));
    const auto *picture = m_page->findChild<QLabel *>(QStringLiteral("processingAnimation"));
    ASSERT_TRUE(picture && picture->movie());
    const QPointer<QMovie> animation = picture->movie();
    // The animation only runs while the upload overlay is shown. It is stopped before the press,
    // running during the sequence, and stopped again once the page is gone.
    EXPECT_NE(animation->state(), QMovie::Running) << "the overlay is not up yet";
    QTest::mouseClick(m_page->uploadButton(), Qt::LeftButton);
    ASSERT_TRUE(m_page->isProcessing());
    EXPECT_EQ(animation->state(), QMovie::Running);
    QTest::mouseClick(m_page->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page.isNull(); }, kPatienceMs));
    // The one upload animation rests once no screen shows it.
    EXPECT_TRUE(animation && animation->state() != QMovie::Running);
    // FFmpeg still runs (the file to receive it exists by then); the MP3 goes once it has.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_runner->runningSessionCount() > 0; }, kPatienceMs));
    // Waiting first for a running session and then for none ensures the cancelled conversion has
    // really ended before its MP3 is looked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_runner->runningSessionCount() == 0; }, kPatienceMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return mp3sLeft().isEmpty(); }, kPatienceMs)) << mp3sLeft().join(',').toStdString();

    // Closed during the caption request, whose answer the service holds back until the screen
    // has closed, however slow the machine: the request ends (answered, or cancelled with the
    // screen, as the client logs), and a short window shows that nothing is stored after it:
    // storing would follow at once.
    const std::string requestPath = "/api/v2/video-caption/request";
    // The service holds this acceptance back until release(), so the close always comes before the
    // answer, however slow the machine is.
    HeldAnswer lateAcceptance(FakeReply{
        200, R"({"success":true,"message":"OK","data":{"id":"r1","status":"queued","trackingKey":"late-key"}})"});
    m_service.setHandler("POST", requestPath, lateAcceptance.handler());
    // Counting requests and marking the log position let the test wait for this upload's own
    // request and answer, ignoring earlier ones.
    const int requestsBefore = m_service.count("POST", requestPath);
    const qsizetype logMark = output().size();
    open(clip);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->isPreviewLoading(); }, kPatienceMs));
    QTest::mouseClick(m_page->uploadButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_service.count("POST", requestPath) == requestsBefore + 1; }, kPatienceMs));
    QTest::mouseClick(m_page->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page.isNull(); }, kPatienceMs));
    lateAcceptance.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerLogged(logMark, "POST", requestPath); }, kPatienceMs));
    // Storing would follow the answer at once, so 200 ms without a stored project shows that the
    // closed sequence stored nothing.
    QTest::qWait(200);
    EXPECT_TRUE(storedVideos().empty());
    EXPECT_EQ(m_host->currentRoute(), QStringLiteral("/projects"));
}

TEST_F(VideoProcessingPageTest, TheSequencesEdgesAfterTheServiceAcceptedTheJob)
{
    const QString clip = makeClip({QStringLiteral("edge.mp4"), 160, 120, 1.0, true, 0});
    // The copy kept under documents/videos, named after the MD5 of the clip's path.
    const QString md5Copy = StandardDirectories::documents() + QStringLiteral("/videos/")
                            + QString::fromLatin1(QCryptographicHash::hash(clip.toUtf8(), QCryptographicHash::Md5).toHex())
                            + QStringLiteral(".mp4");

    // No tracking key in the answer: no copy under a key, the project and the editor get "".
    m_service.setReply("POST", "/api/v2/video-caption/request", captionRequestAnswer(R"({"id":"r1","status":"queued"})"));
    open(clip);
    uploadAndWaitForTheEnd();
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->property("trackingKey").toString(), QString());
    EXPECT_EQ(editor()->property("videoUrl").toString(), md5Copy);
    auto videos = storedVideos();
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_EQ(videos[0].trackingKey.value_or(QString()), QString());
    EXPECT_EQ(videos[0].filePath, md5Copy);
    // Without a key, the videos folder holds only the MD5-named copy and no copy named after a
    // key.
    EXPECT_EQ(QDir(StandardDirectories::documents() + QStringLiteral("/videos")).entryList(QDir::Files),
              QStringList{QFileInfo(md5Copy).fileName()});
    EXPECT_TRUE(mp3sLeft().isEmpty());
    // Removes the scripted answer, so later uploads get the service's default answers, which
    // include a tracking key.
    m_service.clearScripts();

    // The store closed: both store steps only log, the MP3 still goes, the editor still opens.
    DatabaseService closed;
    open(clip, {QStringLiteral("wifi")}, QStringLiteral("en"), &closed);
    uploadAndWaitForTheEnd();
    ASSERT_TRUE(editor());
    EXPECT_FALSE(editor()->property("trackingKey").toString().isEmpty());
    EXPECT_TRUE(output().contains(QStringLiteral("[VideoProcessing] Database not initialized; skipping MediaModel save\n")));
    EXPECT_TRUE(output().contains(QStringLiteral("[VideoProcessing] Warning: Failed to save caption request to local database: ")));
    EXPECT_TRUE(mp3sLeft().isEmpty());
    // stored() reads the test's own database, so it still holds only the project from the first
    // step.
    EXPECT_EQ(storedVideos().size(), 1u); // only the first project

    // The screen closed once the service accepted the job: both records are stored, the MP3
    // goes, and no editor opens.
    const auto closing = std::make_shared<ClosingAfterTheRequest>(m_client, m_database, [this] {
        QTest::mouseClick(m_page->closeButton(), Qt::LeftButton);
    });
    open(clip, {QStringLiteral("wifi")}, QStringLiteral("en"), nullptr, closing);
    uploadAndWaitForTheEnd();
    EXPECT_EQ(m_host->currentRoute(), QStringLiteral("/projects"));
    // Both records of the closed sequence are stored in the background, so the test waits for them
    // rather than checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedVideos().size() == 2; }, kPatienceMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mp3sLeft().isEmpty(); }, kPatienceMs));
    const QString closedKey = storedVideos().back().trackingKey.value_or(QString());
    EXPECT_FALSE(closedKey.isEmpty());
    const auto requests = stored<CaptionRequestModel>();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                            [&](const CaptionRequestModel &r) { return r.trackingKey == closedKey; }));
    QTest::qWait(100); // a short window shows that no editor opens
    EXPECT_EQ(m_host->currentRoute(), QStringLiteral("/projects"));

    // The copy under the key fails (the videos folder cannot be made): the key and the project
    // stay, with the picked path.
    const QString videosFolder = StandardDirectories::documents() + QStringLiteral("/videos");
    // A file named like the videos folder now stands in its place, so the folder cannot be made
    // and the copy under the key fails.
    ASSERT_TRUE(QDir(videosFolder).removeRecursively());
    writeFile(QStringLiteral("in the way"), "not a folder");
    ASSERT_TRUE(QFile::rename(m_dir.filePath(QStringLiteral("in the way")), videosFolder));
    open(clip);
    uploadAndWaitForTheEnd();
    ASSERT_TRUE(editor());
    const QString key = editor()->property("trackingKey").toString();
    EXPECT_FALSE(key.isEmpty());
    // With the copy failed, the editor and the stored project keep the originally picked clip path
    // and still get the key.
    EXPECT_EQ(editor()->property("videoUrl").toString(), clip);
    videos = storedVideos();
    ASSERT_EQ(videos.size(), 3u);
    EXPECT_EQ(videos.back().trackingKey, key);
    EXPECT_EQ(videos.back().filePath, clip);
    EXPECT_TRUE(mp3sLeft().isEmpty());
}

TEST_F(VideoProcessingPageTest, AnEditorThatCannotBeOpenedAfterTheServiceAcceptedIsReportedOnTheScreen)
{
    // An editor factory that throws, as if the editor could not be built after the service had
    // accepted the job.
    m_editorFactory = [](const QString &, const QString &) -> QWidget * {
        throw VideoException(QStringLiteral("Could not create the video output"));
    };
    open(makeClip({QStringLiteral("accepted.mp4"), 160, 120, 1.0, true, 0}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->isPreviewLoading(); }, kPatienceMs));
    QTest::mouseClick(m_page->uploadButton(), Qt::LeftButton);
    // The sequence ends without leaving the screen. The error is then waited for separately, in
    // case it is set after processing stops.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->isProcessing(); }, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_page->errorMessage().has_value(); }, kPatienceMs));

    // The screen stays, usable, with the failure as the sequence reports any it did not expect.
    const QString shown = QStringLiteral("Error: Could not create the video output");
    EXPECT_EQ(m_page->errorMessage().value_or(QStringLiteral("(none)")).toStdString(), shown.toStdString());
    // The same text must be visible in a label inside the error box, not just held by the page.
    const auto texts = m_page->findChild<QWidget *>(QStringLiteral("processingErrorBox"))->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](QLabel *label) {
        return label->isVisible() && label->text() == shown;
    }));
    EXPECT_EQ(m_host->currentRoute(), QStringLiteral("/processing"));
    EXPECT_TRUE(m_page->uploadButton()->isEnabled());
    // What was done stays done: the project is stored and the extracted audio is gone.
    EXPECT_EQ(storedVideos().size(), 1u);
    EXPECT_TRUE(mp3sLeft().isEmpty());
}

TEST_F(VideoProcessingPageTest, TheUploadOverlayHoldsTheKeyboardAndItsCloseButtonStaysReachable)
{
    // The upload waits for an answer while the keys are pressed.
    m_client.transport().setDefaultOptions({kShortLimits.connectTimeout, kShortLimits.sendTimeout, 60000ms});
    FakeReply held;
    held.neverAnswer = true;
    m_service.setReply("POST", "/api/v2/video-caption/upload-audio", held);
    open(makeClip({QStringLiteral("short.mp4"), 320, 240, 1.0, true, 0}), {QStringLiteral("wifi")}, QStringLiteral("fa"));
    QWidget *window = m_host->frame();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->isPreviewLoading(); }, kPatienceMs));
    QLineEdit *title = m_page->titleField();
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("Trip"));
    QTest::mouseClick(m_page->uploadButton(), Qt::LeftButton);
    ASSERT_TRUE(m_page->isProcessing());

    auto *overlay = m_page->findChild<QWidget *>(QStringLiteral("processingOverlay"));
    // Checks that the overlay takes keyboard focus away from the title beneath it.
    expectLayerHoldsKeyboard(overlay, m_page, title);
    QTest::keyClicks(window->focusWidget(), QStringLiteral("sea"));
    // Even typing sent straight to the title must leave "Trip" unchanged while the overlay is up.
    QTest::keyClicks(title, QStringLiteral("sea"));
    EXPECT_EQ(title->text(), QStringLiteral("Trip")) << "typing reached the title under the overlay";

    // The close button above the overlay is reached by Tab and closes the screen from the keyboard.
    for (int press = 0; press < 4 && window->focusWidget() != m_page->closeButton(); ++press)
        pressInWindow(window, Qt::Key_Tab);
    ASSERT_EQ(window->focusWidget(), m_page->closeButton());
    // Space activates the focused button, closing the screen from the keyboard alone.
    pressInWindow(window, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page.isNull(); }, kPatienceMs));
    EXPECT_EQ(m_host->currentRoute(), QStringLiteral("/projects"));
}

// The colour painted at the middle of a field's top edge, where its outline runs, as its window shows it.
QColor outlineOf(QLineEdit *field)
{
    // Grabs the field's rectangle from its window so the outline is seen as drawn in place, with
    // its theme and parents.
    QWidget *window = field->window();
    // Delivers pending events, such as the repaint after a focus change, before the grab.
    QCoreApplication::sendPostedEvents();
    const QImage image = window->grab(QRect(field->mapTo(window, QPoint(0, 0)), field->size())).toImage();
    return image.pixelColor(image.width() / 2, 0);
}

// Tab stops only on the screen's controls; and the title field, reached by it, shows that it has
// the focus as the sign-in screens' fields do: its grey outline brightens to theirs.
TEST_F(VideoProcessingPageTest, TabStopsOnlyOnControlsAndTheTitleFieldShowsItsFocusAsTheSignInFieldDoes)
{
    // A field styled as the sign-in screens style theirs, in a themed window of its own.
    QColor signInIdle, signInFocused;
    {
        // A reference window styled like the sign-in screens. Its focused and idle outline colours
        // are the target for the title field.
        QWidget window;
        AppTheme::applyDark(&window);
        auto *field = new QLineEdit(&window);
        field->setStyleSheet(SignInStyle::fieldRule());
        field->setGeometry(20, 20, 300, 48);
        auto *other = new QPushButton(QStringLiteral("Continue"), &window);
        other->setGeometry(20, 90, 300, 44);
        window.resize(340, 160);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Focus is moved with the Tab reason, as keyboard focus would be, in case the style treats
        // that reason differently.
        other->setFocus(Qt::TabFocusReason);
        signInIdle = outlineOf(field);
        field->setFocus(Qt::TabFocusReason);
        signInFocused = outlineOf(field);
    }
    // The reference itself must brighten by more than 60 grey levels on focus, or the later
    // comparison would prove nothing.
    ASSERT_GT(qGray(signInFocused.rgb()) - qGray(signInIdle.rgb()), 60) << "the sign-in field shows no focus";

    const QString clip = makeClip({QStringLiteral("tab.mp4"), 320, 240, 1.0, true, 0});
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        SCOPED_TRACE(language.toStdString());
        open(clip, {QStringLiteral("wifi")}, language);
        QWidget *window = m_host->frame();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->isPreviewLoading(); }, 20000));
        expectTabStopsOnlyOnControls(window);

        QLineEdit *title = m_page->titleField();
        // Putting focus on the upload button gives the title's idle outline, and Tab is then
        // pressed from there.
        m_page->uploadButton()->setFocus(Qt::TabFocusReason);
        const QColor idle = outlineOf(title);
        // At most six Tab presses must reach the title.
        for (int press = 0; press < 6 && window->focusWidget() != title; ++press)
            pressInWindow(window, Qt::Key_Tab);
        ASSERT_EQ(window->focusWidget(), title) << "Tab never reaches the title";
        const QColor focused = outlineOf(title);
        // The title must brighten by the same margin, and each channel must lie within 12 of the
        // sign-in field's focused colour.
        EXPECT_GT(qGray(focused.rgb()) - qGray(idle.rgb()), 60)
            << "the outline stays " << idle.name().toStdString() << " with the focus: " << focused.name().toStdString();
        for (const auto &[seen, expected] : {std::pair{focused.red(), signInFocused.red()},
                                             std::pair{focused.green(), signInFocused.green()},
                                             std::pair{focused.blue(), signInFocused.blue()}})
            EXPECT_NEAR(seen, expected, 12) << focused.name().toStdString() << " against the sign-in field's "
                                            << signInFocused.name().toStdString();
        // Releases the host before the next language opens a fresh one.
        m_host.reset();
    }
}

// Enter in the title, the screen's one field, does what "Okay, Upload" does in each state of the
// screen, as Enter in the sign-in screen's number field does what "Continue" does.
TEST_F(VideoProcessingPageTest, EnterInTheTitleDoesWhatTheUploadButtonDoes)
{
    // A clip without audio, still being prepared when Enter is pressed in the first case.
    const QString clip = makeClip({QStringLiteral("enter.mp4"), 160, 120, 1.0, false, 0});
    const QString missing = m_dir.filePath(QStringLiteral("missing.mp4"));
    const struct
    {
        const char *state;
        QString video;
        QStringList network;
        bool previewReady;
        bool uploads;
        std::optional<QString> message;
    } cases[] = {
        // The button is disabled while the preview is prepared, and so is Enter.
        {"preview being prepared", clip, {QStringLiteral("wifi")}, false, false, std::nullopt},
        {"offline", missing, {QStringLiteral("none")}, true, false, QStringLiteral("Please connect to the internet")},
        {"ready", missing, {QStringLiteral("wifi")}, true, true, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        open(c.video, c.network);
        if (c.previewReady)
            ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->isPreviewLoading(); }, kPatienceMs));
        ASSERT_EQ(m_page->isPreviewLoading(), !c.previewReady);
        bool uploaded = false;
        // Set once any state change shows processing, so a start is seen even if the sequence ends
        // before the check.
        QObject::connect(m_page, &VideoProcessingPage::stateChanged, m_page, [&] { uploaded |= m_page->isProcessing(); });
        QLineEdit *title = m_page->titleField();
        QTest::keyClicks(title, QStringLiteral("Sea"));
        // Return in the title must start the upload exactly when the button would, and set the
        // same offline message when offline.
        QTest::keyClick(title, Qt::Key_Return);
        EXPECT_EQ(uploaded, c.uploads);
        if (c.message)
            EXPECT_EQ(m_page->errorMessage(), c.message);
        // The upload of a missing file ends in its failure, and the screen stays.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->isProcessing(); }, kPatienceMs));
        m_host.reset();
    }
}

TEST_F(VideoProcessingPageTest, ClosingWhileThePreviewIsPreparedReleasesWhatItMade)
{
    const QString clip = makeClip({QStringLiteral("preview.mp4"), 160, 120, 1.0, false, 0});
    struct Case
    {
        const char *name;
        std::function<bool()> closeNow;
    };
    // Two moments to close at: before the persisted copy exists, and after it exists but before
    // the player controller has been made.
    const std::vector<Case> cases{
        {"during the copy", [&] { return !m_page->persistedVideoPath(); }},
        {"while the player opens", [&] { return m_page->persistedVideoPath() && !m_page->videoController(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype logMark = output().size();
        open(clip);
        // Polls until the moment given by the case has been reached, then clicks close.
        ASSERT_TRUE(QTest::qWaitFor(c.closeNow, kPatienceMs));
        QTest::mouseClick(m_page->closeButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_page.isNull(); }, kPatienceMs));
        // 500 ms after the close, only "/projects" remains and no completion of the preview is
        // logged after this case's log mark. Together these show the preview work stopped with the
        // screen.
        QTest::qWait(500); // a short window shows that the closed preview does not go on
        EXPECT_EQ(m_host->navigator()->routeNames(), QStringList{QStringLiteral("/projects")});
        EXPECT_FALSE(output().mid(logMark).contains(QStringLiteral("Video preview initialization complete")));
    }
}

} // namespace
} // namespace quillet::test
