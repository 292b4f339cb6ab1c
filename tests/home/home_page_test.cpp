/*
 * Tests the home page's project list end to end, through a fixture that seeds a store of media
 * records, opens the page in a window, and records log output, navigation depth, file dialogs,
 * service calls and list loads. Each test seeds records with putProject, opens the page, waits for
 * the first load, and then drives the page with the mouse, the keyboard, the scroll bar or
 * application-state signals. It then checks the store, the files on disk, the cards and the log
 * text. Several tests change the store or destroy the page while a load, a thumbnail run or a
 * request is still going, to show that late results neither restore removed records nor overwrite
 * newer data. Tests that loop over cases close the page at the end of each pass so the next pass
 * opens a fresh one.
 */
#include "home_page_fixture.h"

#include "presentation/features/home/thumbnail_view.h"
#include "presentation/app/app_routes.h"
#include "presentation/shared/in_window_dialog.h"
#include "support/patience.h"
#include "support/program_window.h"
#include "support/sample_projects.h"
#include "support/text_contrast.h"

#include <QApplication>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QPointer>
#include <QPushButton>
#include <QAbstractButton>

#include <sqlite3.h>

using namespace quillet;
using namespace quillet::test;

namespace {

// Gives past timestamps so that tests can order projects by age: a smaller argument is newer, so
// minutesAgo(1) is listed before minutesAgo(2).
QDateTime minutesAgo(int minutes)
{
    // The sign steps back in time. For example, 3 minutes becomes addSecs(-180).
    return QDateTime::currentDateTime().addSecs(-60 * minutes);
}

} // namespace

// Three records are seeded: an older video whose stored path is gone, a newer video with no
// thumbnail, and an audio record that is the newest of all. Only the two videos may be listed,
// which is why the log line counts 2.
TEST_F(HomePageTest, ListsVideoProjectsNewestFirstAndRepairsPathsAndThumbnails)
{
    // The older project's stored path is gone, but the copy named by its tracking key exists.
    const QString copy = clip(QStringLiteral("tk-older.mp4"), videosDirectory());
    // A fixed text, so the test can later show that repairing the path left the stored thumbnail
    // unchanged.
    const QString thumbnail = QString(200, QLatin1Char('A'));
    const qint64 older = putProject(QStringLiteral("older"), m_dir.filePath(QStringLiteral("moved-away.mp4")),
                                    minutesAgo(3), QStringLiteral("tk-older"), thumbnail);
    // Read before the page opens, so that the repair can be seen as a later updatedAt.
    const QDateTime olderUpdated = stored(older)->updatedAt;
    // The newer one has its file but no thumbnail yet.
    const QString newerFile = clip(QStringLiteral("newer.mp4"));
    const qint64 newer = putProject(QStringLiteral("newer"), newerFile, minutesAgo(2));
    // Shares the newer video's file and is the newest record, so its absence from the list shows
    // the filter works by media type and not by file or date.
    putProject(QStringLiteral("audio"), newerFile, minutesAgo(1), std::nullopt, std::nullopt, QStringLiteral("audio"));

    HomePage *page = openPage();
    ASSERT_TRUE(waitForLoad());

    // Newest first: "newer" at 2 minutes ago comes before "older" at 3 minutes ago, and the audio
    // record is left out.
    EXPECT_EQ(cardTitles(), (QStringList{QStringLiteral("newer"), QStringLiteral("older")}));
    EXPECT_EQ(visibleBody(), QStringLiteral("projectsGrid"));
    EXPECT_TRUE(output().contains(QStringLiteral("[HomePage._loadProjects] Loaded 2 video medias from database")));

    // The stored path now points at the copy in the videos directory named after the tracking key,
    // tk-older.mp4.
    const MediaModel repaired = *stored(older);
    EXPECT_EQ(repaired.filePath, copy);
    EXPECT_GT(repaired.updatedAt, olderUpdated);
    EXPECT_EQ(repaired.thumbnailBase64, thumbnail); // only the path was rewritten
    EXPECT_TRUE(output().contains(QStringLiteral("[HomePage._loadProjects] Repaired media %1 path -> %2").arg(older).arg(copy)));

    // The newer project had no thumbnail, so the load is expected to have made one and stored it
    // as text longer than 100 characters.
    const MediaModel withThumbnail = *stored(newer);
    ASSERT_TRUE(withThumbnail.thumbnailBase64);
    EXPECT_GT(withThumbnail.thumbnailBase64->size(), 100);
    // The card takes the stored thumbnail once the write is done (later on a busy machine).
    // A reload (the window becoming active again) may have made it anew: compare with what is stored now.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const std::optional<MediaModel> now = stored(newer);
        // Card 0 is the newer project because the list is newest first. The card must show exactly
        // what the store holds now, because a later reload may have replaced the thumbnail.
        return now && now->thumbnailBase64 && page->cards().at(0)->values().thumbnailSource == *now->thumbnailBase64;
    }, kPatienceMs));
    ProjectCard *newerCard = page->cards().at(0);
    EXPECT_EQ(newerCard->thumbnail()->kind(), ProjectFormatting::ThumbnailKind::Base64);
    // Each thumbnail view is named thumb_<id>, which ties it to one project's record.
    EXPECT_EQ(newerCard->thumbnail()->objectName(), QStringLiteral("thumb_%1").arg(newer));
    EXPECT_TRUE(QTest::qWaitFor([&] { return newerCard->thumbnail()->state() == ThumbnailView::State::Picture; }, kPatienceMs));
    // Size, duration and day are joined by a middle dot with two spaces on each side. The test
    // expects the file written by clip to read as 2.0MB and 01:05.
    EXPECT_EQ(newerCard->values().infoLine, QStringLiteral("2.0MB  \u00B7  01:05  \u00B7  Today"));
    // The older card's thumbnail is a short text of valid Base64: read as a path, it is missing.
    EXPECT_EQ(page->cards().at(1)->thumbnail()->kind(), ProjectFormatting::ThumbnailKind::Base64);
}

