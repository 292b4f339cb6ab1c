#include "core/services/media/media_probe.h"
#include "core/utils/work_pools.h"
#include "core/utils/standard_directories.h"
#include "presentation/app/application_repositories.h"
#include "presentation/features/overlay/overlay_page.h"
#include "presentation/features/overlay/overlay_texts.h"
#include "presentation/features/overlay/overlay_view_model.h"
#include "presentation/theme/app_theme.h"
#include "platform/plugin_registry.h"
#include "support/files_under.h"
#include "support/media_clips.h"
#include "support/page_host.h"
#include "support/patience.h"
#include "support/registered_ffmpeg_runner.h"
#include "support/scripted_file_dialogs.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

using namespace std::chrono_literals;

class OverlayPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        StandardDirectories::setRoot(m_root.filePath(QStringLiteral("app")));
        QDir().mkpath(StandardDirectories::temporary());
        QDir().mkpath(StandardDirectories::documents());
        QDir().mkpath(clips());
        m_dialogs = std::make_shared<ScriptedFileDialogs>();
        platform::PluginRegistry::instance().add<platform::FileDialogs>(m_dialogs);

        AppVideoController::Settings player;
        player.audioOutput = QStringLiteral("null");
        player.openTimeout = 10s;
        m_page = new OverlayPage(ApplicationRepositories::videos(), player);
        m_viewModel = m_page->viewModel();
        m_host.open(m_page, QStringLiteral("/overlay"));
    }

    void TearDown() override
    {
        platform::PluginRegistry::instance().remove(QString::fromLatin1(platform::FileDialogs::kPluginName));
        StandardDirectories::setRoot({});
    }

    QString clips() const { return m_root.filePath(QStringLiteral("clips")); }

    QString makeClip(const ClipSpec &clipSpec)
    {
        MediaClips maker(clips());
        const QString path = maker.make(clipSpec);
        EXPECT_FALSE(path.isEmpty()) << maker.lastError().toStdString();
        return path;
    }

    QPushButton *button(const char *name) const { return m_page->findChild<QPushButton *>(QString::fromLatin1(name)); }
    QLabel *label(const char *name) const { return m_page->findChild<QLabel *>(QString::fromLatin1(name)); }
    QString errorShown() const
    {
        return m_page->findChild<QWidget *>(QStringLiteral("overlayErrorPanel"))->isVisible() ? label("overlayError")->text()
                                                                                              : QString();
    }

    // Picks path through the open dialog and waits until the pick has had its effect.
    void pick(const QString &path)
    {
        QSignalSpy changes(m_viewModel, &OverlayViewModel::changed);
        const std::size_t asked = m_dialogs->calls.size();
        m_dialogs->answerWith(path);
        QTest::mouseClick(button("overlayPickButton"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_dialogs->calls.size() > asked && !changes.isEmpty() && !m_viewModel->isLoading(); }, kPatienceMs));
    }

    // The runs' frames folders under the documents.
    static QStringList framesFolders()
    {
        QStringList folders;
        QDirIterator it(StandardDirectories::documents(), {QStringLiteral("frames")}, QDir::Dirs,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            folders << it.next();
        return folders;
    }

    // The screen the person sees went back to idle: a result or an error shown.
    bool runEnded() const { return !m_viewModel->isBusy() && (m_viewModel->outputPath() || m_viewModel->errorMessage()); }

    // A run of a short clip, cancelled as soon as it starts, up to its reported end.
    void startAndCancelARun()
    {
        pick(makeClip({QStringLiteral("clip.mp4"), 320, 240, 1.0, true, 0}));
        ASSERT_TRUE(m_viewModel->hasLoadedVideo());
        QTest::mouseClick(button("overlayRenderButton"), Qt::LeftButton);
        ASSERT_TRUE(button("overlayCancelButton")->isEnabled());
        QTest::mouseClick(button("overlayCancelButton"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return runEnded(); }, 120000));
    }

    QTemporaryDir m_root;
    PageHost m_host{QStringLiteral("en")}; // the screen is Persian whatever the language
    RegisteredFfmpegRunner m_runner;
    std::shared_ptr<ScriptedFileDialogs> m_dialogs;
    OverlayViewModel *m_viewModel = nullptr;
    OverlayPage *m_page = nullptr;
};

