/*
 * Exercises ProjectRepositoryImpl against a real store that StoreFixture places in a temporary
 * root, opened in SetUp so every test starts with an empty, open DatabaseService. Records are put
 * straight into the MediaModel and CaptionRequestModel boxes, then the repository call under test
 * runs, then the stored records are read back and compared. Writes that take a time are checked
 * under a ScopedClock fixed at kNow, while seeded records carry kEarlier, so updatedAt shows
 * whether the repository wrote at all. Table-driven tests loop over Case structs under
 * SCOPED_TRACE and seed a fresh record for each case, so cases never share an id.
 */
#include "core/utils/clock.h"
#include "core/utils/standard_directories.h"
#include "data/datasources/database_service.h"
#include "data/datasources/store_model.h"
#include "domain/models/caption_request_model.h"
#include "data/repositories/project_repository_impl.h"
#include "store/store_fixture.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

using namespace quillet;

namespace {

// Creation time for seeded records; kNow is three days later, so a record stamped by the clock
// during a write differs from one left untouched.
const QDateTime kEarlier = QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC);
const QDateTime kNow = kEarlier.addDays(3);

// What a task answers (QCoro::waitFor needs a default-constructible answer; a Result has none).
template <typename T>
T answerOf(QCoro::Task<T> task)
{
    // The wrapper coroutine fills answer only after the co_await completes, and waitFor blocks
    // until then, so the dereference at return reads a value that is present.
    std::optional<T> answer;
    // An immediately invoked lambda coroutine returning Task<> wraps the typed task, so waitFor
    // never needs to construct a T itself.
    QCoro::waitFor([&]() -> QCoro::Task<> { answer.emplace(co_await std::move(task)); }());
    return std::move(*answer);
}

// A real store in a temporary root, and the repository over it.
class ProjectRepositoryTest : public test::StoreFixture
{
protected:
    void SetUp() override
    {
        // The base fixture's root is prepared before initialize opens the store, and initialize is
        // awaited so each test body sees an open store.
        test::StoreFixture::SetUp();
        QCoro::waitFor(m_database.initialize());
    }

    // Both timestamps are set to createdAt, and the id returned is the one the box assigned on
    // put.
    qint64 putProject(const QString &title, const std::optional<QString> &path, const QString &type = QStringLiteral("video"),
                      QDateTime createdAt = kEarlier)
    {
        MediaModel media(title, type, 1000, path, 1, QStringLiteral("mp4"), createdAt, createdAt);
        return m_database.box<MediaModel>().put(media);
    }

    // Empty once the record has been removed, which is how the tests check that a record is gone.
    std::optional<MediaModel> stored(qint64 id) { return m_database.box<MediaModel>().get(id); }

    // Parent directories are created first because QFile does not create them; the five bytes
    // written are what readVideoProjects later reports as checkedSize.
    QString makeFile(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("video");
        return path;
    }

    // A path inside the application's documents videos folder, the only place where deleteProject
    // removes a file.
    QString ownCopy(const QString &name) { return StandardDirectories::documents() + QStringLiteral("/videos/") + name; }

    DatabaseService m_database;
    // Declared after m_database, so the database is constructed first and the repository is built
    // over a live object.
    ProjectRepositoryImpl m_projects{m_database};
};