// Changes the store in the middle of a load, once the list has been read but before the thumbnails
// are written. The load must not bring back the removed record, and must not replace the path that
// was written later.
TEST_F(HomePageTest, ALoadNeverRestoresARemovedProjectNorOverwritesANewerPath)
{
    const QString file = clip(QStringLiteral("a.mp4"));
    const qint64 removed = putProject(QStringLiteral("removed"), file, minutesAgo(2));
    const qint64 moved = putProject(QStringLiteral("moved"), file, minutesAgo(1));

    // Right after the list is read, before ffmpeg makes the thumbnails: one project is deleted
    // and the other gets a new video path from elsewhere.
    const auto changed = std::make_shared<bool>(false); // the sink outlives this body
    // Replacing the sink means it must still append to m_output, or output() would miss every
    // later line. The change is made from inside the sink, at the moment the load logs its count.
    Log::setSink([this, changed, removed, moved](const QByteArray &text) {
        {
            // Taken because output() reads the same buffer, possibly while the sink is writing to
            // it.
            std::lock_guard lock(m_outputMutex);
            m_output += QString::fromUtf8(text);
        }
        // The flag limits the change to one run. The text "Loaded 2" only matches a load that
        // still saw both records, so a reload that reads the changed store never triggers it
        // again.
        if (!*changed && text.contains("Loaded 2 video medias")) {
            *changed = true;
            // Removes one record and gives the other a new path, all before the load writes its
            // thumbnails.
            m_database.box<MediaModel>().remove(removed);
            MediaModel current = *stored(moved);
            current.filePath = QStringLiteral("/elsewhere/newer.mp4");
            m_database.box<MediaModel>().put(current);
        }
    });
    openPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return *changed; }, kPatienceMs));
    // A reload started by the window's activation may read the changed store and end first.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const std::optional<MediaModel> now = stored(moved);
        return now && now->thumbnailBase64 && !now->thumbnailBase64->isEmpty();
    }, kPatienceMs));
    ASSERT_TRUE(waitForLoad());

    // The removed record stays gone, and the list shows only the survivor.
    EXPECT_FALSE(stored(removed));
    EXPECT_EQ(cardTitles(), QStringList{QStringLiteral("moved")});
    const MediaModel after = *stored(moved);
    // The thumbnail write kept the path set in the meantime, yet still stored a thumbnail.
    EXPECT_EQ(after.filePath, QStringLiteral("/elsewhere/newer.mp4"));
    EXPECT_TRUE(after.thumbnailBase64 && !after.thumbnailBase64->isEmpty());
}

// Two cases show the empty state: a store holding only audio records, and a service that was never
// opened.
TEST_F(HomePageTest, EmptyStateWithOnlyAudioRecordsOrAClosedStore)
{
    putProject(QStringLiteral("audio only"), m_dir.filePath(QStringLiteral("a.mp3")), minutesAgo(1), std::nullopt,
               std::nullopt, QStringLiteral("audio"));
    openPage();
    ASSERT_TRUE(waitForLoad());
    // The audio record is filtered out, so the list is empty and the empty-state body is shown.
    EXPECT_TRUE(m_page->projects().empty());
    EXPECT_EQ(visibleBody(), QStringLiteral("projectsEmpty"));
    EXPECT_EQ(m_page->findChild<QLabel *>(QStringLiteral("emptyTitle"))->text(), QStringLiteral("No Videos Yet"));

    // A default-constructed service is handed to the page. The video record below goes into the
    // fixture's own store, so the empty state proves the page read from this closed one.
    DatabaseService closed;
    putProject(QStringLiteral("video"), m_dir.filePath(QStringLiteral("v.mp4")), minutesAgo(1));
    openPage(&closed);
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(visibleBody(), QStringLiteral("projectsEmpty"));
    // A failed read is logged and shown as the empty state, not as an error screen.
    EXPECT_TRUE(output().contains(QStringLiteral("Error loading projects: Database not initialized.")));
}

// Covers three outcomes of the create button: a cancelled pick, a picked file, and the processing
// screen closing.
TEST_F(HomePageTest, CreatePicksAVideoOpensTheProcessingScreenAndReloadsWhenItCloses)
{
    const QString picked = clip(QStringLiteral("picked.mp4"));
    HomePage *page = openPage();
    ASSERT_TRUE(waitForLoad());
    // From here loads counts again from zero, so before and waitForReload can track the reload
    // that follows the pop.
    countLoads();
    auto *create = page->findChild<QPushButton *>(QStringLiteral("emptyCreateButton"));
    ASSERT_TRUE(create);

    // Cancelled: nothing opens, no message, the buttons work again.
    m_dialogs->answerWith(std::nullopt);
    QTest::mouseClick(create, Qt::LeftButton);
    // Still picking right after the click: the pick ends later, and the page must clear the flag
    // itself.
    EXPECT_TRUE(page->isPickingVideo());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isPickingVideo(); }, kPatienceMs));
    EXPECT_TRUE(processingPaths.isEmpty());
    EXPECT_TRUE(snackMessages().isEmpty());
    // Depth 1 means only the home page is on the navigator stack, so nothing was pushed.
    EXPECT_EQ(m_navigator->depth(), 1);

    // Picked: the processing screen opens with the path; both buttons wait for it.
    m_dialogs->answerWith(picked);
    QTest::mouseClick(create, Qt::LeftButton);
    // Depth 2 means the processing screen was pushed, and processingPaths records the path it
    // received.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_navigator->depth() == 2; }, kPatienceMs));
    EXPECT_EQ(processingPaths, QStringList{picked});
    auto *toolbarCreate = page->findChild<QPushButton *>(QStringLiteral("toolbarCreateButton"));
    EXPECT_FALSE(toolbarCreate->isEnabled());
    EXPECT_FALSE(create->isEnabled());
    QTest::mouseClick(toolbarCreate, Qt::LeftButton); // disabled: no second dialog
    // Two dialog calls, the cancelled one and the picked one. The click on the disabled toolbar
    // button added none.
    EXPECT_EQ(m_dialogs->calls.size(), 2u);

    // The processing screen stored a project and closes: the list shows it.
    putProject(QStringLiteral("made while processing"), picked, QDateTime::currentDateTime());
    const int before = loads;
    // Popping the processing screen returns to the page, which is expected to reload the list and
    // enable both buttons again.
    m_navigator->pop();
    ASSERT_TRUE(waitForReload(before));
    EXPECT_FALSE(page->isPickingVideo());
    EXPECT_TRUE(toolbarCreate->isEnabled());
    EXPECT_EQ(cardTitles(), QStringList{QStringLiteral("made while processing")});
}

