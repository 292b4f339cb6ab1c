// Folders removed off the event loop: a removal once started, and a folder owed by work that
// never ended, are both done by the time the program has ended (its pool deleted).
#include "core/utils/work_pools.h"
#include "core/utils/folder_removal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

QString folderOfFiles(const QTemporaryDir &root, const QString &name, int files)
{
    const QString folder = root.filePath(name);
    QDir().mkpath(folder + QStringLiteral("/inner"));
    for (int i = 0; i < files; ++i) {
        QFile file(folder + QStringLiteral("/inner/frame_%1.png").arg(i));
        file.open(QIODevice::WriteOnly);
        file.write("x");
    }
    return folder;
}

TEST(FolderRemovalTest, AStartedRemovalEndsBeforeThePoolDoes)
{
    QTemporaryDir root;
    const QString folder = folderOfFiles(root, QStringLiteral("frames"), 500);
    FolderRemoval::start(folder);
    delete BulkWorkPool::instance(); // as the application object does at exit
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(FolderRemovalTest, AnOwedFolderGoesWhenItsWorkEndsOrElseAtExit)
{
    QTemporaryDir root;
    const QString ended = folderOfFiles(root, QStringLiteral("ended"), 3);
    const QString neverEnded = folderOfFiles(root, QStringLiteral("never ended"), 3);
    FolderRemoval::owe(ended);
    FolderRemoval::owe(neverEnded);
    EXPECT_TRUE(QFileInfo::exists(ended));

    FolderRemoval::start(ended).waitForFinished(); // its work ended
    EXPECT_FALSE(QFileInfo::exists(ended));
    QDir().mkpath(ended); // something new under the same name is no longer owed
    delete BulkWorkPool::instance();
    EXPECT_FALSE(QFileInfo::exists(neverEnded));
    EXPECT_TRUE(QFileInfo::exists(ended));
}

} // namespace
} // namespace quillet::test