// A path repair read before an await is written only onto the record it was read from.
TEST_F(ProjectRepositoryTest, APathRepairIsWrittenOnlyWhileTheStoredPathIsTheOneRead)
{
    // Any write by repairVideoPath is stamped kNow, so updatedAt separates the written case from
    // the untouched kEarlier one.
    const ScopedClock clock([] { return kNow; });
    struct Case
    {
        const char *name;
        // Runs after the record was seeded with /old/a.mp4 and before the repair, changing the
        // record as another writer would while the repair awaited.
        std::function<void(qint64 id)> meanwhile;
        bool written;
        std::optional<QString> pathAfter; // none: the record is gone
    };
    const std::vector<Case> cases{
        {"unchanged", [](qint64) {}, true, QStringLiteral("/new/a.mp4")},
        {"path changed meanwhile",
         [&](qint64 id) {
             MediaModel record = *stored(id);
             record.filePath = QStringLiteral("/newer/a.mp4");
             m_database.box<MediaModel>().put(record);
         },
         false, QStringLiteral("/newer/a.mp4")},
        {"removed meanwhile", [&](qint64 id) { m_database.box<MediaModel>().remove(id); }, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case seeds its own record, so a removal in one case cannot affect the next.
        const qint64 id = putProject(QStringLiteral("a"), QStringLiteral("/old/a.mp4"));
        c.meanwhile(id);
        // The repair carries the path it read, /old/a.mp4, and /new/a.mp4 is written only when the
        // stored path still equals that read path.
        const Result<StoredProjectUpdate> update =
            m_projects.repairVideoPath(id, QStringLiteral("/old/a.mp4"), QStringLiteral("/new/a.mp4"));
        ASSERT_TRUE(update.isSuccess());
        EXPECT_EQ(update.data().written, c.written);
        const std::optional<MediaModel> after = stored(id);
        ASSERT_EQ(after.has_value(), c.pathAfter.has_value());
        // Written or not, the returned record mirrors the store: present with the current path, or
        // absent once the record was removed.
        ASSERT_EQ(update.data().record.has_value(), c.pathAfter.has_value()) << "the answer is the record as stored";
        if (!after)
            continue;
        EXPECT_EQ(after->filePath, c.pathAfter);
        EXPECT_EQ(update.data().record->filePath, c.pathAfter);
        // Cases that do not write keep the seeded kEarlier stamp, showing the record was not
        // touched at all.
        EXPECT_EQ(after->updatedAt, c.written ? kNow : kEarlier);
    }
}

// storeThumbnail changes only the thumbnail on the record as it is stored now, so a rename and a
// move made after seeding survive and createdAt keeps kEarlier.
TEST_F(ProjectRepositoryTest, AThumbnailIsWrittenOntoTheProjectAsStoredNow)
{
    const ScopedClock clock([] { return kNow; });
    const qint64 id = putProject(QStringLiteral("before"), QStringLiteral("/a.mp4"));
    MediaModel renamed = *stored(id);
    renamed.title = QStringLiteral("renamed meanwhile");
    renamed.filePath = QStringLiteral("/moved/a.mp4");
    m_database.box<MediaModel>().put(renamed);

    const Result<StoredProjectUpdate> update = m_projects.storeThumbnail(id, QStringLiteral("data:thumb"));
    ASSERT_TRUE(update.isSuccess());
    EXPECT_TRUE(update.data().written);
    const MediaModel after = *stored(id);
    EXPECT_EQ(after.thumbnailBase64, QStringLiteral("data:thumb"));
    EXPECT_EQ(after.title, QStringLiteral("renamed meanwhile"));
    EXPECT_EQ(after.filePath, QStringLiteral("/moved/a.mp4"));
    EXPECT_EQ(after.updatedAt, kNow);
    EXPECT_EQ(after.createdAt, kEarlier);

    m_database.box<MediaModel>().remove(id);
    // After removal the call still succeeds, but it reports nothing written and no record, and the
    // record does not reappear.
    const Result<StoredProjectUpdate> gone = m_projects.storeThumbnail(id, QStringLiteral("data:thumb"));
    ASSERT_TRUE(gone.isSuccess());
    EXPECT_FALSE(gone.data().written);
    EXPECT_FALSE(gone.data().record);
    EXPECT_FALSE(stored(id)) << "a removed project is never brought back";
}

// Deleting a project removes its record always, and its video only when that is the
// application's own copy that no other project plays, however the other project spells it.
TEST_F(ProjectRepositoryTest, DeleteRemovesTheOwnUnsharedCopyOnly)
{
    struct Case
    {
        const char *name;
        // Maps the deleted file's path to the way a second record names it; an empty function
        // means no second record is seeded.
        std::function<QString(const QString &file)> otherProjectPath; // empty: no other project
        bool inOwnFolder;
        bool fileGoes;
    };
    const std::vector<Case> cases{
        {"own unshared copy", {}, true, true},
        {"shared, same spelling", [](const QString &file) { return file; }, true, false},
        {"shared as a file address", [](const QString &file) { return QStringLiteral("file://") + file; }, true, false},
        {"shared, other spelling", [](const QString &file) { return file; }, true, false},
        {"shared only by an audio record", [](const QString &file) { return file; }, true, true},
        {"picked file elsewhere", {}, false, false},
    };
    // Gives each case its own file name, v0.mp4, v1.mp4 and so on, so files left behind by earlier
    // cases do not collide.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("v%1.mp4").arg(n++);
        // Own-folder cases write under the documents videos folder, while the last case writes
        // under picked/ in the root, a file deleteProject must leave in place.
        const QString file = makeFile(c.inOwnFolder ? ownCopy(name) : rootPath() + QStringLiteral("/picked/") + name);
        // The deleted project names the file uncleaned when the other one spells it cleanly.
        const bool otherSpelling = QByteArray(c.name) == "shared, other spelling";
        // In the other-spelling case (the fourth, v3.mp4), the deleted record names
        // .../videos/./v3.mp4 while the sharer holds the clean path, so sharing has to be detected
        // after the path is cleaned.
        const QString deletedPath = otherSpelling ? QFileInfo(file).path() + QStringLiteral("/./") + name : file;
        const qint64 id = putProject(QStringLiteral("deleted"), deletedPath);
        if (c.otherProjectPath) {
            // An audio record pointing at the same file does not count as a sharer, so that case
            // still expects the file to be removed.
            const bool audio = QByteArray(c.name) == "shared only by an audio record";
            putProject(QStringLiteral("other"), c.otherProjectPath(file),
                       audio ? QStringLiteral("audio") : QStringLiteral("video"));
        }

        // The record goes in every case; deletedFile is set only when the file was removed, and
        // fileError is expected to be absent throughout.
        const Result<ProjectDeletion> deletion = m_projects.deleteProject(id, deletedPath);
        ASSERT_TRUE(deletion.isSuccess());
        EXPECT_FALSE(stored(id));
        EXPECT_EQ(QFileInfo::exists(file), !c.fileGoes);
        EXPECT_EQ(deletion.data().deletedFile.has_value(), c.fileGoes);
        EXPECT_FALSE(deletion.data().fileError);
    }
}

