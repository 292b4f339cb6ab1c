/*
 * Tests the debounced saver of editor state. The fixture builds a saver over a StoredEditorState
 * backed by the test database, and it records the key of each completed write. Snapshots always
 * use key "k" and hold three captions. The first test checks that a burst of saves within the
 * delay ends in one write of the newest snapshot. The second holds the thread pool so that an
 * encode is still running when the saver is flushed, destroyed, or given a zero delay.
 */
#include "editor_fixture.h"

#include "presentation/features/video_editor/state/editor_state_saver.h"
#include "support/held_workers.h"

#include <QTest>
#include <QThreadPool>

namespace quillet::test {
namespace {

using namespace std::chrono_literals;

class EditorStateSaverTest : public EditorTest
{
protected:
    // The callback fails the test on any write error and appends the written key, so the size of
    // m_writes is the number of completed writes.
    std::unique_ptr<EditorStateSaver> saver(std::chrono::milliseconds delay)
    {
        return std::make_unique<EditorStateSaver>(m_stored, delay, [this](const QString &key, const Result<void> &result) {
            EXPECT_FALSE(result.isError());
            m_writes << key;
        });
    }

    // Three captions, the first one reading text.
    static EditorStateSaver::Snapshot snapshot(const QString &text, QList<int> hidden = {})
    {
        EditorStateSaver::Snapshot snapshot;
        snapshot.key = QStringLiteral("k");
        snapshot.values.wordsPerSegment = 2;
        snapshot.hiddenOrder = std::move(hidden);
        // Segment i spans [i, i+1); only segment 0 carries the given text, and segments 1 and 2
        // read "c1" and "c2".
        for (int i = 0; i < 3; ++i)
            snapshot.segments.append(CaptionSegment(i == 0 ? text : QStringLiteral("c%1").arg(i), i, i + 1, {}));
        return snapshot;
    }

    QStringList storedTexts()
    {
        // Decodes the caption JSON of the single record under "k"; at(0) requires that a write has
        // already happened.
        return texts(StoredEditorState::decodeSegments(storedStates(QStringLiteral("k")).at(0).captionSegmentsJson));
    }

    StoredEditorState m_stored{std::make_shared<ProjectRepositoryImpl>(m_database)};
    QStringList m_writes;
};

TEST_F(EditorStateSaverTest, ChangesWithinTheDelayAreStoredOnceAsTheLatest)
{
    auto saving = saver(30ms);
    EditorStateSaver::Snapshot latest;
    for (int i = 1; i <= 5; ++i) {
        // Each round hides only caption i, so the last snapshot hides {5}, which is stored as
        // "[5]".
        latest = snapshot(QStringLiteral("edit %1").arg(i), {i});
        saving->save(latest);
    }
    EXPECT_TRUE(saving->isPending());
    EXPECT_TRUE(storedStates(QStringLiteral("k")).empty()) << "no write per change";

    // Pending clears only after the delayed write, so waiting on it gives exactly one write for
    // five saves.
    ASSERT_TRUE(waitUntil([&] { return !saving->isPending(); }));
    EXPECT_EQ(m_writes, QStringList{QStringLiteral("k")});
    EXPECT_EQ(storedTexts(), QStringList({"edit 5", "c1", "c2"}));
    EXPECT_EQ(storedStates(QStringLiteral("k")).at(0).hiddenSegmentIndicesJson, QStringLiteral("[5]"));
    EXPECT_EQ(storedStates(QStringLiteral("k")).at(0).wordsPerSegment, 2);

    // A hide leaves the list as it was: stored within the delay all the same.
    latest.hiddenOrder = {0, 2};
    saving->save(latest);
    ASSERT_TRUE(waitUntil([&] { return !saving->isPending(); }));
    // The second entry in m_writes shows that a save changing only the hidden order still gets its
    // own delayed write.
    EXPECT_EQ(m_writes.size(), 2);
    EXPECT_EQ(storedStates(QStringLiteral("k")).at(0).hiddenSegmentIndicesJson, QStringLiteral("[0,2]"));
    EXPECT_EQ(storedTexts(), QStringList({"edit 5", "c1", "c2"}));
}

TEST_F(EditorStateSaverTest, AStateStillEncodingIsStoredAtCloseButNeverAfterANewerOne)
{
    auto saving = saver(1ms);
    {
        HeldWorkers held; // the older list's encode waits for a worker
        saving->save(snapshot(QStringLiteral("older")));
        QTest::qWait(20); // the delay passes: the older list goes to the pool
        saving->save(snapshot(QStringLiteral("newer")));
        saving->flush(); // as the editor closes
        EXPECT_FALSE(saving->isPending());
        EXPECT_EQ(storedTexts(), QStringList({"newer", "c1", "c2"})) << "stored at once";
    }
    // Releasing and draining the pool lets the older encode finish; the write count staying at 1
    // shows its result is dropped after the newer flush.
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(20); // the older encode comes back
    EXPECT_EQ(m_writes.size(), 1);
    EXPECT_EQ(storedTexts(), QStringList({"newer", "c1", "c2"}));

    {
        HeldWorkers held;
        saving->save(snapshot(QStringLiteral("encoding at close")));
        QTest::qWait(20);
        // Destroying the saver while the encode is held must store the state synchronously, since
        // the next line reads it with no wait.
        saving.reset();
        EXPECT_EQ(storedTexts(), QStringList({"encoding at close", "c1", "c2"}));
    }

    // A zero delay stores each state on the caller's turn.
    saver(0ms)->save(snapshot(QStringLiteral("at once")));
    EXPECT_EQ(storedTexts(), QStringList({"at once", "c1", "c2"}));
    // Three writes in all: one from the flush, one from the destructor, and one from the
    // zero-delay save.
    EXPECT_EQ(m_writes.size(), 3);
}

} // namespace
} // namespace quillet::test