// Three projects share one thumbnail. The two cards titled "same" are expected to show the loader
// together, while "other" is not. Only one editor may open, for the card that was clicked.
TEST_F(HomePageTest, OpeningShowsTheLoaderOnCardsSharingTheKeyAndOpensTheEditorOnce)
{
    const QString thumbnail = QString(120, QLatin1Char('B'));
    putProject(QStringLiteral("same"), QStringLiteral("/videos/one.mp4"), minutesAgo(3), QStringLiteral("tk-1"), thumbnail);
    putProject(QStringLiteral("same"), QStringLiteral("/videos/two.mp4"), minutesAgo(2), QStringLiteral("tk-2"), thumbnail);
    putProject(QStringLiteral("other"), QStringLiteral("/videos/three.mp4"), minutesAgo(1), QStringLiteral("tk-3"), thumbnail);
    HomePage *page = openPage();
    ASSERT_TRUE(waitForLoad());
    countLoads();
    // Newest first: "other" (1 minute ago), then two.mp4 (2), then one.mp4 (3).
    ASSERT_EQ(cardTitles(), (QStringList{QStringLiteral("other"), QStringLiteral("same"), QStringLiteral("same")}));
    // Taken before opening, so the profile fetch that follows the editor's close can be told apart
    // from earlier ones.
    const int profileCalls = m_service.count("GET", "/api/v2/users/me");

    // Card 1 shows two.mp4 with key tk-2, which is why the editor is expected to open with that
    // path and key.
    ProjectCard *first = page->cards().at(1);
    QTest::mouseClick(first, Qt::LeftButton);
    // Repeated clicks during the opening delay, on the same card or on its sibling, must not start
    // a second opening.
    QTest::mouseClick(first, Qt::LeftButton); // within the delay
    QTest::mouseClick(page->cards().at(2), Qt::LeftButton); // same key: also ignored
    EXPECT_TRUE(first->isOpening());
    EXPECT_TRUE(page->cards().at(2)->isOpening());
    EXPECT_FALSE(page->cards().at(0)->isOpening());
    // Meanwhile the opening card cannot be deleted, neither by a click nor from the keyboard.
    QTest::mouseClick(first->deleteButton(), Qt::LeftButton);
    first->deleteButton()->setFocus();
    QTest::keyClick(first->deleteButton(), Qt::Key_Space);
    // No delete dialog exists, so neither the click nor Space reached deletion while the card was
    // opening.
    EXPECT_EQ(m_frame->findChild<InWindowDialog *>(QStringLiteral("deleteMediaDialog")), nullptr);

    ASSERT_TRUE(QTest::qWaitFor([&] { return m_navigator->depth() == 2; }, kPatienceMs));
    QTest::qWait(150); // a short window shows that the editor opens once
    // After the 150 ms wait a second push would have shown, so exactly one editor opening proves
    // the clicks were ignored.
    ASSERT_EQ(editorOpenings.size(), 1u);
    EXPECT_EQ(editorOpenings[0].thumbnail, thumbnail);
    EXPECT_EQ(editorOpenings[0].videoUrl, QStringLiteral("/videos/two.mp4"));
    EXPECT_EQ(editorOpenings[0].trackingKey, QStringLiteral("tk-2"));
    // The opening set is cleared once the editor is on screen, so the cards can be clicked again
    // afterwards.
    EXPECT_TRUE(page->openingProjects().isEmpty());

    // Closing the editor reloads the list and fetches the profile again.
    const int before = loads;
    m_navigator->pop();
    ASSERT_TRUE(waitForReload(before));
    // Returning from the editor is expected to fetch the profile again, raising the count past the
    // mark.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_service.count("GET", "/api/v2/users/me") > profileCalls; }, kPatienceMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->isLoadingProfile(); }, kPatienceMs));
    EXPECT_TRUE(page->userProfile().has_value());
}