// Only video records other than the excluded id, holding the same path, count as another project
// using the file.
TEST_F(ProjectRepositoryTest, SharedVideoFileIsSeenFromOtherProjects)
{
    auto box = m_database.box<MediaModel>();
    MediaModel a(QStringLiteral("a"), QStringLiteral("video"), 1000, QStringLiteral("/videos/shared.mp4"), 1, QStringLiteral("mp4"));
    MediaModel b(QStringLiteral("b"), QStringLiteral("video"), 1000, QStringLiteral("/videos/shared.mp4"), 1, QStringLiteral("mp4"));
    MediaModel audio(QStringLiteral("c"), QStringLiteral("audio"), 1000, QStringLiteral("/videos/own.mp4"), 1,
                     QStringLiteral("mp3"));
    box.put(a);
    box.put(b);
    box.put(audio);
    EXPECT_TRUE(m_projects.isVideoFileUsedByAnotherProject(QStringLiteral("/videos/shared.mp4"), a.id));
    // With b removed, a is the only video record at that path, and excluding a's own id leaves no
    // other user.
    box.remove(b.id);
    EXPECT_FALSE(m_projects.isVideoFileUsedByAnotherProject(QStringLiteral("/videos/shared.mp4"), a.id));
    // The only record at own.mp4 is an audio record, so no project is found there.
    EXPECT_FALSE(m_projects.isVideoFileUsedByAnotherProject(QStringLiteral("/videos/own.mp4"), 0))
        << "audio records are not projects";
}