TEST_F(OverlayPageTest, ThePreviewPaintsItsPersianHintRightToLeft)
{
    auto *preview = m_page->findChild<QWidget *>(QStringLiteral("overlayPreview"));
    ASSERT_NE(preview, nullptr);
    const QImage shown = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The hint as a right-to-left and as a left-to-right paragraph: its full stop ends up at
    // opposite sides. Only the grey ink is compared.
    const auto hintAs = [&](Qt::LayoutDirection direction) {
        QImage image(shown.size(), QImage::Format_RGB32);
        image.setDevicePixelRatio(shown.devicePixelRatio());
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setLayoutDirection(direction);
        painter.setPen(QColor(0x9E, 0x9E, 0x9E));
        painter.setFont(AppTheme::font(AppTheme::TextRole::BodyLarge));
        painter.drawText(preview->rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap,
                         overlay_texts::kEmptyPreview);
        return image;
    };
    const auto inkDifference = [&](const QImage &other) {
        int differing = 0;
        for (int y = 24; y < shown.height() - 24; ++y) {
            for (int x = 24; x < shown.width() - 24; ++x)
                differing += (qGray(shown.pixel(x, y)) > 60) != (qGray(other.pixel(x, y)) > 60);
        }
        return differing;
    };
    const int fromRightToLeft = inkDifference(hintAs(Qt::RightToLeft));
    const int fromLeftToRight = inkDifference(hintAs(Qt::LeftToRight));
    EXPECT_LT(fromRightToLeft, fromLeftToRight / 4) << fromRightToLeft << " vs " << fromLeftToRight;
}

TEST_F(OverlayPageTest, RendersAnOverlayOverAPickedClipAndOffersItForSaving)
{
    EXPECT_EQ(m_page->layoutDirection(), Qt::RightToLeft);
    EXPECT_FALSE(button("overlayRenderButton")->isEnabled()); // nothing picked yet
    EXPECT_FALSE(button("overlayCancelButton")->isEnabled());

    const QString clip = makeClip({QStringLiteral("clip one.mp4"), 320, 240, 1.0, true, 0});
    pick(clip);
    ASSERT_TRUE(m_viewModel->hasLoadedVideo());
    EXPECT_EQ(m_viewModel->selectedVideoPath(), clip);
    EXPECT_TRUE(button("overlayRenderButton")->isEnabled());

    const QString saved = m_root.filePath(QStringLiteral("saved overlay.mp4"));
    m_dialogs->answerWith(saved);
    QTest::mouseClick(button("overlayRenderButton"), Qt::LeftButton);
    EXPECT_FALSE(button("overlayPickButton")->isEnabled());
    EXPECT_TRUE(button("overlayCancelButton")->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return runEnded(); }, 120000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(saved); }, kPatienceMs));

    EXPECT_EQ(errorShown(), QString());
    EXPECT_EQ(m_viewModel->compositingProgress(), 1.0);
    const QString output = *m_viewModel->outputPath();
    EXPECT_TRUE(output.endsWith(QStringLiteral("/output_overlay.mp4")));
    EXPECT_TRUE(label("overlayOutput")->isVisible());
    EXPECT_EQ(label("overlayOutput")->text(), overlay_texts::kOutputSaved + QLatin1Char('\n') + output);
    // The frames go once the save step has returned, which is a little after the copy lands.
    const QString frames = QFileInfo(output).dir().filePath(QStringLiteral("frames"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(frames); }, 10000));
    const auto information = MediaProbe::read(saved);
    ASSERT_TRUE(information);
    EXPECT_NEAR(MediaProbe::formatDuration(*information).value_or(0), 1.0, 0.15);
    EXPECT_TRUE(button("overlayPickButton")->isEnabled());
    EXPECT_FALSE(button("overlayCancelButton")->isEnabled());
}