// A project is opened from the keyboard as from the mouse: Tab reaches its card, and Enter or
// Space opens it.
TEST_F(HomePageTest, TabReachesEachCardAndItsDeleteButtonAndEnterOpensTheProject)
{
    // One pass for each key, each with its own page. The second pass stores one more "kept" record
    // with the same key, so card 0 still opens a project keyed tk-k.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        putProject(QStringLiteral("kept"), QStringLiteral("/videos/kept.mp4"), minutesAgo(1), QStringLiteral("tk-k"),
                   QString(120, QLatin1Char('B')));
        HomePage *page = openPage();
        ASSERT_TRUE(waitForLoad());
        // Focus and Tab only move within an active window, so the frame is activated and the test
        // waits for it.
        QApplication::setActiveWindow(m_frame.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
        ProjectCard *card = page->cards().at(0);
        QList<QWidget *> reached;
        // Up to 12 Tab presses, stopping once the delete button has taken focus. Each press
        // records the widget that gained focus, to check the order.
        for (int press = 0; press < 12 && !reached.contains(card->deleteButton()); ++press) {
            // Sends Tab to the focused widget, or to the frame when nothing has focus yet.
            QTest::keyClick(m_frame->focusWidget() ? m_frame->focusWidget() : m_frame.get(), Qt::Key_Tab);
            reached << m_frame->focusWidget();
        }
        ASSERT_TRUE(reached.contains(card)) << "Tab never reaches the card";
        // The card must get focus before its own delete button.
        EXPECT_LT(reached.indexOf(card), reached.indexOf(card->deleteButton())) << "the card before its button";
        // Focus is set again here, because the Tab loop left it on the delete button.
        card->setFocus(Qt::TabFocusReason);
        QTest::keyClick(card, key);
        EXPECT_TRUE(card->isOpening());
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_navigator->depth() == 2; }, kPatienceMs));
        EXPECT_EQ(editorOpenings.back().trackingKey, QStringLiteral("tk-k"));
        // Pops the editor and closes the page, so the next key starts from depth 1 on a new page.
        m_navigator->pop();
        closePage();
    }
}

// Deleting a project removes its record every time, but removes the file only when it is the app's
// own copy in the videos folder and no other project uses it.
TEST_F(HomePageTest, DeleteRemovesOnlyTheRecordAndTheAppsOwnUnsharedCopy)
{
    // One deletion scenario: the path as stored, the real file it should refer to, and the outcome
    // the test expects.
    struct Case
    {
        const char *name;
        QString storedPath;  // what the project stores
        QString filePath;    // the file on disk
        // When set, a second, older record with the same stored path keeps the file in use.
        bool sharedWithAnotherProject;
        bool fileRemoved;
    };
    const QString videos = videosDirectory();
    const QString outside = m_dir.filePath(QStringLiteral("users-own.mp4"));
    const std::vector<Case> cases{
        {"own copy with file://", QStringLiteral("file://") + videos + QStringLiteral("/own.mp4"), videos + QStringLiteral("/own.mp4"), false, true},
        {"file outside the videos folder", outside, outside, false, false},
        {"copy shared with another project", videos + QStringLiteral("/shared.mp4"), videos + QStringLiteral("/shared.mp4"), true, false},
        {"../ leaves the videos folder", videos + QStringLiteral("/../escape.mp4"), StandardDirectories::documents() + QStringLiteral("/escape.mp4"), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(c.filePath);
        // A small real file, so that whether it still exists shows whether deletion removed it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("video");
        file.close();
        // Thumbnails present: no ffmpeg run slows the reloads down.
        const QString thumbnail = QString(120, QLatin1Char('C'));
        // Stored 1 minute ago, so "doomed" is card 0. The sharing record is 5 minutes old and
        // comes after it.
        const qint64 id = putProject(QStringLiteral("doomed"), c.storedPath, minutesAgo(1), std::nullopt, thumbnail);
        std::optional<qint64> other;
        if (c.sharedWithAnotherProject)
            other = putProject(QStringLiteral("keeps it"), c.storedPath, minutesAgo(5), std::nullopt, thumbnail);

        HomePage *page = openPage();
        ASSERT_TRUE(waitForLoad());
        QTest::mouseClick(page->cards().at(0)->deleteButton(), Qt::LeftButton);
        auto *dialog = m_frame->findChild<InWindowDialog *>(QStringLiteral("deleteMediaDialog"));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Delete Media"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("deleteConfirmButton")), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !snackMessages().isEmpty(); }, kPatienceMs));
        EXPECT_EQ(snackMessages(), QStringList{QStringLiteral("Media deleted successfully")});
        // How many projects must remain: the sharing record, or none at all.
        const size_t left = other ? 1u : 0u;
        // Waits until the reload after the deletion has ended with the expected count.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->isLoading() && m_page->projects().size() == left; }, kPatienceMs));

        EXPECT_FALSE(stored(id));
        EXPECT_EQ(QFile::exists(c.filePath), !c.fileRemoved);
        // Removes the sharing record and the file, so the next case starts with an empty list and
        // a clean disk.
        if (other)
            m_database.box<MediaModel>().remove(*other);
        closePage();
        QFile::remove(c.filePath);
    }
}

// Sixty projects, but only the rows in view get cards. Cards reused for other rows must show,
// delete and open the project they are showing now.
TEST_F(HomePageTest, ALongListHoldsCardsForTheRowsInViewAndEachCardActsOnTheProjectItShows)
{
    // Thumbnails present, so no ffmpeg run; newest first: "project 1" to "project 60".
    const QString thumbnail = QString(120, QLatin1Char('D'));
    QStringList titles;
    std::vector<qint64> ids;
    // minutesAgo(i) makes "project 1" the newest, so list order matches titles.
    for (int i = 1; i <= 60; ++i) {
        titles << QStringLiteral("project %1").arg(i);
        ids.push_back(putProject(titles.last(), m_dir.filePath(QStringLiteral("v%1.mp4").arg(i)), minutesAgo(i),
                                 QStringLiteral("tk-%1").arg(i), thumbnail));
    }
    HomePage *page = openPage();
    ASSERT_TRUE(waitForLoad());
    ASSERT_EQ(page->projects().size(), 60u);
    const qsizetype held = page->cards().size();
    // Fewer than 30 cards for 60 projects shows that cards are held for the visible rows only.
    EXPECT_LT(held, 30);
    EXPECT_EQ(cardTitles(), titles.mid(0, held));

    // At the bottom the same few cards show the last projects, each with its own values.
    QScrollBar *bar = page->gridArea()->verticalScrollBar();
    // Jumping to the bottom makes the page reuse its few cards for the last rows.
    bar->setValue(bar->maximum());
    EXPECT_LT(page->cards().size(), 30);
    // The held cards now show the final titles. For example, with 10 cards they show titles 51 to
    // 60.
    EXPECT_EQ(cardTitles(), titles.mid(60 - page->cards().size()));
    ProjectCard *last = page->cards().constLast();
    // The last card's thumbnail carries the id of project 60, so the card was rebound and not
    // merely retitled.
    EXPECT_EQ(last->thumbnail()->objectName(), QStringLiteral("thumb_%1").arg(ids.back()));
    EXPECT_TRUE(last->isVisible());
    // The last card lies at least partly inside the viewport's rectangle after scrolling.
    EXPECT_TRUE(page->gridArea()->viewport()->rect().intersects(
        QRect(last->mapTo(page->gridArea()->viewport(), QPoint(0, 0)), last->size())));

    // A card given another project deletes and opens that project.
    QTest::mouseClick(last->deleteButton(), Qt::LeftButton);
    auto *dialog = m_frame->findChild<InWindowDialog *>(QStringLiteral("deleteMediaDialog"));
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("deleteConfirmButton")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isLoading() && page->projects().size() == 59u; }, kPatienceMs));
    // The deletion hit project 60, the one the reused card showed, and not whatever the card held
    // first.
    EXPECT_FALSE(stored(ids.back()));
    // After the reload the last card shows project 59, which is titles.at(58).
    EXPECT_EQ(cardTitles().constLast(), titles.at(58));
    // Flushes deferred deletions, so any card the page discarded is gone before the children are
    // counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->findChildren<ProjectCard *>().size(), page->cards().size()) << "no card is kept out of sight";

    // The reused last card opens project 59, with its own path and key.
    QTest::mouseClick(page->cards().constLast(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editorOpenings.empty(); }, kPatienceMs));
    EXPECT_EQ(editorOpenings[0].videoUrl, m_dir.filePath(QStringLiteral("v59.mp4")));
    EXPECT_EQ(editorOpenings[0].trackingKey, QStringLiteral("tk-59"));
}