// Every operation on a store that never opened answers the store's own error text, which the
// screens log as it stands.
TEST_F(ProjectRepositoryTest, AClosedStoreAnswersItsErrorTextFromEveryOperation)
{
    // Never initialized, so every call runs into the store's not-initialized error.
    DatabaseService closed;
    ProjectRepositoryImpl projects(closed);
    EXPECT_FALSE(projects.isOpen());
    const QString expected = QStringLiteral("Database not initialized. Call initialize() first.");
    // Gives an empty string for a success, so a call that succeeded fails the comparison with a
    // visible difference.
    const auto messageOf = [](const auto &result) { return result.isError() ? result.failure().message() : QString(); };
    // readVideoProjects answers a task, so answerOf waits for it; the other calls answer directly.
    EXPECT_EQ(messageOf(answerOf(projects.readVideoProjects())), expected);
    EXPECT_EQ(messageOf(projects.captionReader()), expected);
    EXPECT_EQ(messageOf(projects.findProject(1)), expected);
    EXPECT_EQ(messageOf(projects.addProject(MediaModel({}, {}, {}, {}, {}, {}))), expected);
    EXPECT_EQ(messageOf(projects.repairVideoPath(1, QStringLiteral("/a"), QStringLiteral("/b"))), expected);
    EXPECT_EQ(messageOf(projects.storeThumbnail(1, QStringLiteral("t"))), expected);
    EXPECT_EQ(messageOf(projects.deleteProject(1, QStringLiteral("/a.mp4"))), expected);
    EXPECT_EQ(messageOf(projects.findEditorState(QStringLiteral("k"))), expected);
    EXPECT_EQ(messageOf(projects.saveEditorState(VideoEditorStateModel(QStringLiteral("k"), 0, 0, 60, {}, 0.5, 1, {}, {}))),
              expected);
    EXPECT_EQ(messageOf(projects.updateVideoPath(QStringLiteral("k"), QStringLiteral("/a"))), expected);
    EXPECT_EQ(messageOf(projects.storedVideoPath(QStringLiteral("k"))), expected);
}

// The list and the captions are read on a worker through connections of their own, and see
// what the writing connection committed.
TEST_F(ProjectRepositoryTest, WorkersReadTheProjectsAndTheirCaptionsAsCommitted)
{
    const QString file = makeFile(rootPath() + QStringLiteral("/picked/new.mp4"));
    // Its path points at no file, so nothing resolves for it.
    const qint64 older = putProject(QStringLiteral("older"), QStringLiteral("/nowhere/old.mp4"), QStringLiteral("video"), kEarlier);
    const qint64 newer = putProject(QStringLiteral("newer"), QStringLiteral("file://") + file, QStringLiteral("video"), kNow);
    // An audio record at the same real file and the newest of all; it must not appear in the list.
    putProject(QStringLiteral("audio"), file, QStringLiteral("audio"), kNow.addDays(1));
    CaptionRequestModel request(QStringLiteral("r1"), QStringLiteral("completed"));
    request.trackingKey = QStringLiteral("key");
    request.generatedCaptionSentencedJson = QStringLiteral("[]");
    m_database.box<CaptionRequestModel>().put(request);

    const Result<std::vector<StoredProject>> read = answerOf(m_projects.readVideoProjects());
    ASSERT_TRUE(read.isSuccess());
    const std::vector<StoredProject> &found = read.data();
    // The expected order puts the kNow project before the kEarlier one.
    ASSERT_EQ(found.size(), 2u) << "audio records are not projects";
    EXPECT_EQ(found[0].record.id, newer);
    EXPECT_EQ(found[0].checkedPath, file);
    EXPECT_EQ(found[0].checkedSize, 5);
    EXPECT_EQ(found[1].record.id, older);
    // For the missing file there is neither a resolved path nor a size.
    EXPECT_FALSE(found[1].resolvedPath);
    EXPECT_FALSE(found[1].checkedSize);

    const Result<CaptionPreviewReader> reader = m_projects.captionReader();
    ASSERT_TRUE(reader.isSuccess());
    const auto readOnWorker = [&](const QString &key) {
        // Runs on a pool thread; capturing reader by reference is sound because result() blocks
        // until the worker has finished.
        return QtConcurrent::run([&reader, key] {
                   // The worker opens its own reader from the shared CaptionPreviewReader instead
                   // of using the writing connection.
                   return reader.data().open()->sentencedCaptions(key);
               }).result();
    };
    EXPECT_EQ(readOnWorker(QStringLiteral("key")), QStringLiteral("[]"));
    EXPECT_EQ(readOnWorker(QStringLiteral("none")), std::nullopt);
    request.generatedCaptionSentencedJson = QStringLiteral("[{\"words\":[]}]");
    // The request is stored again after the first read, so the next worker read must see this
    // committed change.
    m_database.box<CaptionRequestModel>().put(request);
    EXPECT_EQ(readOnWorker(QStringLiteral("key")), QStringLiteral("[{\"words\":[]}]"));
}

