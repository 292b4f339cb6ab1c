// The store, the video copies, the render folders and every other folder of the program are for
// this account alone, whatever the umask and whatever an earlier version left behind.
#include "core/services/media/video_thumbnail_generator.h"
#include "core/services/render/custom_caption_font_service.h"
#include "core/services/render/overlay_direct_compositor.h"
#include "core/services/render/overlay_frame_renderer.h"
#include "core/services/render/render_session.h"
#include "core/services/video_local_storage.h"
#include "core/utils/standard_directories.h"
#include "data/datasources/database_service.h"
#include "data/datasources/store_model.h"
#include "data/repositories/project_repository_impl.h"
#include "data/repositories/video_repository_impl.h"
#include "fake_service/fake_caption_service.h"
#include "platform/plugin_registry.h"
#include "presentation/features/video_editor/render/render_video_source.h"
#include "render/render_fixture.h"
#include "store/store_fixture.h"
#include "support/await_task.h"
#include "support/media_clips.h"
#include "support/registered_ffmpeg_runner.h"
#include "support/scripted_file_dialogs.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace quillet;

namespace {

// Both tests run under a 022 umask, so a mode of 0700 or 0600 found afterwards must have been set
// by the program itself and not inherited from the process mask.
class PrivateModesTest : public test::StoreFixture
{
protected:
    // The base fixture points the directories at its temporary root first. The mask is swapped
    // only after that, and the old mask is kept for TearDown.
    void SetUp() override
    {
        StoreFixture::SetUp();
        m_previousMask = ::umask(022); // the usual mask, which leaves new files readable by all
    }
    // Restores the process mask before the base fixture resets the root. This undoes SetUp in
    // reverse order, so later tests see the mask they started with.
    void TearDown() override
    {
        ::umask(m_previousMask);
        StoreFixture::TearDown();
    }

    // Uses lstat, so a symbolic link is judged as itself and not by its target. A missing path
    // gives -1, which never equals 0700 or 0600, so an absent folder fails the check instead of
    // passing it.
    static int modeOf(const QString &path)
    {
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            return -1;
        // Masking with 0777 keeps only the permission bits and drops the file type and the setuid,
        // setgid and sticky bits.
        return int(status.st_mode & 0777);
    }