// In Persian the dialog's title and message sit on the right, and in English on the left.
TEST_F(HomePageTest, TheDeleteDialogReadsFromTheLanguagesLeadingEdge)
{
    putProject(QStringLiteral("kept"), m_dir.filePath(QStringLiteral("kept.mp4")), minutesAgo(1), std::nullopt,
               QString(120, QLatin1Char('C')));
    // Each pass opens a page in one language and expects the edge where its text starts.
    for (const auto &[language, edge] : {std::pair{"fa", Qt::AlignRight}, std::pair{"en", Qt::AlignLeft}}) {
        SCOPED_TRACE(language);
        HomePage *page = openPage(nullptr, QString::fromLatin1(language));
        ASSERT_TRUE(waitForLoad());
        QTest::mouseClick(page->cards().at(0)->deleteButton(), Qt::LeftButton);
        auto *dialog = m_frame->findChild<InWindowDialog *>(QStringLiteral("deleteMediaDialog"));
        ASSERT_TRUE(dialog);
        for (QLabel *label : {dialog->titleLabel(), dialog->messageLabel()}) {
            // visualAlignment turns leading and trailing flags into left or right for the label's
            // direction. The mask keeps only the horizontal part.
            const Qt::Alignment shown = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
            EXPECT_EQ(shown & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter), edge) << label->text().toStdString();
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Flushes the dismissed dialog's deletion, so the next pass's findChild cannot return it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closePage();
    }
}

// Cancelling, pressing Escape and a refused removal must all leave the record, the file and the
// list unchanged.
TEST_F(HomePageTest, DeleteCancelledOrDismissedOrRefusedKeepsTheProject)
{
    // A copy inside the videos folder, so a removal that went through would also delete this file.
    const QString copy = videosDirectory() + QStringLiteral("/kept.mp4");
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("video");
    file.close();
    const qint64 id = putProject(QStringLiteral("kept"), copy, minutesAgo(1));
    HomePage *page = openPage();
    ASSERT_TRUE(waitForLoad());

    // Clicks the first card's delete button and returns the dialog it opened, or null.
    const auto openDialog = [&] {
        QTest::mouseClick(page->cards().at(0)->deleteButton(), Qt::LeftButton);
        return m_frame->findChild<InWindowDialog *>(QStringLiteral("deleteMediaDialog"));
    };
    InWindowDialog *dialog = openDialog();
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("deleteCancelButton")), Qt::LeftButton);
    // Flushes the cancelled dialog's deletion, so findChild finds the new one next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Gives any delete that was started wrongly time to show up.
    QTest::qWait(50); // a short window shows that nothing is deleted
    EXPECT_TRUE(stored(id));
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_TRUE(snackMessages().isEmpty());

    // The store refuses the removal.
    {
        // Opens the store's file directly and adds a trigger that aborts every DELETE on the
        // MediaModel table, so the page's removal fails.
        sqlite3 *db = nullptr;
        const QByteArray path = (DatabaseService::storeDirectory() + QStringLiteral("/objects.db")).toUtf8();
        ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER refuse BEFORE DELETE ON \"MediaModel\" BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                               nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // Flushes the dismissed dialog's deletion before a new one is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("deleteConfirmButton")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snackMessages().isEmpty(); }, kPatienceMs));
    // A failed removal shows the error message and logs its cause. The record, the file and the
    // one-item list stay.
    EXPECT_EQ(snackMessages(), QStringList{QStringLiteral("Error deleting media")});
    EXPECT_TRUE(output().contains(QStringLiteral("Error deleting media: ")));
    EXPECT_TRUE(stored(id));
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(page->projects().size(), 1u);
}

