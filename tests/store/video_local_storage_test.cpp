/*
 * These tests check VideoLocalStorage inside a fixture whose directories live in a temporary root.
 * Source files are written under root/picked, and the results are read from documents/videos.
 * ensurePersisted is awaited through ensure, or through waitForFailure where a throw is expected.
 * The cases cover how copies are named (an identifier when it is usable, otherwise the MD5 of the
 * path, with a lowercased extension or mp4), when a copy is reused or replaced, and cleanup of
 * .partial- files. They also cover cache names for fetched addresses, copyById's plain-text
 * matching and the order in which resolvedPath tries candidates.
 */
#include "core/errors/app_exception.h"
#include "core/services/video_local_storage.h"
#include "core/utils/standard_directories.h"
#include "store/store_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace quillet;

namespace {

class VideoLocalStorageTest : public test::StoreFixture
{
protected:
    // Derived from documents() at each call, so it follows the root the fixture set.
    QString videos() const { return StandardDirectories::documents() + QStringLiteral("/videos"); }

    // Creates the parent folders first. The QFile closes when it leaves scope, so the content is
    // on disk once the path is back with the caller.
    QString writeFile(const QString &path, const QByteArray &content = QByteArray("video bytes")) const
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Puts sources outside the videos folder, so ensurePersisted has to copy them.
    QString picked(const QString &relative) const { return rootPath() + QStringLiteral("/picked/") + relative; }

    static QString md5(const QString &text)
    {
        // The MD5 of the UTF-8 text in lowercase hex, which is the form the copy and cache names
        // use.
        return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
    }

    static std::optional<QString> ensure(const QString &source, std::optional<QString> id = std::nullopt)
    {
        // Meant only for calls that are not expected to throw.
        return QCoro::waitFor(VideoLocalStorage::ensurePersisted(source, std::move(id)));
    }

    static QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        // Empty when the file cannot be opened, for example when it is missing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Counts hidden files and folders too, so leftover .partial- files and blocking folders show
    // up.
    QStringList videoEntries() const { return QDir(videos()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot); }
};

} // namespace

