// The real open and save dialogs: where they start, whatever folder the program runs in, and
// how the toolkit's own dialog reads under the application's theme.
#include "host/plugins/qt_file_dialogs.h"
#include "l10n/toolkit_translation.h"
#include "presentation/theme/app_theme.h"
#include "support/file_dialog_checks.h"
#include "support/patience.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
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

// Asks for the open or the save dialog of an MP4 file, whose answer lands in answer ("unanswered"
// until then), and finds it shown.
QFileDialog *ask(quillet::host::QtFileDialogs &dialogs, bool save, std::optional<QString> &answer)
{
    answer = QStringLiteral("unanswered");
    const auto keep = [&answer](std::optional<QString> path) { answer = std::move(path); };
    if (save)
        dialogs.saveFile(QStringLiteral("Save"), QStringLiteral("clip.mp4"), {QStringLiteral("mp4")}, keep);
    else
        dialogs.openFile(QStringLiteral("Open"), {QStringLiteral("mp4")}, keep);
    return openDialog();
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
            std::optional<QString> answer;
            QFileDialog *dialog = ask(dialogs, save, answer);
            ASSERT_TRUE(dialog) << "save=" << save;
            EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(expected).canonicalPath())
                << "save=" << save << " videos=" << hasVideos << " program folder=" << startedIn.toStdString();
            dialog->reject();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !answer.has_value(); }, kPatienceMs));
        }
    }
}

// Where no window manager gives it back, the keyboard stayed with nothing once a dialog closed:
// the window under it is active again, with the focus on the control that opened it, whether
// the dialog was cancelled or answered.
TEST(FileDialogs, AClosedDialogGivesTheKeyboardBackToItsWindowAndTheControlThatOpenedIt)
{
    PrivateHome home;
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Videos")));
    const QString clip = QDir(home.path()).filePath(QStringLiteral("Videos/clip.mp4"));
    QFile file(clip);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QWidget window;
    auto *opener = new QPushButton(QStringLiteral("open"), &window);
    new QLineEdit(&window);
    window.resize(800, 600);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    quillet::host::QtFileDialogs dialogs;
    for (const bool save : {false, true}) {
        for (const bool answered : {false, true}) {
            SCOPED_TRACE((save ? "save, " : "open, ") + std::string(answered ? "answered" : "cancelled"));
            opener->setFocus();
            std::optional<QString> answer;
            QFileDialog *dialog = ask(dialogs, save, answer);
            ASSERT_TRUE(dialog);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }, kPatienceMs));
            if (answered) {
                // Written in the name field, which has the focus (selectFile leaves a focused field as it is).
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
                QPushButton *choose = box ? box->button(save ? QDialogButtonBox::Save : QDialogButtonBox::Open) : nullptr;
                ASSERT_TRUE(name && choose);
                name->setText(save ? QDir(home.path()).filePath(QStringLiteral("saved.mp4")) : clip);
                ASSERT_TRUE(QTest::qWaitFor([&] { return choose->isEnabled(); }, kPatienceMs));
                choose->click();
            } else {
                dialog->reject();
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return answer != QStringLiteral("unanswered"); }, kPatienceMs));
            EXPECT_EQ(answer.has_value(), answered);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, kPatienceMs));
            EXPECT_EQ(QApplication::focusWidget(), opener);
        }
    }
}

// The toolkit's own dialog (shown where the desktop offers none) under the application's theme,
// in Persian (right to left) and English: the open button's icon stood over the start of its
// label ("بازکردن"), and the side panel, as wide as its first entry, cut the others ("Home" read
// "ome"). The home folder here is a temporary one with a long name, the panel's widest entry.
TEST(FileDialogs, TheToolkitsOwnDialogReadsWholeUnderTheThemeInBothDirections)
{
    quillet::AppTheme::applyDarkToApplication();
    for (const QString language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        SCOPED_TRACE(language.toStdString());
        PrivateHome home;
        ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Videos")));
        QFile clip(QDir(home.path()).filePath(QStringLiteral("Videos/clip.mp4")));
        ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
        clip.close();
        quillet::ToolkitTranslation texts;
        EXPECT_EQ(texts.use(language), language == QStringLiteral("fa")); // the toolkit's Persian texts
        // The Persian texts turn the toolkit right to left; back to English, the test turns it back.
        QApplication::setLayoutDirection(language == QStringLiteral("fa") ? Qt::RightToLeft : Qt::LeftToRight);

        quillet::host::QtFileDialogs dialogs;
        std::optional<QString> answer = QStringLiteral("unanswered");
        dialogs.openFile(QStringLiteral("Open"), {QStringLiteral("mp4")}, [&answer](std::optional<QString> path) { answer = std::move(path); });
        QFileDialog *dialog = openDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->isRightToLeft(), language == QStringLiteral("fa"));
        // The clip chosen, as a person does before opening it: the open button can be pressed.
        dialog->selectFile(QStringLiteral("clip.mp4"));
        auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        ASSERT_TRUE(box);
        QPushButton *open = box->button(QDialogButtonBox::Open);
        ASSERT_TRUE(open);
        EXPECT_TRUE(QTest::qWaitFor([&] { return open->isEnabled(); }, kPatienceMs));
        EXPECT_EQ(open->text().remove(QLatin1Char('&')),
                  language == QStringLiteral("fa") ? QStringLiteral("بازکردن") : QStringLiteral("Open"));
        EXPECT_FALSE(open->icon().isNull()) << "the theme's button boxes wear icons, as on the X desktop";
        // The folder and the side panel fill in from a worker; the layout follows them.
        QTest::qWaitFor([&] {
            return dialog->findChild<QListView *>(QStringLiteral("sidebar"))->model()->rowCount() >= 2
                   && quillet::test::coveredButtonLabels(dialog).isEmpty()
                   && quillet::test::cutSidePanelEntries(dialog).isEmpty();
        }, kPatienceMs);
        EXPECT_EQ(quillet::test::coveredButtonLabels(dialog).join(QLatin1Char('\n')).toStdString(), "");
        EXPECT_GE(dialog->findChild<QListView *>(QStringLiteral("sidebar"))->model()->rowCount(), 2);
        EXPECT_EQ(quillet::test::cutSidePanelEntries(dialog).join(QLatin1Char('\n')).toStdString(), "");
        dialog->reject();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answer.has_value(); }, kPatienceMs));
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}