// Refreshing the list also fetches the profile. Forced profile fetches do not wait for one that is
// running. Signing out clears the profile.
TEST_F(HomePageTest, RefreshOperationsReloadAndFetchTheProfile)
{
    HomePage *page = openPage();
    ASSERT_TRUE(waitForLoad());
    // Waits for the first profile fetch to end, so the call count below is settled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isLoadingProfile(); }, kPatienceMs));
    EXPECT_TRUE(page->userProfile().has_value());
    countLoads();
    const int calls = m_service.count("GET", "/api/v2/users/me");

    putProject(QStringLiteral("new"), std::nullopt, QDateTime::currentDateTime());
    page->refreshProjects();
    // countLoads reset the counter, so 0 is the mark for the next load.
    ASSERT_TRUE(waitForReload(0));
    EXPECT_EQ(cardTitles(), QStringList{QStringLiteral("new")});
    // A forced fetch runs even while another one is running.
    page->refreshProfile();
    page->refreshProfile();
    // The reload's own fetch plus the two forced ones come to at least three new calls.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_service.count("GET", "/api/v2/users/me") >= calls + 3; }, kPatienceMs));

    // Signed out: the profile is cleared.
    awaitTask(m_tokens.clearTokens());
    page->refreshProfile();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->userProfile().has_value() && !page->isLoadingProfile(); }, kPatienceMs));
}

TEST_F(HomePageTest, ReturningFromSettingsInTheSideBarReloadsTheListAndFetchesTheProfile)
{
    // Opens the page with the main navigation, so that m_mainNavigation and its sidebar exist.
    HomePage *page = openPage(nullptr, QStringLiteral("en"), true);
    ASSERT_TRUE(waitForLoad());
    // Waits until no profile request is running, so the counts taken later are stable.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->profileRequestsRunning() == 0; }, kPatienceMs));
    countLoads();
    DesktopSidebar *sidebar = m_mainNavigation->sidebar();

    // Item 1 shows page 1 of the main navigation, the settings page.
    QTest::mouseClick(sidebar->item(1), Qt::LeftButton);
    ASSERT_TRUE(m_mainNavigation->page(1)->isVisible());
    putProject(QStringLiteral("made meanwhile"), std::nullopt, QDateTime::currentDateTime());
    QTest::qWait(100); // a short window shows that no reload starts
    // Leaving for settings must not reload, even though a new project was stored.
    EXPECT_EQ(loads, 0); // going to the settings reloads nothing
    const int calls = m_service.count("GET", "/api/v2/users/me");

    // Going back to item 0 must reload and pick up the project stored meanwhile.
    QTest::mouseClick(sidebar->item(0), Qt::LeftButton);
    ASSERT_TRUE(waitForReload(0));
    EXPECT_EQ(cardTitles(), QStringList{QStringLiteral("made meanwhile")});
    // The list's own fetch and the forced one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_service.count("GET", "/api/v2/users/me") == calls + 2; }, kPatienceMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->profileRequestsRunning() == 0; }, kPatienceMs));
    EXPECT_TRUE(page->userProfile().has_value());
}

// When the application becomes active again, the page reloads and fetches the profile exactly
// once.
TEST_F(HomePageTest, ResumingReloadsTheListAndFetchesTheProfile)
{
    HomePage *page = openPage();
    ASSERT_TRUE(waitForLoad());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->profileRequestsRunning() == 0; }, kPatienceMs));
    countLoads();
    const int calls = m_service.count("GET", "/api/v2/users/me");
    putProject(QStringLiteral("made elsewhere"), std::nullopt, QDateTime::currentDateTime());

    // The signal is emitted by hand, as it would be on resume.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(waitForReload(0));
    EXPECT_EQ(cardTitles(), QStringList{QStringLiteral("made elsewhere")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_service.count("GET", "/api/v2/users/me") == calls + 1; }, kPatienceMs));
}

