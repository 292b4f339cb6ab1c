// Where a project's video is read from: the rule the editor's player and a render share.
#include "core/services/video_local_storage.h"
#include "core/services/video_source_resolver.h"
#include "core/utils/standard_directories.h"
#include "store/store_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace quillet;

namespace {

// Builds real files under the fixture's root and under the documents folder's videos directory, so
// the resolver sees which candidates exist on disk.
class VideoSourceResolverTest : public test::StoreFixture
{
protected:
    // Creates path with its parent folders and a few bytes, so that the resolver finds it present.
    // A failed open marks the test failed but still returns the path.
    QString file(const QString &path) const
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("video bytes");
        return path;
    }
    // A place under the fixture's root standing for a file a person picked. It exists only once it
    // is passed through file().
    QString picked(const QString &name) const { return rootPath() + QStringLiteral("/picked/") + name; }
    // Folder of the copies. A copy is named either by its key or by the MD5 hex of the original
    // path plus that path's suffix, as byKey and byPath show.
    static QString videos() { return StandardDirectories::documents() + QStringLiteral("/videos/"); }
    static QString md5(const QString &text)
    {
        // Lowercase hex of the UTF-8 bytes' MD5, the name that byPath gives the copy of moved.
        return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
    }
};

} // namespace

TEST_F(VideoSourceResolverTest, AFileTheProjectNamesBeatsACopyAndAnyCopyBeatsTheNetwork)
{
    const QString local = file(picked(QStringLiteral("clip.mp4")));
    const QString other = file(picked(QStringLiteral("other.mov")));
    // missing and moved are never created. moved has only its copy named by path.
    const QString missing = picked(QStringLiteral("gone.mp4"));
    const QString moved = picked(QStringLiteral("moved.mov"));
    const QString byKey = file(videos() + QStringLiteral("key-1.mp4"));
    const QString byPath = file(videos() + md5(moved) + QStringLiteral(".mov"));
    file(videos() + QStringLiteral(".mp4")); // what an empty key would name
    const QString address = QStringLiteral("https://cdn.example.invalid/v.mp4?token=1");
    const QString downloaded = QStringLiteral("https://cdn.example.invalid/downloaded.mp4");
    // The downloaded address's copy sits where VideoLocalStorage caches it. address has no such
    // copy, so it falls through to the network.
    const QString cached = file(VideoLocalStorage::cacheFileFor(downloaded));
    const std::optional<QString> key = QStringLiteral("key-1");

    struct Case
    {
        const char *name;
        VideoSourceResolver::Known known;
        // nullopt when no place or copy exists and no address is left to stream.
        std::optional<QString> resolved;
    };
    const Case cases[] = {
        {"the project's own path, though a copy exists", {{local}, key}, local},
        {"a file:// path is read as a path", {{QStringLiteral("file://") + local}, std::nullopt}, local},
        {"the first place that is there", {{missing, other, local}, std::nullopt}, other},
        {"a missing path: the copy named by the key", {{missing}, key}, byKey},
        {"a missing path: the copy named by that path", {{moved}, std::nullopt}, byPath},
        {"the key's copy before the path's", {{moved}, key}, byKey},
        {"no path at all: the key's copy", {{QString()}, key}, byKey},
        {"an address with a downloaded copy", {{downloaded}, std::nullopt}, cached},
        {"an address whose project has a copy", {{address}, key}, byKey},
        {"a local file beats an address listed first", {{address, local}, std::nullopt}, local},
        {"an address with no copy is played from the network", {{missing, address}, std::nullopt}, address},
        {"an empty key names no copy", {{missing}, QString()}, std::nullopt},
        {"nothing anywhere", {{missing}, QStringLiteral("key-2")}, std::nullopt},
    };
    for (const Case &c : cases) {
        // Labels any failure with the case's name.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VideoSourceResolver::resolve(c.known), c.resolved);
    }

    // What is tried, in order and once each: the places, the copies that are there, then where a
    // download of each address goes.
    EXPECT_EQ(VideoSourceResolver::candidates({{QStringLiteral("file://") + moved, address, moved}, key}),
              QStringList({moved, address, byKey, byPath, VideoLocalStorage::cacheFileFor(address)}));
}