    // The chmod after close sets the exact mode whatever the umask is; 0644 gives the
    // readable-by-all state that the left-open cases start from.
    static void writeFile(const QString &path, int mode)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("bytes");
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        // Gives an empty array when the file cannot be opened.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Holds the mask that was in force before SetUp, so TearDown can put it back.
    mode_t m_previousMask = 0;
};

TEST_F(PrivateModesTest, StoreFilesVideoCopiesAndTheirFoldersAreForThisAccountOnly)
{
    const struct
    {
        const char *name;
        bool leftOpenBefore; // folders 0755 and files 0644, as an earlier version made them
    } cases[]{{"fresh", false}, {"left open by an earlier version", true}};
    // Each case gets its own QTemporaryDir, so the fresh run never sees folders made by the
    // left-open run.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        // Re-points the directories at this case's root, overriding the fixture's root for the
        // rest of the case.
        StandardDirectories::setRoot(root.path());
        const QString support = root.path() + QStringLiteral("/application-support");
        const QString documents = root.path() + QStringLiteral("/documents");
        // The store and database paths are built from the same constants the service uses, so they
        // name the files it really creates.
        const QString store = support + QStringLiteral("/") + QLatin1String(DatabaseService::kStoreDirectoryName);
        const QString database = store + QStringLiteral("/") + QLatin1String(ObjectStore::kFileName);
        if (c.leftOpenBefore) {
            // The folders already exist at 0755, so the program must tighten existing folders and
            // not only give new ones the right mode.
            for (const QString &folder : {support, store, documents})
                ASSERT_TRUE(QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
            writeFile(database, 0644); // not a store yet: SQLite takes an empty file as a new one
            // Truncating after writeFile keeps the 0644 mode while leaving the file with no
            // content.
            ASSERT_TRUE(QFile::resize(database, 0));
            // The write-ahead log likewise starts empty and readable by all.
            writeFile(database + QStringLiteral("-wal"), 0644);
            ASSERT_TRUE(QFile::resize(database + QStringLiteral("-wal"), 0));
        }

        DatabaseService service;
        QCoro::waitFor(service.initialize());
        ASSERT_TRUE(service.isOpen());
        MediaModel media(QStringLiteral("a"), QStringLiteral("video"), 1000, QStringLiteral("/x.mp4"), 1, QStringLiteral("mp4"));
        service.box<MediaModel>().put(media); // the journal files exist while the store is open

        // The picked source is 0644, but its copy is expected at 0600 below, so the copy's mode
        // must not follow the source's.
        const QString source = root.path() + QStringLiteral("/picked.mp4");
        writeFile(source, 0644);
        const std::optional<QString> copy = QCoro::waitFor(VideoLocalStorage::ensurePersisted(source, QStringLiteral("key")));
        ASSERT_TRUE(copy);
        VideoRepositoryImpl repository(HttpClient::instance(), std::make_shared<ProjectRepositoryImpl>(service));
        // The session folder this returns is one of the folders checked for 0700.
        const Result<QString> session = test::awaitTask(repository.createSessionDirectory());
        ASSERT_TRUE(session.isSuccess());

        // documents/videos is created by ensurePersisted. Streaming the path names the folder that
        // fails.
        for (const QString &folder : {support, store, documents, documents + QStringLiteral("/videos"), session.data()})
            EXPECT_EQ(modeOf(folder), 0700) << folder.toStdString();
        // The -shm file is never made by the test, so the open store must have created it, and
        // with 0600.
        for (const QString &file : {database, database + QStringLiteral("-wal"), database + QStringLiteral("-shm"), *copy})
            EXPECT_EQ(modeOf(file), 0600) << file.toStdString();
    }
}

// The thumbnails' folder, each render's frames, the downloaded videos and the picked fonts.
TEST_F(PrivateModesTest, ThumbnailsFramesDownloadsAndFontsAreForThisAccountOnly)
{
    using namespace std::chrono_literals;
    const test::CapturedLog log; // the renders' log, kept out of the test's output
    // Registered for the thumbnail and render steps below, which run ffmpeg.
    test::RegisteredFfmpegRunner ffmpeg;
    QTemporaryDir picks;
    // The clip is made once in its own folder, outside every case's root, and is shared by both
    // cases; an empty path means it could not be made.
    const QString clip = test::MediaClips(picks.path()).make({QStringLiteral("clip.mp4"), 160, 120, 1.0, false, 0});
    ASSERT_FALSE(clip.isEmpty());
    // The font comes from the folder named by QUILLET_FONT_DIR, and the test stops if that file is
    // missing.
    const QString font = QDir(qEnvironmentVariable("QUILLET_FONT_DIR")).filePath(QStringLiteral("NotoKufiArabic-Regular.ttf"));
    ASSERT_TRUE(QFile::exists(font));
    test::FakeCaptionService service;
    ASSERT_TRUE(service.start());
    // The local service serves the clip's own bytes at /clip.mp4, so the download step goes over
    // HTTP to a server in this process.
    service.setReply("GET", "/clip.mp4", test::FakeReply{200, readAll(clip).toStdString(), "video/mp4"});
    const QString address = QString::fromStdString(service.baseUrl()) + QStringLiteral("/clip.mp4");
    auto dialogs = std::make_shared<test::ScriptedFileDialogs>();
    platform::PluginRegistry::instance().add<platform::FileDialogs>(dialogs);
    // The guard removes the scripted dialogs by plugin name when the test ends, even when an
    // ASSERT returns early.
    const auto unregister = qScopeGuard(
        [] { platform::PluginRegistry::instance().remove(QString::fromLatin1(platform::FileDialogs::kPluginName)); });

    const struct
    {
        const char *name;
        bool leftOpenBefore; // the lasting folders 0755, as an earlier version made them
    } cases[]{{"fresh", false}, {"left open by an earlier version", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        StandardDirectories::setRoot(root.path());
        const QString documents = root.path() + QStringLiteral("/documents");
        const QString thumbnails = documents + QStringLiteral("/thumbnails_cache");
        const QString downloads = documents + QStringLiteral("/video_cache");
        const QString fonts = root.path() + QStringLiteral("/application-support/custom_caption_fonts");
        if (c.leftOpenBefore) {
            // Only the three lasting folders are made ahead of time; the frames folders are
            // created fresh by each render.
            for (const QString &folder : {thumbnails, downloads, fonts})
                ASSERT_TRUE(QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        }

        EXPECT_FALSE(test::awaitTask(VideoThumbnailGenerator::generateThumbnail(clip)).isEmpty());
        // The downloaded file must land at cacheFileFor(address), which puts it in video_cache.
        EXPECT_EQ(test::awaitTask(RenderVideoSource::getOrDownloadVideo(address, {})),
                  VideoLocalStorage::cacheFileFor(address));
        // The next pick answers with this font path.
        dialogs->answerWith(font);
        EXPECT_TRUE(test::awaitTask(CustomCaptionFontService::pickAndLoad()));

        // The overlay screen's renderer and the editor's, each in a session folder of its own.
        const QString screenFrames = RenderSession::framesFolder(documents + QStringLiteral("/overlay_session_1"));
        OverlayFrameRenderer::Settings screen;
        // A 200 ms video keeps the render short. The progress callback below ignores its value,
        // and the frames go into screenFrames.
        screen.videoDuration = 200ms;
        OverlayFrameRenderer renderer(screen);
        EXPECT_FALSE(test::awaitTask(renderer.renderFrames([](double) {}, screenFrames)).isEmpty());
        OverlayDirectCompositor::Settings editor;
        editor.inputPath = clip;
        editor.workDir = documents + QStringLiteral("/overlay_session_2");
        editor.outputPath = RenderSession::outputPath(editor.workDir);
        // The work folder is made before the compositor is built. The compose result is ignored,
        // because only the frames folder it leaves matters here.
        ASSERT_TRUE(QDir().mkpath(editor.workDir));
        OverlayDirectCompositor compositor(editor);
        test::awaitTask(compositor.compose({test::caption(QStringLiteral("caption"), 0.0, 0.5)}, {}, [](double) {}, 1000ms));
        const QString editorFrames = RenderSession::framesFolder(editor.workDir);

        // All five folders must be 0700, including the two frames folders made during this case.
        for (const QString &folder : {thumbnails, downloads, fonts, screenFrames, editorFrames})
            EXPECT_EQ(modeOf(folder), 0700) << folder.toStdString();
    }
}

} // namespace