// Destroys the page during each kind of wait. Whatever arrives afterwards must not delete the
// project, store a thumbnail or open an editor.
TEST_F(HomePageTest, APageDestroyedDuringAnyWaitDropsWhatArrivesLater)
{
    const QString video = clip(QStringLiteral("no thumbnail.mp4"));
    // One moment at which to destroy the page: how to get there, and how to know it has been
    // reached.
    struct Case
    {
        const char *name;
        bool afterLoad;                  // act once the first load has ended
        std::function<void()> act;       // on the page
        std::function<bool()> destroyNow;
        // When set, that request's answer is held back until the page is gone, and then the test
        // waits for it to be logged.
        std::string lateAnswer = {}; // the request whose answer comes after the page has gone
    };
    // Reads m_page on each call, so it targets the page of the current pass.
    const auto card = [&] { return m_page->cards().at(0); };
    // Set at the start of each pass, so that log checks ignore earlier passes.
    qsizetype logMark = 0; // where this case's log begins
    // The profile's answer is held back until the page has gone, however slow the machine.
    HeldAnswer heldProfile(FakeReply::json(200, {{"success", true}, {"data", {{"phone", "+989120000000"}}}}));
    int profileCalls = 0; // before the case acts
    const std::vector<Case> cases{
        {"reading the projects", false, [] {}, [&] { return m_page->isLoading(); }},
        {"making a thumbnail", false, [] {},
         [&] {
             return output().mid(logMark).contains(QStringLiteral("Loaded 1 video medias"))
                    && m_runner->runningSessionCount() > 0;
         }},
        {"fetching the profile", true,
         [&] {
             m_service.setHandler("GET", "/api/v2/users/me", heldProfile.handler());
             m_page->refreshProfile();
         },
         [&] {
             // Waits until a request is running and the held handler has been reached.
             return m_page->profileRequestsRunning() > 0 && m_service.count("GET", "/api/v2/users/me") > profileCalls;
         },
         "/api/v2/users/me"},
        {"opening a project", true, [&] { QTest::mouseClick(card(), Qt::LeftButton); }, [&] { return card()->isOpening(); }},
        {"asking whether to delete", true, [&] { QTest::mouseClick(card()->deleteButton(), Qt::LeftButton); },
         [&] { return m_frame->findChild<InWindowDialog *>() != nullptr; }},
        {"picking a video", true,
         [&] {
             m_dialogs->answerWith(video);
             QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("toolbarCreateButton")), Qt::LeftButton);
         },
         [&] { return m_navigator->depth() == 2; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the scripted handlers, so the held profile answer only applies to the case that
        // sets it.
        m_service.clearScripts();
        // Removes every video record, so each pass lists just its own project.
        for (const MediaModel &media : m_database.box<MediaModel>().query(MediaModel_::mediaType.equals(QStringLiteral("video"))).find())
            m_database.box<MediaModel>().remove(media.id);
        // Cases that act after the first load find the thumbnail made already.
        const std::optional<QString> thumbnail = c.afterLoad ? std::optional(QString(120, QLatin1Char('B'))) : std::nullopt;
        const qint64 id = putProject(QStringLiteral("kept"), video, minutesAgo(1), std::nullopt, thumbnail);
        const int editorsBefore = int(editorOpenings.size());
        logMark = output().size();
        openPage();
        if (c.afterLoad) {
            ASSERT_TRUE(waitForLoad());
            // Waits until the first profile fetch has ended, so the case's own request can be
            // counted.
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->profileRequestsRunning() == 0; }, kPatienceMs));
        }
        // Marks the log, so the held answer is looked for only after the action.
        const qsizetype actMark = output().size();
        profileCalls = m_service.count("GET", "/api/v2/users/me");
        c.act();
        ASSERT_TRUE(QTest::qWaitFor(c.destroyNow, kPatienceMs));
        // Destroys the window and, through the deferred deletions, the page. m_page must then be
        // null.
        m_frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(m_page.isNull());

        // Whatever was awaited ends now, with nobody to take it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_runner->runningSessionCount() == 0; }, kPatienceMs));
        if (!c.lateAnswer.empty()) {
            heldProfile.release();
            ASSERT_TRUE(QTest::qWaitFor([&] { return answerLogged(actMark, "GET", c.lateAnswer); }, kPatienceMs));
        }
        // Long enough for late work to land. After it the record must be as it was before the
        // action.
        QTest::qWait(600); // a short window for anything else late to show, after which nothing may have changed
        const std::optional<MediaModel> project = stored(id);
        ASSERT_TRUE(project.has_value()); // not deleted
        // For the first two cases this is still no thumbnail, so one made for the destroyed page
        // was dropped.
        EXPECT_EQ(project->thumbnailBase64, thumbnail); // a thumbnail that came late was dropped
        EXPECT_EQ(int(editorOpenings.size()), editorsBefore);
    }
}

// While scrolling, the cards are kept and not recreated, all stay one size, and the row just below
// the edge is filled in before it is seen.
TEST_F(HomePageTest, ScrollingKeepsItsCardsAndTheRowPastTheEdgeIsReadyBeforeItShows)
{
    for (int i = 1; i <= 40; ++i) {
        // Each project gets a 320 by 180 thumbnail, 1920 by 1080 dimensions, 65 000 ms, and one
        // caption naming it.
        SampleProjects::put(m_database, QStringLiteral("project %1").arg(i), m_dir.filePath(QStringLiteral("v%1.mp4").arg(i)),
                            minutesAgo(i), SampleProjects::thumbnail(i, QSize(320, 180)), {1920, 1080}, 65'000,
                            SampleProjects::captions({QStringLiteral("words of project %1").arg(i)}));
    }
    HomePage *page = openPage();
    ASSERT_TRUE(waitForLoad());
    QWidget *viewport = page->gridArea()->viewport();
    // True when any part of the card lies inside the viewport's rectangle.
    const auto inView = [&](ProjectCard *card) {
        return viewport->rect().intersects(QRect(card->mapTo(viewport, QPoint(0, 0)), card->size()));
    };

    // The row past the lower edge is never painted, yet has its picture and preview.
    QList<ProjectCard *> pastTheEdge;
    // Cards held but outside the viewport, which is the row past the lower edge.
    for (ProjectCard *card : page->cards()) {
        if (!inView(card))
            pastTheEdge << card;
    }
    ASSERT_FALSE(pastTheEdge.isEmpty());
    // Those cards must reach the picture state and get preview text without being painted.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(pastTheEdge.begin(), pastTheEdge.end(), [](ProjectCard *card) {
            return card->thumbnail()->state() == ThumbnailView::State::Picture && !card->previewText().isEmpty();
        });
    }, kPatienceMs));

    // Scrolling down the list, the same cards show project after project, all of one size.
    QList<QPointer<ProjectCard>> held;
    for (ProjectCard *card : page->findChildren<ProjectCard *>())
        held << card;
    QScrollBar *bar = page->gridArea()->verticalScrollBar();
    // At least two viewport heights of scrolling, so the loop moves through many rows.
    ASSERT_GT(bar->maximum(), 2 * viewport->height());
    // Steps of 50 pixels until within one viewport of the bottom.
    while (bar->value() < bar->maximum() - viewport->height()) {
        bar->setValue(bar->value() + 50);
        // Flushes deferred deletions, so a card discarded by the scroll is really gone before
        // counting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<ProjectCard *> cards = page->findChildren<ProjectCard *>();
        // Same count, none destroyed, and every card the size of the first, at every step.
        ASSERT_EQ(cards.size(), held.size()) << "at " << bar->value();
        ASSERT_TRUE(std::none_of(held.begin(), held.end(), [](const QPointer<ProjectCard> &card) { return card.isNull(); }))
            << "at " << bar->value();
        for (ProjectCard *card : cards)
            ASSERT_EQ(card->size(), cards.first()->size());
    }
}

