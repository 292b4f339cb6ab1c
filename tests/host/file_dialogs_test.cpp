// The real open and save dialogs: where they start, whatever folder the program runs in.
#include "host/plugins/qt_file_dialogs.h"
#include "support/patience.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using quillet::test::kPatienceMs;

namespace {

// A private home (and user folder settings) for one test; the earlier values come back after it.
class PrivateHome
{
public:
    PrivateHome()
    {
        for (const char *name : {"HOME", "XDG_CONFIG_HOME"})
            m_saved.emplace_back(name, qgetenv(name));
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral(".config")).toUtf8());
    }
    ~PrivateHome()
    {
        for (const auto &[name, value] : m_saved)
            qputenv(name, value);
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::vector<std::pair<const char *, QByteArray>> m_saved;
};

QFileDialog *openDialog()
{
    QFileDialog *found = nullptr;
    QTest::qWaitFor([&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
                found = dialog;
        }
        return found != nullptr;
    }, kPatienceMs);
    return found;
}

} // namespace

TEST(FileDialogs, OpenAndSaveStartInTheVideosFolderElseInTheHomeFolder)
{
    const QString startedIn = QDir::currentPath();
    for (const bool hasVideos : {false, true}) {
        PrivateHome home;
        if (hasVideos)
            ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Videos")));
        const QString expected = QDir(home.path()).filePath(hasVideos ? QStringLiteral("Videos") : QString());
        quillet::host::QtFileDialogs dialogs;
        for (const bool save : {false, true}) {
            std::optional<QString> answer = QStringLiteral("unanswered");
            const auto keep = [&answer](std::optional<QString> path) { answer = std::move(path); };
            if (save)
                dialogs.saveFile(QStringLiteral("Save"), QStringLiteral("clip.mp4"), {QStringLiteral("mp4")}, keep);
            else
                dialogs.openFile(QStringLiteral("Open"), {QStringLiteral("mp4")}, keep);
            QFileDialog *dialog = openDialog();
            ASSERT_TRUE(dialog) << "save=" << save;
            EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(expected).canonicalPath())
                << "save=" << save << " videos=" << hasVideos << " program folder=" << startedIn.toStdString();
            dialog->reject();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !answer.has_value(); }, kPatienceMs));
        }
    }
}
