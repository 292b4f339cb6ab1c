// The store, the video copies and the render folders are for this account alone, whatever the
// umask and whatever an earlier version left behind.
#include "core/services/video_local_storage.h"
#include "core/utils/standard_directories.h"
#include "data/datasources/database_service.h"
#include "data/datasources/store_model.h"
#include "data/repositories/project_repository_impl.h"
#include "data/repositories/video_repository_impl.h"
#include "store/store_fixture.h"
#include "support/await_task.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace quillet;

namespace {

class PrivateModesTest : public test::StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        m_previousMask = ::umask(022); // the usual mask, which leaves new files readable by all
    }
    void TearDown() override
    {
        ::umask(m_previousMask);
        StoreFixture::TearDown();
    }

    static int modeOf(const QString &path)
    {
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            return -1;
        return int(status.st_mode & 0777);
    }

    static void writeFile(const QString &path, int mode)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("bytes");
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }

    mode_t m_previousMask = 0;
};

TEST_F(PrivateModesTest, StoreFilesVideoCopiesAndTheirFoldersAreForThisAccountOnly)
{
    const struct
    {
        const char *name;
        bool leftOpenBefore; // folders 0755 and files 0644, as an earlier version made them
    } cases[]{{"fresh", false}, {"left open by an earlier version", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        StandardDirectories::setRoot(root.path());
        const QString support = root.path() + QStringLiteral("/application-support");
        const QString documents = root.path() + QStringLiteral("/documents");
        const QString store = support + QStringLiteral("/") + QLatin1String(DatabaseService::kStoreDirectoryName);
        const QString database = store + QStringLiteral("/") + QLatin1String(ObjectStore::kFileName);
        if (c.leftOpenBefore) {
            for (const QString &folder : {support, store, documents})
                ASSERT_TRUE(QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
            writeFile(database, 0644); // not a store yet: SQLite takes an empty file as a new one
            ASSERT_TRUE(QFile::resize(database, 0));
            writeFile(database + QStringLiteral("-wal"), 0644);
            ASSERT_TRUE(QFile::resize(database + QStringLiteral("-wal"), 0));
        }

        DatabaseService service;
        QCoro::waitFor(service.initialize());
        ASSERT_TRUE(service.isOpen());
        MediaModel media(QStringLiteral("a"), QStringLiteral("video"), 1000, QStringLiteral("/x.mp4"), 1, QStringLiteral("mp4"));
        service.box<MediaModel>().put(media); // the journal files exist while the store is open

        const QString source = root.path() + QStringLiteral("/picked.mp4");
        writeFile(source, 0644);
        const std::optional<QString> copy = QCoro::waitFor(VideoLocalStorage::ensurePersisted(source, QStringLiteral("key")));
        ASSERT_TRUE(copy);
        VideoRepositoryImpl repository(HttpClient::instance(), std::make_shared<ProjectRepositoryImpl>(service));
        const Result<QString> session = test::awaitTask(repository.createSessionDirectory());
        ASSERT_TRUE(session.isSuccess());

        for (const QString &folder : {support, store, documents, documents + QStringLiteral("/videos"), session.data()})
            EXPECT_EQ(modeOf(folder), 0700) << folder.toStdString();
        for (const QString &file : {database, database + QStringLiteral("-wal"), database + QStringLiteral("-shm"), *copy})
            EXPECT_EQ(modeOf(file), 0600) << file.toStdString();
    }
}

} // namespace