TEST_F(VideoLocalStorageTest, CopyNamesFollowTheIdentifierOrThePathHash)
{
    struct Case
    {
        QString file;
        std::optional<QString> id;
        QString expectedName; // "#" stands for the MD5 of the source path
    };
    // Extensions come from the file name only: .MOV becomes .mov, while no extension, a trailing
    // dot or a dot in a folder name gives .mp4. An id with a slash, or an empty id, falls back to
    // the hash, but glob characters and non-ASCII text are kept. ".." plus ".mp4" gives "...mp4".
    const Case cases[] = {
        {QStringLiteral("Clip.MOV"), std::nullopt, QStringLiteral("#.mov")},
        {QStringLiteral("noext"), std::nullopt, QStringLiteral("#.mp4")},
        {QStringLiteral("trailing."), std::nullopt, QStringLiteral("#.mp4")},
        {QStringLiteral("my.clips/video"), std::nullopt, QStringLiteral("#.mp4")},
        {QStringLiteral("a.mp4"), QStringLiteral("track-1"), QStringLiteral("track-1.mp4")},
        {QStringLiteral("b.mp4"), QStringLiteral("a/b"), QStringLiteral("#.mp4")},
        {QStringLiteral("c.mp4"), QString(), QStringLiteral("#.mp4")},
        {QStringLiteral("d.webm"), QStringLiteral("کلید *?[x] 100%"), QStringLiteral("کلید *?[x] 100%.webm")},
        {QStringLiteral("e.mp4"), QStringLiteral(".."), QStringLiteral("...mp4")},
    };
    for (const Case &c : cases) {
        const QString source = writeFile(picked(c.file));
        QString expected = c.expectedName;
        // Each # becomes the MD5 of the full source path.
        expected.replace(QLatin1Char('#'), md5(source));
        const std::optional<QString> copy = ensure(source, c.id);
        ASSERT_TRUE(copy.has_value()) << c.file.toStdString();
        EXPECT_EQ(*copy, videos() + QLatin1Char('/') + expected) << c.file.toStdString();
        EXPECT_EQ(contentOf(*copy), QByteArray("video bytes"));
    }
    // No temporary .partial- copies remain after successful copies.
    EXPECT_TRUE(QDir(videos()).entryList(QStringList{QStringLiteral(".partial-*")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(VideoLocalStorageTest, FileSchemeGivesTheSameCopy)
{
    const QString source = writeFile(picked(QStringLiteral("clip.mp4")));
    const auto plain = ensure(source);
    EXPECT_EQ(ensure(QStringLiteral("file://") + source), plain);
    EXPECT_EQ(*plain, videos() + QLatin1Char('/') + md5(source) + QStringLiteral(".mp4"));
}

TEST_F(VideoLocalStorageTest, FetchedVideosAreCachedUnderTheDigestOfTheWholeAddress)
{
    // Caches written by earlier runs keep being found: the name is the MD5 of the address's UTF-8.
    const QString cache = StandardDirectories::documents() + QStringLiteral("/video_cache/");
    // The literal name pins the exact digest, so caches written earlier keep being found.
    EXPECT_EQ(VideoLocalStorage::cacheFileFor(QStringLiteral("https://cdn.example.com/v.mp4")),
              cache + QStringLiteral("d9a928dd68caa95bc15e785bf47d398c.mp4"));
    const QString withQuery = QStringLiteral("https://cdn.example.com/ویدیو.mp4?v=2");
    // The query and the non-ASCII path are part of the hashed text, yet the extension is still
    // .mp4.
    EXPECT_EQ(VideoLocalStorage::cacheFileFor(withQuery), cache + md5(withQuery) + QStringLiteral(".mp4"));
}

TEST_F(VideoLocalStorageTest, PathInsideTheVideosDirectoryIsNeverCopied)
{
    const QString copy = writeFile(videos() + QStringLiteral("/abc.mp4"));
    // A file already inside videos is returned as it is, even when an id is given.
    EXPECT_EQ(ensure(copy, QStringLiteral("tracking")), copy);
    // A missing file inside videos gives nullopt, and no copy is made.
    EXPECT_EQ(ensure(videos() + QStringLiteral("/gone.mp4"), QStringLiteral("tracking")), std::nullopt);
    EXPECT_EQ(videoEntries(), QStringList{QStringLiteral("abc.mp4")});
}

TEST_F(VideoLocalStorageTest, ExistingCopiesAreKeptAndEmptyOnesReplaced)
{
    const QString source = writeFile(picked(QStringLiteral("clip.mp4")), "new content");
    const QString destination = videos() + QStringLiteral("/key.mp4");

    writeFile(destination, "old");
    // A non-empty copy is kept even though the source now holds different bytes.
    EXPECT_EQ(ensure(source, QStringLiteral("key")), destination);
    EXPECT_EQ(contentOf(destination), QByteArray("old"));

    // An empty copy is replaced with the source's content.
    writeFile(destination, QByteArray());
    EXPECT_EQ(ensure(source, QStringLiteral("key")), destination);
    EXPECT_EQ(contentOf(destination), QByteArray("new content"));

    writeFile(destination, QByteArray());
    QFile::remove(source);
    EXPECT_EQ(ensure(source, QStringLiteral("key")), destination) << "an empty copy is returned when the source is gone";
    // With the source gone, a new key has nothing to copy and gives nullopt.
    EXPECT_EQ(ensure(source, QStringLiteral("other")), std::nullopt);
}

// A copy named by the path belongs to the file that was there: a different file picked at the
// same path later gets its own copy, and the first one (another project's video) stays as it was.
TEST_F(VideoLocalStorageTest, PathNamedCopiesAreReusedOnlyForTheSameFile)
{
    const QString source = writeFile(picked(QStringLiteral("clip.mp4")), "first video");
    const std::optional<QString> first = ensure(source);
    ASSERT_TRUE(first);
    EXPECT_EQ(ensure(source), first); // the same file again: the same copy

    // Rewriting the source with longer content at the same path makes it a different file.
    writeFile(source, "a second, longer video");
    const std::optional<QString> second = ensure(source);
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    EXPECT_EQ(contentOf(*second), QByteArray("a second, longer video"));
    EXPECT_EQ(contentOf(*first), QByteArray("first video"));
    // The newer copy is then the one reused, and just two copies exist.
    EXPECT_EQ(ensure(source), second);
    EXPECT_EQ(videoEntries().size(), 2);
}

TEST_F(VideoLocalStorageTest, FailedCopyLeavesNothingBehind)
{
    // The copy cannot be moved into place: a directory already holds the destination's name.
    const QString source = writeFile(picked(QStringLiteral("clip.mp4")));
    // A folder named blocked.mp4 makes the final move into place fail.
    QDir().mkpath(videos() + QStringLiteral("/blocked.mp4"));
    const std::exception_ptr failure =
        test::waitForFailure(VideoLocalStorage::ensurePersisted(source, QStringLiteral("blocked")));
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), FileException);
    EXPECT_EQ(videoEntries(), QStringList{QStringLiteral("blocked.mp4")}) << "no partial copy is left";

    const QString folder = picked(QStringLiteral("folder.mp4"));
    QDir().mkpath(folder);
    // A folder named like a video gives nullopt instead of a throw.
    EXPECT_EQ(ensure(folder), std::nullopt) << "a directory is not a video file";
}

TEST_F(VideoLocalStorageTest, PartialCopiesLeftByAnEarlierRunAreRemovedOnFirstUse)
{
    const QString leftover = writeFile(videos() + QStringLiteral("/.partial-0d7e1c9a"), QByteArray(4096, 'v'));
    const QString kept = writeFile(videos() + QStringLiteral("/other.mp4"));
    const QString source = writeFile(picked(QStringLiteral("clip.mp4")));
    // The first copy in this run removes the old .partial- file but leaves other files alone.
    ASSERT_TRUE(ensure(source, QStringLiteral("k1")));
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(kept));

    // Later in the same run a partial file may be a copy under way: it stays.
    const QString running = writeFile(videos() + QStringLiteral("/.partial-5b2f"));
    // A second call in the same run leaves the newer partial file in place.
    ASSERT_TRUE(ensure(source, QStringLiteral("k2")));
    EXPECT_TRUE(QFile::exists(running));
}

TEST_F(VideoLocalStorageTest, CopyByIdMatchesTheNameAsPlainText)
{
    writeFile(videos() + QStringLiteral("/abcd.mp4"));
    QDir().mkpath(videos() + QStringLiteral("/abc.x"));
    // abcd.mp4 does not match "abc", and abc.x is a folder, not a file, so there is no match yet.
    EXPECT_EQ(VideoLocalStorage::copyById(QStringLiteral("abc")), std::nullopt);
    const QString copy = writeFile(videos() + QStringLiteral("/abc.mp4"));
    EXPECT_EQ(VideoLocalStorage::copyById(QStringLiteral("abc")), copy);

    // Glob-like ids are not treated as patterns, and an empty id or ".." matches nothing.
    for (const QString &pattern : {QStringLiteral("*"), QStringLiteral("a?c"), QStringLiteral("[a]bc"), QString(),
                                   QStringLiteral("..")}) {
        EXPECT_EQ(VideoLocalStorage::copyById(pattern), std::nullopt) << pattern.toStdString();
    }
    writeFile(videos() + QStringLiteral("/.partial-1234"));
    // A .partial- file is never returned as a copy, even when asked for by its exact name.
    EXPECT_EQ(VideoLocalStorage::copyById(QStringLiteral(".partial-1234")), std::nullopt);
}

TEST_F(VideoLocalStorageTest, ResolvePathTriesStoredPathThenIdentifierThenHashedCopy)
{
    const QString stale = picked(QStringLiteral("moved away.MP4"));
    // The hashed copy of the stale path uses a lowercase .mp4, although the path ends in .MP4.
    const QString hashed = writeFile(videos() + QLatin1Char('/') + md5(stale) + QStringLiteral(".mp4"));
    EXPECT_EQ(VideoLocalStorage::resolvedPath(stale, std::nullopt), hashed);
    EXPECT_EQ(VideoLocalStorage::resolvedPath(QStringLiteral("file://") + stale, QString()), hashed)
        << "file:// is dropped before hashing";

    const QString byKey = writeFile(videos() + QStringLiteral("/key-9.mov"));
    // When the stored path is missing, a copy named by the id is preferred over the hashed copy.
    EXPECT_EQ(VideoLocalStorage::resolvedPath(stale, QStringLiteral("key-9")), byKey);

    const QString present = writeFile(picked(QStringLiteral("here.mp4")));
    // A stored path that exists wins over the id.
    EXPECT_EQ(VideoLocalStorage::resolvedPath(present, QStringLiteral("key-9")), present);

    // A remote address with no id resolves to nothing, as do no path and no id, or an empty path
    // with an id that has no copy.
    EXPECT_EQ(VideoLocalStorage::resolvedPath(QStringLiteral("https://cdn.example/v.mp4"), std::nullopt),
              std::nullopt);
    EXPECT_EQ(VideoLocalStorage::resolvedPath(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(VideoLocalStorage::resolvedPath(QString(), QStringLiteral("missing")), std::nullopt);
}