// A saved state keeps the id and creation time of the one stored before, and the rule given
// decides what else the stored one keeps.
TEST_F(ProjectRepositoryTest, SavingAnEditorStateKeepsTheStoredIdentity)
{
    // Builds states that all use the identifier video and differ only in their caption JSON and
    // timestamps.
    const auto state = [](const QString &captions, QDateTime at) {
        return VideoEditorStateModel(QStringLiteral("video"), 0xFFFFFFFF, 0x99000000, 60, QStringLiteral("Kalameh"), 0.5, 3,
                                     QStringLiteral("[]"), captions, at, at);
    };
    // The keep rule runs only when a state is already stored, so on this first save it must never
    // be called.
    ASSERT_TRUE(m_projects.saveEditorState(state(QStringLiteral("[1]"), kEarlier), [](const auto &, auto &) {
        ADD_FAILURE() << "nothing stored to keep from";
    }).isSuccess());
    const qint64 firstId = m_projects.findEditorState(QStringLiteral("video")).data()->id;

    // The second save carries empty captions, and the rule copies the stored [1] back, so the rule
    // alone decides which captions survive.
    ASSERT_TRUE(m_projects.saveEditorState(state(QString(), kNow), [](const VideoEditorStateModel &stored, VideoEditorStateModel &saved) {
        saved.captionSegmentsJson = stored.captionSegmentsJson;
    }).isSuccess());
    const std::optional<VideoEditorStateModel> after = m_projects.findEditorState(QStringLiteral("video")).data();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->id, firstId);
    // createdAt comes from the stored state (kEarlier) even though the saved one carried kNow,
    // while updatedAt takes kNow.
    EXPECT_EQ(after->createdAt, kEarlier);
    EXPECT_EQ(after->updatedAt, kNow);
    EXPECT_EQ(after->captionSegmentsJson, QStringLiteral("[1]"));
    // Exactly one row exists for the identifier, so the second save updated the stored state
    // rather than adding another.
    EXPECT_EQ(m_database.box<VideoEditorStateModel>().query(VideoEditorStateModel_::videoIdentifier.equals(QStringLiteral("video"))).find().size(), 1u);
    EXPECT_FALSE(m_projects.findEditorState(QStringLiteral("another")).data());
}

// A moved video is followed by every record of its key; the stored path is the project's,
// else its caption request's.
TEST_F(ProjectRepositoryTest, AVideoPathFollowsTheKeyAcrossProjectsAndRequests)
{
    const ScopedClock clock([] { return kNow; });
    CaptionRequestModel request(QStringLiteral("r1"), QStringLiteral("completed"));
    request.trackingKey = QStringLiteral("key");
    request.localVideoFilePath = QStringLiteral("/request/a.mp4");
    m_database.box<CaptionRequestModel>().put(request);
    // While only a caption request holds the key, its local path is the answer.
    EXPECT_EQ(m_projects.storedVideoPath(QStringLiteral("key")).data(), QStringLiteral("/request/a.mp4"));
    // An empty key answers nothing rather than matching records whose key is empty.
    EXPECT_EQ(m_projects.storedVideoPath(QString()).data(), std::nullopt);

    MediaModel project(QStringLiteral("a"), QStringLiteral("video"), 1000, QStringLiteral("/project/a.mp4"), 1, QStringLiteral("mp4"),
                       kEarlier, kEarlier);
    project.trackingKey = QStringLiteral("key");
    m_database.box<MediaModel>().put(project);
    const qint64 unrelated = putProject(QStringLiteral("b"), QStringLiteral("/project/b.mp4"));
    // Once a project holds the key, its path takes precedence over the request's.
    EXPECT_EQ(m_projects.storedVideoPath(QStringLiteral("key")).data(), QStringLiteral("/project/a.mp4"));

    // One update moves both the project and the request that share the key and stamps each with
    // kNow; project b has no key and keeps its path.
    ASSERT_TRUE(m_projects.updateVideoPath(QStringLiteral("key"), QStringLiteral("/moved/a.mp4")).isSuccess());
    EXPECT_EQ(stored(project.id)->filePath, QStringLiteral("/moved/a.mp4"));
    EXPECT_EQ(stored(project.id)->updatedAt, kNow);
    const CaptionRequestModel movedRequest = *m_database.box<CaptionRequestModel>().get(request.id);
    EXPECT_EQ(movedRequest.localVideoFilePath, QStringLiteral("/moved/a.mp4"));
    EXPECT_EQ(movedRequest.localUpdatedAt, kNow);
    EXPECT_EQ(stored(unrelated)->filePath, QStringLiteral("/project/b.mp4"));
}

} // namespace