// Card previews come from each project's caption request. They follow edits, go away when the
// captions are emptied, and stay empty when the captions cannot be parsed.
TEST_F(HomePageTest, CardPreviewsFollowEditedCaptionsAndAreReadOffTheWindow)
{
    // Updates the caption request with this tracking key, or creates a completed one named "req-"
    // plus the key, then stores the sentenced JSON.
    const auto putCaptions = [&](const QString &trackingKey, const QString &sentenced) {
        std::optional<CaptionRequestModel> request =
            m_database.box<CaptionRequestModel>().query(CaptionRequestModel_::trackingKey.equals(trackingKey)).findFirst();
        if (!request) {
            request.emplace(QStringLiteral("req-") + trackingKey, QStringLiteral("completed"));
            request->trackingKey = trackingKey;
        }
        request->generatedCaptionSentencedJson = sentenced;
        m_database.box<CaptionRequestModel>().put(*request);
    };
    putProject(QStringLiteral("edited"), std::nullopt, minutesAgo(1), QStringLiteral("tk-edited"));
    putProject(QStringLiteral("broken"), std::nullopt, minutesAgo(2), QStringLiteral("tk-broken"));
    putCaptions(QStringLiteral("tk-edited"), SampleProjects::captions({QStringLiteral("first words")}));
    // Cut-off JSON, so that reading it fails and is logged.
    putCaptions(QStringLiteral("tk-broken"), QStringLiteral("[{\"text\": "));

    HomePage *page = openPage();
    ASSERT_TRUE(waitForLoad());
    const auto card = [&](const QString &title) -> ProjectCard * {
        for (ProjectCard *shown : page->cards()) {
            if (shown->values().title == title)
                return shown;
        }
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Previews are read after the load, so the test waits until reading has ended and the text
        // has arrived.
        return !page->isReadingPreviews() && card(QStringLiteral("edited"))
               && card(QStringLiteral("edited"))->previewText() == QStringLiteral("first words");
    }, kPatienceMs));
    // Captions that cannot be parsed give an empty preview, not the raw text.
    EXPECT_EQ(card(QStringLiteral("broken"))->previewText(), QString());
    EXPECT_TRUE(output().contains(QStringLiteral("Error parsing caption JSON: "))) << output().toStdString();

    // Edited in the editor; back on the page, the card painted by the reload keeps the preview
    // it had while the new one is read, then shows the new one.
    putCaptions(QStringLiteral("tk-edited"), SampleProjects::captions({QStringLiteral("edited words")}));
    countLoads();
    QString paintedByTheReload;
    // Repaints the card synchronously on projectsLoaded and records the preview at that moment,
    // while the new captions are still being read.
    const QMetaObject::Connection painting = QObject::connect(page, &HomePage::projectsLoaded, page, [&] {
        if (ProjectCard *edited = card(QStringLiteral("edited"))) {
            edited->repaint();
            paintedByTheReload = edited->previewText();
        }
    });
    page->refreshProjects();
    const bool reloaded = waitForReload(0);
    // Disconnected before the assert, because a failing ASSERT returns early and would leave a
    // slot holding references to this function's locals.
    QObject::disconnect(painting);
    ASSERT_TRUE(reloaded);
    // The reload's first paint keeps the old preview and does not blank it.
    EXPECT_EQ(paintedByTheReload, QStringLiteral("first words"));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return card(QStringLiteral("edited"))->previewText() == QStringLiteral("edited words");
    }, kPatienceMs));

    // Captions removed: the preview line goes.
    putCaptions(QStringLiteral("tk-edited"), QString());
    const int loadsBefore = loads;
    page->refreshProjects();
    ASSERT_TRUE(waitForReload(loadsBefore));
    EXPECT_TRUE(QTest::qWaitFor([&] { return card(QStringLiteral("edited"))->previewText().isEmpty(); }, kPatienceMs));
}

// The dialog must reach a contrast of at least 3 against its background when it sits on the host's
// main window.
TEST_F(HomePageTest, TheDeleteDialogReadsClearlyInTheProgramsOwnWindow)
{
    putProject(QStringLiteral("kept"), m_dir.filePath(QStringLiteral("kept.mp4")), minutesAgo(1));
    // The dialog sits on the host's main window, beside the application frame, not inside it.
    ProgramWindow program(QStringLiteral("fa"));
    auto *page = new HomePage(pageServices());
    // Stored in m_page, so that waitForLoad and closePage act on this page.
    m_page = page;
    program.show(page, routes::kAiPortrait);
    ASSERT_TRUE(waitForLoad());
    QTest::mouseClick(page->cards().at(0)->deleteButton(), Qt::LeftButton);
    auto *dialog = program.window()->findChild<InWindowDialog *>(QStringLiteral("deleteMediaDialog"));
    ASSERT_TRUE(dialog);
    // The dialog's parent is the host's main window, not the page or the frame.
    ASSERT_EQ(dialog->parentWidget(), program.window());
    for (QWidget *text : std::initializer_list<QWidget *>{dialog->titleLabel(), dialog->messageLabel(),
                                                          dialog->findChild<QPushButton *>(QStringLiteral("deleteCancelButton")),
                                                          dialog->findChild<QPushButton *>(QStringLiteral("deleteConfirmButton"))})
        EXPECT_GE(shownTextContrast(text), 3.0) << text->property("text").toString().toStdString();
    // Dismisses the dialog, then closes the page for the fixture's cleanup.
    QTest::keyClick(dialog, Qt::Key_Escape);
    closePage();
}