TEST_F(OverlayPageTest, FailedPicksAndLoadsShowTheirErrorWithoutUsingAReleasedPlayer)
{
    const QString clip = makeClip({QStringLiteral("good.mp4"), 320, 240, 1.0, false, 90});
    pick(clip);
    ASSERT_TRUE(m_viewModel->hasLoadedVideo());
    EXPECT_NEAR(m_viewModel->player()->aspectRatio(), 240.0 / 320.0, 0.01);

    // A path that went away: the message, and the loaded video stays.
    pick(m_root.filePath(QStringLiteral("gone.mp4")));
    EXPECT_FALSE(errorShown().isEmpty());
    EXPECT_TRUE(m_viewModel->hasLoadedVideo());
    EXPECT_EQ(m_viewModel->selectedVideoPath(), clip);
    EXPECT_TRUE(button("overlayRenderButton")->isEnabled());

    // A file that is no video, after a good one: the empty state, nothing left of the old player.
    const QString text = MediaClips(clips()).textFile(QStringLiteral("not a video.mp4"));
    pick(text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return errorShown().startsWith(overlay_texts::kLoadFailed); }, kPatienceMs))
        << errorShown().toStdString();
    EXPECT_FALSE(m_viewModel->hasLoadedVideo());
    EXPECT_EQ(m_viewModel->player(), nullptr);
    EXPECT_FALSE(m_viewModel->selectedVideoPath());
    EXPECT_FALSE(button("overlayRenderButton")->isEnabled());
    m_page->repaint(); // the preview paints its empty state

    m_viewModel->startOfflineRender();
    EXPECT_EQ(errorShown(), overlay_texts::kPickFirst);
    EXPECT_FALSE(m_viewModel->isBusy());
}

TEST_F(OverlayPageTest, CancellingStopsTheFramesAndReportsTheCompositorsCancellation)
{
    startAndCancelARun();
    if (HasFatalFailure())
        return;

    EXPECT_EQ(errorShown(), overlay_texts::kRenderFailed + QStringLiteral("FFmpeg overlay was cancelled by user"));
    EXPECT_FALSE(m_viewModel->outputPath());
    EXPECT_TRUE(m_dialogs->calls.size() == 1); // only the pick: nothing was offered for saving
    // The frames stay for a look after a failure.
    EXPECT_EQ(framesFolders().size(), 1);
    EXPECT_TRUE(button("overlayPickButton")->isEnabled());
}

TEST_F(OverlayPageTest, AFailedRunsFramesGoWhenTheScreenClosesEvenIfTheProgramEndsAtOnce)
{
    startAndCancelARun();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(m_viewModel->errorMessage());
    ASSERT_EQ(framesFolders().size(), 1);

    m_host.open(new QWidget); // the overlay screen leaves the history and is deleted
    // The program's exit deletes the pool, which waits for the removal begun at the closing: no
    // turn of the event loop comes in between.
    delete BulkWorkPool::instance();
    EXPECT_TRUE(framesFolders().isEmpty()) << framesFolders().join(QLatin1Char(' ')).toStdString();
}

TEST_F(OverlayPageTest, ClosingTheScreenDuringARunReleasesItsModelSafely)
{
    pick(makeClip({QStringLiteral("clip.mp4"), 320, 240, 1.0, true, 0}));
    ASSERT_TRUE(m_viewModel->hasLoadedVideo());
    QPointer<OverlayViewModel> model(m_viewModel);
    QTest::mouseClick(button("overlayRenderButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_viewModel->isCompositing(); }, 60000));
    ASSERT_EQ(framesFolders().size(), 1);
    m_host.open(new QWidget); // the overlay screen leaves the history and is deleted
    ASSERT_TRUE(model.isNull());
    // FFmpeg finishes; the run ends without touching the screen or offering anything for saving.
    // (The probe before it runs without a session: no session alone does not mean it ran.)
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !filesUnder(StandardDirectories::documents(), {QStringLiteral("output_overlay.mp4")}).isEmpty()
                && m_runner->runningSessionCount() == 0;
        },
        60000));
    QTest::qWait(20);
    EXPECT_EQ(m_dialogs->calls.size(), 1u);
    // Nobody is left to look at the frames: they go once FFmpeg has ended with them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return framesFolders().isEmpty(); }, kPatienceMs))
        << framesFolders().join(QLatin1Char(' ')).toStdString();
}

} // namespace
} // namespace quillet::test
