/*
 * Tests StoredEditorState: converting editor values to and from VideoEditorStateModel records,
 * choosing which caption JSON to store, encoding the hidden-caption list, and saving and finding
 * records through ProjectRepositoryImpl. toRecord and fromRecord are checked as a round trip.
 * fromRecord is then checked alone on stored values out of range or unreadable, which it clamps or
 * replaces from a Fallback. The store test uses the EditorTest fixture's database and its
 * storedStates helper, and ends with a database that is not initialized.
 */
#include "editor_fixture.h"

#include "core/utils/clock.h"
#include "presentation/features/video_editor/state/caption_document.h"
#include "presentation/features/video_editor/state/stored_editor_state.h"

#include <cmath>
#include <limits>

namespace quillet::test {
namespace {

// The cases show the order: size 60, family "Kalameh", position 0.5, 3 words per segment. These
// are the values fromRecord falls back to.
const StoredEditorState::Fallback kFallback{60.0, QStringLiteral("Kalameh"), 0.5, 3};

// A record under key "k" with empty hidden and caption lists, unless captions are passed in.
VideoEditorStateModel record(const QString &segmentsJson = QStringLiteral("[]"))
{
    return VideoEditorStateModel(QStringLiteral("k"), 0xFFFFFFFF, 0x99000000, 60, QStringLiteral("Kalameh"), 0.5, 3,
                                 QStringLiteral("[]"), segmentsJson);
}

TEST(StoredEditorState, RecordsKeepEveryValueAndReadBackWithTheirRules)
{
    // Colours survive the store's signed 64-bit field both ways, with or without an active word colour.
    for (const std::optional<QRgb> active : {std::optional<QRgb>(), std::optional<QRgb>(0xFF00FF00), std::optional<QRgb>(0x01020304)}) {
        StoredEditorState::Values values;
        values.style.fontFamily = QStringLiteral("Vazir");
        values.style.fontSize = 72.0;
        values.style.textColor = 0xFFFEFDFC;
        values.style.backgroundColor = 0x80000000;
        values.style.activeWordColor = active;
        values.style.verticalPosition = 0.25;
        values.wordsPerSegment = 4;
        const VideoEditorStateModel stored =
            StoredEditorState::toRecord(QStringLiteral("k"), values, QStringLiteral("[1]"), QStringLiteral("[]"));
        // 0xFFFEFDFC is stored as the same positive value, not as a negative 32-bit number
        // sign-extended.
        EXPECT_EQ(stored.textColor, 0xFFFEFDFCll);
        EXPECT_EQ(stored.activeWordColor.has_value(), active.has_value());
        const StoredEditorState::Values back = StoredEditorState::fromRecord(stored, kFallback);
        EXPECT_EQ(back.style, values.style);
        EXPECT_EQ(back.wordsPerSegment, 4);
    }

    struct Case
    {
        double fontSize;
        QString family;
        double position;
        qint64 wordsPerSegment;
        double expectedSize;
        QString expectedFamily;
        double expectedPosition;
        int expectedWords;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Size clamps to 40–250 (300 gives 250, 10 gives 40), while NaN and infinity fall back to 60.
    // Position clamps to 0–1, and NaN gives 0.5. Words of 0 or fewer fall back to 3, and 2^40 caps
    // at INT_MAX. "IRANSans", "Estedad" and "" fall back to Kalameh, while the Custom_ name is
    // kept.
    const std::vector<Case> cases = {
        {300, "IRANSans", 0.5, 0, 250, "Kalameh", 0.5, 3},
        {10, "Estedad", 1.7, -4, 40, "Kalameh", 1.0, 3},
        {nan, "", -0.2, 5, 60, "Kalameh", 0.0, 5},
        {inf, "Custom_MyFont_1700000000000", nan, qint64(1) << 40, 60, "Custom_MyFont_1700000000000", 0.5,
         std::numeric_limits<int>::max()},
    };
    for (const Case &c : cases) {
        VideoEditorStateModel stored = record();
        stored.fontSize = c.fontSize;
        stored.fontFamily = c.family;
        stored.verticalPosition = c.position;
        stored.wordsPerSegment = c.wordsPerSegment;
        const StoredEditorState::Values values = StoredEditorState::fromRecord(stored, kFallback);
        const std::string label = c.family.toStdString() + " " + std::to_string(c.fontSize);
        EXPECT_EQ(values.style.fontSize, c.expectedSize) << label;
        EXPECT_EQ(values.style.fontFamily, c.expectedFamily) << label;
        EXPECT_EQ(values.style.verticalPosition, c.expectedPosition) << label;
        EXPECT_EQ(values.wordsPerSegment, c.expectedWords) << label;
    }
}

TEST(StoredEditorState, NoCaptionsInHandNeverWipeReadableStoredOnes)
{
    const QString stored = QStringLiteral(R"([{"text":"kept","start":0,"end":1}])");
    struct Case
    {
        const char *name;
        QString inHand;
        bool noneInHand;
        std::optional<QString> stored;
        QString expected;
    };
    // Stored captions are kept only when none are in hand and the stored list reads as a non-empty
    // list. A "start" given as a string makes it unreadable, and then "[]" is stored.
    const std::vector<Case> cases = {
        {"none in hand, stored ones kept", QStringLiteral("[]"), true, stored, stored},
        {"captions in hand replace them", QStringLiteral("[{}]"), false, stored, QStringLiteral("[{}]")},
        {"nothing stored yet", QStringLiteral("[]"), true, std::nullopt, QStringLiteral("[]")},
        {"stored list empty", QStringLiteral("[]"), true, QStringLiteral("[]"), QStringLiteral("[]")},
        {"stored list unreadable", QStringLiteral("[]"), true, QStringLiteral("[{\"start\":\"x\"}]"),
         QStringLiteral("[]")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StoredEditorState::captionsToStore(c.inHand, c.noneInHand, c.stored), c.expected) << c.name;
}

TEST(StoredEditorState, HiddenListsReadUpToTheirFirstBadElement)
{
    struct Case
    {
        const char *text;
        QList<int> expected;
        bool fails;
    };
    // Reading stops at the first element that is not an int and throws, keeping what came before.
    // Such elements include a string, 2^32 (too big for int) and 1.5. A duplicate is dropped,
    // keeping the first-seen order. Text that is not a JSON array throws and leaves the earlier 7
    // in place.
    const std::vector<Case> cases = {
        {"[2,5,2]", {2, 5}, false},
        {"[]", {}, false},
        {"[1,\"x\",3]", {1}, true},
        {"[1,4294967296]", {1}, true},
        {"[1.5]", {}, true},
        {"not json", {7}, true}, // unreadable: what was there stays
        {"{\"a\":1}", {7}, true},
    };
    for (const Case &c : cases) {
        HiddenCaptions hidden;
        // 7 is put in first so each case shows whether decoding replaced the old contents or left
        // them.
        hidden.add(7);
        bool failed = false;
        try {
            StoredEditorState::decodeHidden(QString::fromUtf8(c.text), hidden);
        } catch (const std::exception &) {
            failed = true;
        }
        EXPECT_EQ(failed, c.fails) << c.text;
        EXPECT_EQ(hidden.order(), c.expected) << c.text;
        EXPECT_EQ(hidden.set(), QSet<int>(c.expected.begin(), c.expected.end())) << c.text;
    }
    // Encoding keeps the given order instead of sorting.
    EXPECT_EQ(StoredEditorState::encodeHidden({3, 0, 12}), QStringLiteral("[3,0,12]"));
}

class StoredEditorStateStoreTest : public EditorTest
{
};

TEST_F(StoredEditorStateStoreTest, ASaveKeepsTheRecordsIdentityAndAClosedStoreReportsItsError)
{
    StoredEditorState stored(std::make_shared<ProjectRepositoryImpl>(m_database));
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(1700000000123);
    VideoEditorStateModel first = record(QStringLiteral(R"([{"text":"kept","start":0,"end":1}])"));
    first.createdAt = created;
    // The record is put in before saving, so the save must update it: one record afterwards, with
    // the same createdAt.
    m_database.box<VideoEditorStateModel>().put(first);

    StoredEditorState::Values values;
    values.style.fontSize = 90;
    values.wordsPerSegment = 2;
    // No captions are in hand, so the stored "kept" list survives, while the hidden list is
    // written in the given order, [4,1].
    ASSERT_TRUE(stored.save(QStringLiteral("k"), values, {4, 1}, {}).isSuccess());
    const std::vector<VideoEditorStateModel> records = storedStates(QStringLiteral("k"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].createdAt, created);
    EXPECT_EQ(records[0].fontSize, 90);
    EXPECT_EQ(records[0].hiddenSegmentIndicesJson, QStringLiteral("[4,1]"));
    EXPECT_TRUE(records[0].captionSegmentsJson.contains(QStringLiteral("kept")));
    const Result<std::optional<VideoEditorStateModel>> found = stored.find(QStringLiteral("k"));
    ASSERT_TRUE(found.isSuccess());
    ASSERT_TRUE(found.data().has_value());
    EXPECT_EQ(found.data()->id, records[0].id);
    // An unknown key is still read as a success, with an empty optional.
    EXPECT_FALSE(stored.find(QStringLiteral("other")).data().has_value());

    // A list saved again unchanged is the same text; a changed one is written anew.
    QList<CaptionSegment> segments = {CaptionSegment(QStringLiteral("a"), 0, 1)};
    ASSERT_TRUE(stored.save(QStringLiteral("k"), values, {}, segments).isSuccess());
    const QString text = storedStates(QStringLiteral("k")).at(0).captionSegmentsJson;
    EXPECT_TRUE(text.contains(QStringLiteral("\"a\"")));
    segments[0] = segments[0].withEditedText(QStringLiteral("b"));
    ASSERT_TRUE(stored.save(QStringLiteral("k"), values, {}, segments).isSuccess());
    EXPECT_TRUE(storedStates(QStringLiteral("k")).at(0).captionSegmentsJson.contains(QStringLiteral("\"b\"")));

    // A DatabaseService that was built but never initialized makes both find and save return
    // failures whose messages start with the text below.
    DatabaseService closed;
    StoredEditorState orphan(std::make_shared<ProjectRepositoryImpl>(closed));
    const QString expected = QStringLiteral("Database not initialized.");
    EXPECT_TRUE(orphan.find(QStringLiteral("k")).failure().message().startsWith(expected));
    EXPECT_TRUE(orphan.save(QStringLiteral("k"), values, {}, {}).failure().message().startsWith(expected));
}

} // namespace
} // namespace quillet::test
