/*
 * Drives VideoEditorPageState against the fixture's scripted status service, recorded caption
 * sends and test database. Most tests follow the screen's order: restore stored state with
 * loadEditorState, then await the caption fetch from initializeCaptions. The tests then inspect
 * the shown captions, the state record under the video's key, the JSON bodies sent to the service
 * and the log output. Table-driven tests give each case its own key, so records and scripted
 * answers from one case never reach another. Timing-sensitive checks use delayed answers and save
 * delays so that edits, switches or closes land while work is still pending.
 */
#include "editor_fixture.h"

#include "core/utils/caption_segmentation.h"

#include <QCryptographicHash>
#include <QTest>

#include <cmath>
#include <limits>

namespace quillet::test {
namespace {

class EditorStateTest : public EditorTest
{
protected:
    // Builds a page state from the inputs and the fixture services only; nothing is loaded or
    // fetched until the test calls for it.
    std::unique_ptr<VideoEditorPageState> open(VideoEditorInputs inputs)
    {
        return std::make_unique<VideoEditorPageState>(std::move(inputs), services());
    }

    // Opens as the screen does, without the player: stored state first, then the fetch.
    std::unique_ptr<VideoEditorPageState> openAndFetch(const QString &key)
    {
        auto state = open(keyed(key));
        state->loadEditorState();
        awaitTask(state->initializeCaptions());
        return state;
    }

    // Word i spans [0.5i, 0.5i+0.5], so the six words cover 0 to 3 s without gaps; for example
    // "w1" spans [0, 0.5] and "w6" spans [2.5, 3].
    static Json sixWords(const char *prefix)
    {
        Json out = Json::array();
        for (int i = 0; i < 6; ++i)
            out.push_back(Json{{"text", std::string(prefix) + std::to_string(i + 1)}, {"start", 0.5 * i}, {"end", 0.5 * i + 0.5}});
        return out;
    }
    // Rebuilds segments directly from a record's caption JSON, so checks see exactly what was
    // stored, without the page state's merge.
    static QList<CaptionSegment> decodeStored(const QString &text)
    {
        QList<CaptionSegment> segments;
        for (const Json &item : json::parse(text))
            segments.append(CaptionSegment::fromJson(item));
        return segments;
    }
    // Wraps a word list as one sentence spanning the first word's start to the last word's end,
    // the shape the sentenced fields take.
    static Json asSentence(const Json &words)
    {
        return Json::array({Json{{"start", words.front()["start"]}, {"end", words.back()["end"]}, {"words", words}}});
    }
};

TEST_F(EditorStateTest, MainRoadRestoresEditsHiddenCaptionsWordsPerSegmentAndPositionOnReopen)
{
    const QString key = QStringLiteral("trk-1");
    // All three sources are present; the shown list must come from captionsSentenced, whose words
    // carry the "c" prefix.
    answerStatus(key, Json{{"generatedCaption", sixWords("w")},
                           {"generatedCaptionSentenced", asSentence(sixWords("g"))},
                           {"captionsSentenced", asSentence(sixWords("c"))}});
    // Save answers are delayed, so an edit made while a send is in flight has to wait behind it.
    recordSaves(std::chrono::milliseconds(150));

    auto first = openAndFetch(key);
    // Six words at 3 per segment give two captions: "c1 c2 c3" and "c4 c5 c6".
    EXPECT_EQ(texts(first->captionSegments()), QStringList({"c1 c2 c3", "c4 c5 c6"})) << "corrected sentences come first";
    EXPECT_TRUE(output().contains(
        "[VideoEditor._applyWordsPerSegmentToCaptions] Created 2 segments from 6 words (3 per segment, original=true)\n"));
    EXPECT_FALSE(first->isLoadingCaptions());

    // At 2 per segment the list becomes "c1 c2", "c3 c4", "c5 c6". Caption 1 is then edited to
    // "edited" and caption 0 to "first", caption 2 is hidden, and position and style are changed.
    first->updateWordsPerSegment(2);
    first->updateCaptionSegment(1, QStringLiteral("edited"));
    first->updateCaptionSegment(0, QStringLiteral("first"));
    first->toggleSegmentVisibility(2);
    first->onVerticalPositionChanged(0.8);
    // In order, the arguments are text colour, background colour, active word colour, font size
    // and font family.
    first->onStylingChanged(0xFFFFFF00, 0x00000000, 0xFFFF0000, 72, QStringLiteral("Vazirmatn"));
    // Waits for every queued caption send before closing, so saves() is complete when checked
    // below.
    ASSERT_TRUE(waitUntil(first->captionSendsIdle()));
    first.reset(); // closed

    ASSERT_EQ(storedStates(key).size(), 1u) << "one state record per key";
    auto second = openAndFetch(key);
    EXPECT_EQ(second->wordsPerSegment(), 2);
    // The second fetch returns the same "c" words, and the saved edits are laid over them:
    // "first", "edited", and the untouched "c5 c6".
    EXPECT_EQ(texts(second->captionSegments()), QStringList({"first", "edited", "c5 c6"}));
    EXPECT_EQ(second->hiddenSegmentIndices(), QList<int>({2}));
    EXPECT_EQ(second->style().verticalPosition, 0.8);
    EXPECT_EQ(second->style().textColor, 0xFFFFFF00u);
    EXPECT_EQ(second->style().backgroundColor, 0x00000000u);
    EXPECT_EQ(second->style().activeWordColor, std::optional<QRgb>(0xFFFF0000));
    EXPECT_EQ(second->style().fontSize, 72);
    EXPECT_EQ(second->style().fontFamily, QStringLiteral("Vazirmatn"));
    EXPECT_EQ(storedStates(key).size(), 1u);

    // Both edits reached the service, the older list first.
    const std::vector<Json> bodies = saves();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0]["trackingKey"], "trk-1");
    EXPECT_EQ(bodies[0]["correctedSentences"][0]["words"][0]["text"], "c1 c2");
    EXPECT_EQ(bodies[0]["correctedSentences"][1]["words"][0]["text"], "edited");
    EXPECT_EQ(bodies[1]["correctedSentences"][0]["words"][0]["text"], "first");
    // The first send came from editing caption 1, when caption 0 still read "c1 c2". The "first"
    // edit waited behind it and went out second. Neither the grouping pick nor the hide or style
    // changes sent anything, and an original-caption send carries no translated field.
    EXPECT_FALSE(bodies[1].contains("translatedCaption"));
}

TEST_F(EditorStateTest, LoadingClampsAndRemapsStoredValues)
{
    struct Case
    {
        double fontSize;
        QString family;
        double position;
        qint64 wordsPerSegment;
        std::optional<qint64> activeColor;
        double expectedSize;
        QString expectedFamily;
        double expectedPosition;
        int expectedWords;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Font sizes are clamped into [40, 250] (300 → 250, 10 → 40). "IRANSans", "Estedad" and an
    // empty family become "Kalameh", while the custom family is kept. Positions are clamped into
    // [0, 1], and NaN becomes 0.5. A words-per-segment value of 0 or -4 becomes 3, while 5 and 1
    // are kept.
    const std::vector<Case> cases = {
        {300, "IRANSans", 0.5, 0, std::nullopt, 250, "Kalameh", 0.5, 3},
        {10, "Estedad", 1.7, -4, 0xFF00FF00, 40, "Kalameh", 1.0, 3},
        {60, "", -0.2, 5, std::nullopt, 60, "Kalameh", 0.0, 5},
        {120, "Custom_MyFont_1700000000000", nan, 1, std::nullopt, 120, "Custom_MyFont_1700000000000", 0.5, 1},
    };
    // Six captions of one word, so that the stored hidden ones name captions of the list.
    Json six = Json::array();
    for (int i = 0; i < 6; ++i)
        six.push_back(CaptionSegment(QStringLiteral("w%1").arg(i), i, i + 1.0).toJson());
    int n = 0;
    for (const Case &c : cases) {
        const QString key = QStringLiteral("k%1").arg(n++);
        // Both colours and the hidden list "[2,5]" are the same in every case; only the clamped
        // fields vary.
        VideoEditorStateModel record(key, 0xFF112233, 0x80445566, c.fontSize, c.family, c.position,
                                     c.wordsPerSegment, QStringLiteral("[2,5]"), json::dumpString(six), std::nullopt,
                                     std::nullopt, c.activeColor);
        m_database.box<VideoEditorStateModel>().put(record);
        auto state = open(keyed(key));
        state->loadEditorState();
        const std::string label = c.family.toStdString() + " " + std::to_string(c.fontSize);
        EXPECT_EQ(state->style().fontSize, c.expectedSize) << label;
        EXPECT_EQ(state->style().fontFamily, c.expectedFamily) << label;
        EXPECT_EQ(state->style().verticalPosition, c.expectedPosition) << label;
        EXPECT_EQ(state->wordsPerSegment(), c.expectedWords) << label;
        EXPECT_EQ(state->style().textColor, 0xFF112233u) << label;
        EXPECT_EQ(state->style().backgroundColor, 0x80445566u) << label;
        EXPECT_EQ(state->style().activeWordColor, c.activeColor ? std::optional<QRgb>(QRgb(*c.activeColor)) : std::nullopt)
            << label;
        // The stored hidden indices 2 and 5 survive because the six stored captions give them
        // captions to name.
        EXPECT_EQ(state->hiddenSegmentIndices(), QList<int>({2, 5})) << label;
    }
}

TEST_F(EditorStateTest, StyleStepsShowAtOnceAndAreStoredOnceAfterTheDelayAndOnClose)
{
    VideoEditorServices s = services();
    // A 40 ms save delay makes the writes observable as deferred.
    s.saveDelay = std::chrono::milliseconds(40);
    const QString saved = QStringLiteral("[VideoEditor._saveEditorState] Saved editor state for video: k\n");
    auto state = std::make_unique<VideoEditorPageState>(keyed(QStringLiteral("k")), s);
    int shown = 0;
    QObject::connect(state.get(), &VideoEditorPageState::styleChanged, [&] { ++shown; });
    // Thirty font steps (61 to 90) plus one position change give the 31 styleChanged emissions
    // counted below.
    for (int size = 61; size <= 90; ++size)
        state->onStylingChanged(0xFFFFFFFF, 0x99000000, std::nullopt, size, QStringLiteral("Kalameh"));
    state->onVerticalPositionChanged(0.3);
    EXPECT_EQ(shown, 31) << "every step reaches the views";
    EXPECT_EQ(state->style().fontSize, 90);
    EXPECT_TRUE(storedStates(QStringLiteral("k")).empty()) << "no write per step";

    ASSERT_TRUE(waitUntil([&] { return !storedStates(QStringLiteral("k")).empty(); }));
    EXPECT_EQ(storedStates(QStringLiteral("k")).at(0).fontSize, 90);
    EXPECT_EQ(storedStates(QStringLiteral("k")).at(0).verticalPosition, 0.3);
    // One save log line for all 31 steps shows that they were coalesced into a single write.
    EXPECT_EQ(output().count(saved), 1);

    // Closed in the middle of a drag: the last step is stored all the same.
    state->onStylingChanged(0xFFFFFFFF, 0x99000000, std::nullopt, 120, QStringLiteral("Kalameh"));
    state->onVerticalPositionChanged(0.6);
    // Destroying the state writes the pending step synchronously: the record is read right after
    // with no wait, and a second log line appears.
    state.reset();
    EXPECT_EQ(storedStates(QStringLiteral("k")).at(0).fontSize, 120);
    EXPECT_EQ(storedStates(QStringLiteral("k")).at(0).verticalPosition, 0.6);
    EXPECT_EQ(output().count(saved), 2);
}

TEST_F(EditorStateTest, CaptionsDecodedOffTheThreadAreShownUnlessNewerOnesCameFirst)
{
    Json list = Json::array();
    for (const char *text : {"stored one", "stored two"})
        list.push_back(CaptionSegment(QString::fromUtf8(text), 0, 1, {}).toJson());
    storeState(QStringLiteral("k"), json::dumpString(list));
    const QString loaded = QStringLiteral("[VideoEditor._loadEditorState] Editor state loaded successfully\n");

    auto state = std::make_unique<VideoEditorPageState>(keyed(QStringLiteral("k")), services());
    // The stored list is decoded off the calling thread, so completion is detected by the load log
    // line instead of being checked at once.
    state->loadEditorState(true);
    ASSERT_TRUE(waitUntil([&] { return output().count(loaded) == 1; }));
    EXPECT_EQ(texts(state->captionSegments()), QStringList({"stored one", "stored two"}));

    // Captions set while the list is still being decoded are newer: they stay.
    auto raced = std::make_unique<VideoEditorPageState>(keyed(QStringLiteral("k")), services());
    raced->loadEditorState(true);
    TranslateSrtData translation;
    translation.translatedLanguage = QStringLiteral("English");
    translation.translatedCaption = Json::array({sentence({{"hello", 0, 0.5}, {"there", 0.5, 1}})});
    // The translation is applied before the decode returns, so the decoded list arrives later and
    // must not replace it.
    raced->applyTranslationResult(translation, QStringLiteral("en"));
    ASSERT_TRUE(waitUntil([&] { return output().count(loaded) == 2; }));
    EXPECT_EQ(texts(raced->captionSegments()), QStringList({"hello there"}));
    // The record still holds "stored two", so showing a translation that has no original does not
    // overwrite the stored captions.
    EXPECT_TRUE(storedStates(QStringLiteral("k")).at(0).captionSegmentsJson.contains(QStringLiteral("stored two")))
        << "the stored list is kept while a translation without its original is shown";
}

TEST_F(EditorStateTest, StateKeysFollowTrackingKeyThenVideoPathThenUnknown)
{
    VideoEditorInputs none;
    // Without a tracking key or a video URL, the key falls back to "unknown_video".
    EXPECT_EQ(open(none)->videoIdentifierForState(), QStringLiteral("unknown_video"));
    VideoEditorInputs emptyKey = keyed(QString(), QStringLiteral("/videos/a.mp4"));
    // An empty tracking key with a path gives the hex MD5 of the path.
    EXPECT_EQ(open(emptyKey)->videoIdentifierForState(),
              QString::fromLatin1(QCryptographicHash::hash("/videos/a.mp4", QCryptographicHash::Md5).toHex()));
    // A non-empty tracking key wins over the path.
    EXPECT_EQ(open(keyed(QStringLiteral("k9"), QStringLiteral("/videos/a.mp4")))->videoIdentifierForState(),
              QStringLiteral("k9"));

    // Two editors without key or video share the one record.
    auto a = open(none);
    // Editor b reads a's position right after the change, so with these services the write has
    // already finished by then.
    a->onVerticalPositionChanged(0.25);
    auto b = open(none);
    b->loadEditorState();
    EXPECT_EQ(b->style().verticalPosition, 0.25);
    EXPECT_EQ(storedStates(QStringLiteral("unknown_video")).size(), 1u);
}

TEST_F(EditorStateTest, UnreadableStoredListsKeepWhatWasRestoredBeforeThem)
{
    // The caption list has a string where a number belongs, and the hidden list contains "x"; each
    // fails to parse and is logged on its own.
    storeState(QStringLiteral("k"), QStringLiteral("[{\"text\":\"a\",\"start\":\"zero\"}]"), QStringLiteral("[1,\"x\",3]"));
    VideoEditorStateModel record = storedStates(QStringLiteral("k")).front();
    // A font size of 90 shows that fields restored before the failing lists are kept.
    record.fontSize = 90;
    m_database.box<VideoEditorStateModel>().put(record);

    auto state = open(keyed(QStringLiteral("k")));
    state->loadEditorState();
    // Indices 1 and 3 could be read, but none are kept because they would refer to captions that
    // were never loaded.
    EXPECT_TRUE(state->hiddenSegmentIndices().isEmpty()) << "they name no caption of a list that cannot be read";
    EXPECT_TRUE(state->captionSegments().isEmpty());
    EXPECT_EQ(state->style().fontSize, 90) << "the style restored before the bad list stays";
    EXPECT_TRUE(output().contains("[VideoEditor._loadEditorState] Error parsing hidden segment indices: "));
    EXPECT_TRUE(output().contains("[VideoEditor._loadEditorState] Error parsing caption segments: "));
    EXPECT_TRUE(output().contains("[VideoEditor._loadEditorState] Editor state loaded successfully"));

    // A closed store is logged and leaves the defaults.
    DatabaseService closed;
    VideoEditorServices withClosed = services();
    withClosed.projects = std::make_shared<ProjectRepositoryImpl>(closed);
    VideoEditorPageState orphan(keyed(QStringLiteral("k")), withClosed);
    orphan.loadEditorState();
    orphan.saveEditorState();
    EXPECT_EQ(orphan.style().fontSize, 60);
    EXPECT_TRUE(output().contains("[VideoEditor._loadEditorState] Error loading editor state: Database not initialized."));
    EXPECT_TRUE(output().contains("[VideoEditor._saveEditorState] Error saving editor state: Database not initialized."));
}

TEST_F(EditorStateTest, SavedEditsAreLaidOverFreshCaptionsWhateverTheirTimes)
{
    // Fresh: four captions of one word each, 1 s apart (a pause splits them).
    Json fresh = Json::array();
    // The fresh captions f0 to f3 span [0,1], [2,3], [4,5] and [6,7].
    for (int i = 0; i < 4; ++i) {
        const Json w{{"text", "f" + std::to_string(i)}, {"start", i * 2.0}, {"end", i * 2.0 + 1.0}};
        fresh.push_back(Json{{"start", i * 2.0}, {"end", i * 2.0 + 1.0}, {"words", Json::array({w})}});
    }
    answerStatus(QStringLiteral("k"), Json{{"generatedCaptionSentenced", fresh}});

    // Saved starts of 0.05, 2.1 and 3.95 sit near f0 (0), f1 (2) and f2 (4), so each is matched to
    // that fresh caption despite the different times.
    Json saved = Json::array({
        CaptionSegment(QStringLiteral("near"), 0.05, 1.0).toJson(),                          // stored without words
        CaptionSegment(QStringLiteral("exactly"), 2.1, 3.0).toJson(),                       // 0.1 away from f1: still its edit
        CaptionSegment(QStringLiteral("own words"), 3.95, 5.0,
                       {{QStringLiteral("own"), 4.0, 4.4}, {QStringLiteral("words"), 4.4, 5.0}}).toJson(), // its words kept
    });
    // Only three captions are stored, so hidden index 3 names none of them and is dropped, while 0
    // stays hidden.
    storeState(QStringLiteral("k"), json::dumpString(saved), QStringLiteral("[3,0]"));

    auto state = open(keyed(QStringLiteral("k")));
    awaitTask(state->initializeCaptions()); // no load: the stored hidden set arrives by the merge
    const QList<CaptionSegment> &segments = state->captionSegments();
    ASSERT_EQ(segments.size(), 4);
    // f3 has no saved counterpart, so it follows the three saved captions unchanged.
    EXPECT_EQ(texts(segments), QStringList({"near", "exactly", "own words", "f3"})) << "fresh words past the saved ones follow";
    EXPECT_EQ(segments[0].start(), 0.05);
    EXPECT_TRUE(segments[0].words().isEmpty()) << "kept as stored";
    EXPECT_EQ(segments[2].start(), 3.95) << "the saved span stays";
    EXPECT_EQ(segments[2].words()[1].text, QStringLiteral("words"));
    EXPECT_EQ(state->hiddenSegmentIndices(), QList<int>({0})) << "3 named no stored caption: f3, added by the service, shows";
    EXPECT_TRUE(output().contains("[VideoEditor._mergeSavedCaptionEdits] Merged saved caption edits with fetched segments"));
    // After the merge, the original list matches the shown one, so a later switch back to the
    // original shows the merged edits.
    EXPECT_EQ(texts(state->originalSegments()), texts(segments));
}

TEST_F(EditorStateTest, SavedCaptionsOfAnotherGroupingNeverRepeatOrLoseAWord)
{
    // Six words o1..o6; o3 is short, so an edge 0.05 s away from o2's end is o3's end.
    const QList<TimedCaptionWord> source = {{QStringLiteral("o1"), 0.0, 0.5}, {QStringLiteral("o2"), 0.5, 1.0},
                                            {QStringLiteral("o3"), 1.0, 1.05}, {QStringLiteral("o4"), 1.05, 1.5},
                                            {QStringLiteral("o5"), 1.5, 2.0}, {QStringLiteral("o6"), 2.0, 2.5}};
    Json sourceWords = Json::array();
    for (const TimedCaptionWord &w : source)
        sourceWords.push_back(w.toJson());
    // Groups the six words n at a time: by 2 gives "o1 o2", "o3 o4", "o5 o6"; by 3 gives "o1 o2
    // o3", "o4 o5 o6".
    const auto grouped = [&](int perSegment) { return CaptionSegmentation::buildSegments(source, perSegment); };
    // Replaces one caption with an edited copy that reads the new text.
    const auto edited = [](QList<CaptionSegment> segments, int index, const char *text) {
        segments[index] = segments[index].withEditedText(QString::fromUtf8(text));
        return segments;
    };
    struct Case
    {
        const char *name;
        QList<CaptionSegment> saved;
        int wordsPerSegment;
        QStringList expected;
    };
    // Each case stores the saved captions with a words-per-segment value and fetches the same six
    // words. An unedited list saved by 3 shows as saved, even when the stored value is 2. A list
    // saved by 2 with caption 0 edited to "x y" and opened by 3 keeps "x y" for o1 o2, then "o3
    // o4", "o5 o6". The expected lists never repeat or drop a word.
    const std::vector<Case> cases = {
        {"same grouping keeps the edits", edited(edited(grouped(2), 0, "x"), 2, "y z"), 2, {"x", "o3 o4", "y z"}},
        {"saved by 3, opened by 2", grouped(3), 2, {"o1 o2 o3", "o4 o5 o6"}},
        {"edited by 3, opened by 2", edited(grouped(3), 0, "x y"), 2, {"x y", "o4 o5 o6"}},
        {"saved by 2, opened by 3", edited(grouped(2), 0, "x y"), 3, {"x y", "o3 o4", "o5 o6"}},
        {"saved by 1, opened by 2", edited(grouped(1), 1, "x"), 2, {"o1", "x", "o3", "o4", "o5", "o6"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString key = QStringLiteral("k%1").arg(n++);
        answerStatus(key, Json{{"generatedCaption", sourceWords}});
        Json saved = Json::array();
        for (const CaptionSegment &segment : c.saved)
            saved.push_back(segment.toJson());
        VideoEditorStateModel record = storeState(key, json::dumpString(saved));
        record.wordsPerSegment = c.wordsPerSegment;
        m_database.box<VideoEditorStateModel>().put(record);

        auto state = openAndFetch(key);
        EXPECT_EQ(texts(state->captionSegments()), c.expected) << c.name;
        // What a later edit sends is what is shown: every word once.
        recordSaves();
        // Re-saving caption 1 with its own text triggers a send, whose sentence texts must equal
        // the shown list.
        state->updateCaptionSegment(1, state->captionSegments()[1].text());
        ASSERT_TRUE(waitUntil(state->captionSendsIdle()));
        QStringList sent;
        const Json body = saves().back();
        for (const Json &sentence : body["correctedSentences"])
            sent << QString::fromStdString(sentence["words"][0]["text"].get<std::string>());
        EXPECT_EQ(sent, c.expected) << c.name;
    }
}

TEST_F(EditorStateTest, TheStoredCaptionsFollowTheStoredWordsPerSegment)
{
    const Json original = Json::array({sentence({{"o1", 0, 0.5}, {"o2", 0.5, 1}, {"o3", 1, 1.5}, {"o4", 1.5, 2}})});
    const Json translation = Json::array({sentence({{"t1", 0, 1}, {"t2", 1, 2}})});
    answerStatus(QStringLiteral("k"), Json{{"captionsSentenced", original}, {"translatedCaption", translation},
                                           {"translatedLanguage", "Spanish"}});
    auto state = openAndFetch(QStringLiteral("k"));
    const auto stored = [&] {
        const VideoEditorStateModel record = storedStates(QStringLiteral("k")).at(0);
        return std::make_pair(record.wordsPerSegment, texts(decodeStored(record.captionSegmentsJson)));
    };
    using Stored = std::pair<qint64, QStringList>;

    // Picking 2 then switching to the translation stores the original regrouped by 2, not the
    // translated words.
    state->updateWordsPerSegment(2);
    state->switchToTranslatedCaptions();
    EXPECT_EQ(stored(), Stored(2, {"o1 o2", "o3 o4"})) << "a pick, then the translation";
    // A pick made while the translation is shown still regroups the stored original, here into
    // four single-word captions.
    state->updateWordsPerSegment(1);
    EXPECT_EQ(stored(), Stored(1, {"o1", "o2", "o3", "o4"})) << "a pick while the translation shows";
    state->switchToOriginalCaptions();
    EXPECT_EQ(texts(state->captionSegments()), QStringList({"o1", "o2", "o3", "o4"}));

    // A pick while the captions load regroups the captions restored from the store.
    answerStatus(QStringLiteral("k"), Json{{"captionsSentenced", original}}, std::chrono::milliseconds(200));
    state = open(keyed(QStringLiteral("k")));
    state->loadEditorState();
    auto fetching = state->initializeCaptions();
    // The four stored single-word captions are regrouped by 3 into "o1 o2 o3" and "o4". The fetch
    // ends with the same grouping, so the pick is not lost.
    state->updateWordsPerSegment(3);
    EXPECT_EQ(texts(state->captionSegments()), QStringList({"o1 o2 o3", "o4"}));
    EXPECT_EQ(stored(), Stored(3, {"o1 o2 o3", "o4"}));
    awaitTask(std::move(fetching));
    EXPECT_EQ(texts(state->captionSegments()), QStringList({"o1 o2 o3", "o4"}));
}

TEST_F(EditorStateTest, CaptionSourcesFollowTheirOrder)
{
    struct Case
    {
        const char *name;
        Json data;
        QStringList expected;
    };
    const Json generated = Json::array({sentence({{"g1", 0, 0.5}, {"g2", 0.5, 1}})});
    const Json wordCaptions = words({{"w1", 0, 0.5}, {"w2", 0.5, 1}});
    const Json translation = Json::array({sentence({{"t1", 0, 0.5}, {"t2", 0.5, 1}})});
    // Generated sentences beat word captions. An empty captionsSentenced array falls through to
    // the words. A translation alongside word captions is not shown first.
    const std::vector<Case> cases = {
        {"generated sentences over words", Json{{"generatedCaptionSentenced", generated}, {"generatedCaption", wordCaptions}},
         {"g1 g2"}},
        {"words only", Json{{"generatedCaption", wordCaptions}, {"captionsSentenced", Json::array()}}, {"w1 w2"}},
        {"words with a translation", Json{{"generatedCaption", wordCaptions}, {"translatedCaption", translation},
                                          {"translatedLanguage", "Spanish"}}, {"w1 w2"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString key = QStringLiteral("k%1").arg(n++);
        answerStatus(key, c.data);
        auto state = open(keyed(key));
        awaitTask(state->initializeCaptions());
        EXPECT_EQ(texts(state->captionSegments()), c.expected) << c.name;
        EXPECT_FALSE(state->isLoadingCaptions()) << c.name;
    }

    // The stored translation of the last case is taken over, with its code, but not shown.
    answerStatus(QStringLiteral("k"), cases[2].data);
    auto state = open(keyed(QStringLiteral("k")));
    awaitTask(state->initializeCaptions());
    EXPECT_TRUE(state->showingOriginal());
    // The language name "Spanish" is kept as the code "es".
    EXPECT_EQ(state->translatedLanguageCode(), std::optional<QString>(QStringLiteral("es")));
    // A translation is never built from word captions: switching shows the translation's own words.
    state->switchToTranslatedCaptions();
    EXPECT_EQ(texts(state->captionSegments()), QStringList({"t1 t2"}));
    state->switchToOriginalCaptions();
    EXPECT_EQ(texts(state->captionSegments()), QStringList({"w1 w2"}));
}

TEST_F(EditorStateTest, FetchEndingsKeepOrDropRestoredCaptions)
{
    const QString restored = json::dumpString(Json::array({CaptionSegment(QStringLiteral("kept"), 0, 1).toJson()}));
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> script;
        QStringList expected;
    };
    // All three cases restore one caption, "kept". An answer whose only source is an empty word
    // list clears the list. A 500 answer, or sentences with no words, leave the restored caption
    // in place.
    const std::vector<Case> cases = {
        {"no version has captions",
         [&](const QString &k) { answerStatus(k, Json{{"generatedCaption", Json::array()}}); }, {}},
        {"an error answer",
         [&](const QString &k) {
             m_service.setReply("GET", kStatusPrefix + k.toStdString(), FakeReply::json(500, Json{{"message", "boom"}}));
         },
         {"kept"}},
        {"a source without usable words",
         [&](const QString &k) {
             answerStatus(k, Json{{"generatedCaptionSentenced", Json::array({Json{{"words", Json::array()}}})}});
         },
         {"kept"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString key = QStringLiteral("k%1").arg(n++);
        storeState(key, restored);
        c.script(key);
        auto state = open(keyed(key));
        state->loadEditorState();
        QList<bool> loading;
        QObject::connect(state.get(), &VideoEditorPageState::loadingCaptionsChanged, [&](bool value) { loading << value; });
        awaitTask(state->initializeCaptions());
        EXPECT_EQ(texts(state->captionSegments()), c.expected) << c.name;
        // loadingCaptionsChanged fires true, then false, even when the fetch fails.
        EXPECT_EQ(loading, QList<bool>({true, false})) << c.name << ": the loading state always ends";

        // A later change never saves an empty list over the stored captions.
        state->toggleSegmentVisibility(0);
        const auto stored = storedStates(key);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].captionSegmentsJson, restored) << c.name;
        EXPECT_EQ(stored[0].hiddenSegmentIndicesJson, QStringLiteral("[0]")) << c.name;
    }
}

TEST_F(EditorStateTest, EditsHidingAndWordsPerSegment)
{
    // Five words a to e, each 0.2 s long, in one generated sentence.
    answerStatus(QStringLiteral("k"),
                 Json{{"generatedCaptionSentenced", Json::array({sentence({{"a", 0, 0.2}, {"b", 0.2, 0.4}, {"c", 0.4, 0.6},
                                                                           {"d", 0.6, 0.8}, {"e", 0.8, 1.0}})})}});
    recordSaves();
    auto state = open(keyed(QStringLiteral("k")));
    awaitTask(state->initializeCaptions());

    state->updateWordsPerSegment(2);
    EXPECT_EQ(texts(state->captionSegments()), QStringList({"a b", "c d", "e"}));
    // A value of 0 is rejected and the grouping stays at 2.
    state->updateWordsPerSegment(0);
    EXPECT_EQ(state->wordsPerSegment(), 2);

    // Blank text is trimmed to empty and its words are dropped, but the caption keeps the span of
    // "c d": 0.4 to 0.8.
    state->updateCaptionSegment(1, QStringLiteral("   "));
    const CaptionSegment &blank = state->captionSegments()[1];
    EXPECT_EQ(blank.text(), QString());
    EXPECT_TRUE(blank.words().isEmpty());
    EXPECT_EQ(blank.start(), 0.4);
    EXPECT_EQ(blank.end(), 0.8);
    // Index 3 is past the three captions, so the edit changes nothing.
    state->updateCaptionSegment(3, QStringLiteral("out of range"));
    EXPECT_EQ(state->captionSegments().size(), 3);

    int saved = 0;
    const int before = int(output().count("[VideoEditor._saveEditorState] Saved editor state for video: k"));
    // Toggling index 7, which no caption has, twice leaves the hidden set empty. Each toggle still
    // writes once, giving two log lines.
    state->toggleSegmentVisibility(7);
    state->toggleSegmentVisibility(7);
    saved = int(output().count("[VideoEditor._saveEditorState] Saved editor state for video: k")) - before;
    EXPECT_TRUE(state->hiddenSegmentIndices().isEmpty());
    EXPECT_EQ(saved, 2);
    ASSERT_TRUE(waitUntil(state->captionSendsIdle()));
    // Only the blank edit was sent; the out-of-range edit, the grouping picks and the toggles sent
    // nothing.
    EXPECT_EQ(saves().size(), 1u);
}

TEST_F(EditorStateTest, EditsWithoutAKeyStayLocal)
{
    recordSaves();
    VideoEditorInputs inputs;
    inputs.videoUrl = QStringLiteral("/nowhere/video.mp4");
    // With no tracking key, the record is keyed by the identifier derived from the local URL.
    storeState(VideoEditorPageState::videoIdentifier(*inputs.videoUrl),
               json::dumpString(Json::array({CaptionSegment(QStringLiteral("one"), 0, 1).toJson()})));
    auto state = open(inputs);
    state->loadEditorState();
    awaitTask(state->initializeCaptions());
    EXPECT_TRUE(output().contains("[VideoEditor._initializeCaptions] WARNING: trackingKey not provided and videoUrl is local file: /nowhere/video.mp4"));
    // The edit is stored locally, which is why a fresh editor reopening the same URL reads "two".
    state->updateCaptionSegment(0, QStringLiteral("two"));
    auto reopened = open(inputs);
    reopened->loadEditorState();
    EXPECT_EQ(texts(reopened->captionSegments()), QStringList({"two"}));
    QTest::qWait(50); // shows that nothing is sent: a short window catches a send started at once
    EXPECT_TRUE(saves().empty());
}

TEST_F(EditorStateTest, AVideoWithoutAKeyIsWarnedAboutUnlessItIsANetworkAddress)
{
    const QString warning = QStringLiteral("[VideoEditor._initializeCaptions] WARNING: trackingKey not provided and videoUrl is local file: ");
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("/nowhere/video.mp4"), true},
        {QStringLiteral("http_clips/a.mp4"), true},
        {QStringLiteral("http://"), true},
        {QStringLiteral("https://cdn.example/v.mp4"), false},
        {QStringLiteral("HTTPS://cdn.example/v.mp4"), false},
    };
    for (const auto &[video, warned] : cases) {
        VideoEditorInputs inputs;
        inputs.videoUrl = video;
        awaitTask(open(inputs)->initializeCaptions());
        EXPECT_EQ(output().contains(warning + video + QLatin1Char('\n')), warned) << video.toStdString();
    }
}

TEST_F(EditorStateTest, TranslationEditsAndSavesKeepTheVersionsApart)
{
    const Json original = Json::array({sentence({{"o1", 0, 0.5}, {"o2", 0.5, 1}})});
    const Json translation = Json::array({sentence({{"t1", 0, 0.5}, {"t2", 0.5, 1}})});
    answerStatus(QStringLiteral("k"), Json{{"captionsSentenced", original}, {"translatedCaption", translation},
                                           {"translatedLanguage", "Spanish"}});
    recordSaves();
    auto state = open(keyed(QStringLiteral("k")));
    state->loadEditorState();
    awaitTask(state->initializeCaptions());
    state->switchToTranslatedCaptions();
    ASSERT_EQ(texts(state->captionSegments()), QStringList({"t1 t2"}));

    // Editing the shown translation sends translatedCaption with translatedLanguage and leaves out
    // correctedSentences.
    state->updateCaptionSegment(0, QStringLiteral("traducido"));
    ASSERT_TRUE(waitUntil(state->captionSendsIdle()));
    const Json body = saves()[0];
    EXPECT_FALSE(body.contains("correctedSentences"));
    EXPECT_EQ(body["translatedLanguage"], "Spanish");
    EXPECT_EQ(body["translatedCaption"][0]["words"][0]["text"], "traducido");

    // The record holds the original while the translation is shown.
    const QString stored = storedStates(QStringLiteral("k"))[0].captionSegmentsJson;
    EXPECT_TRUE(stored.contains("o1 o2")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("traducido"));

    // Reopening starts on the original, unmixed.
    state.reset();
    auto reopened = open(keyed(QStringLiteral("k")));
    reopened->loadEditorState();
    // The restored list already shows the original before the fetch, and the fetch leaves it
    // unchanged.
    EXPECT_EQ(texts(reopened->captionSegments()), QStringList({"o1 o2"}));
    awaitTask(reopened->initializeCaptions());
    EXPECT_EQ(texts(reopened->captionSegments()), QStringList({"o1 o2"}));
    EXPECT_EQ(texts(reopened->originalSegments()), QStringList({"o1 o2"}));
}

TEST_F(EditorStateTest, SendsGoOneAtATimeWithTheLatestListWaiting)
{
    const Json original = Json::array({sentence({{"o1", 0, 0.5}, {"o2", 0.5, 1}})});
    const Json translation = Json::array({sentence({{"t1", 0, 0.5}, {"t2", 0.5, 1}})});
    answerStatus(QStringLiteral("k"), Json{{"captionsSentenced", original}, {"translatedCaption", translation},
                                           {"translatedLanguage", "Spanish"}});
    recordSaves(std::chrono::milliseconds(300)); // the first answer is slow
    auto state = open(keyed(QStringLiteral("k")));
    awaitTask(state->initializeCaptions());

    state->updateCaptionSegment(0, QStringLiteral("one"));
    // The first send is now in flight and its answer takes 300 ms.
    ASSERT_TRUE(waitUntil([&] { return saves().size() == 1; }));
    state->updateCaptionSegment(0, QStringLiteral("two"));
    // "two" is queued behind the first send, then replaced by "three" before that send answers.
    state->updateCaptionSegment(0, QStringLiteral("three"));
    // Switching while the first send waits for its answer must not mix the versions.
    state->switchToTranslatedCaptions();
    state->updateCaptionSegment(0, QStringLiteral("uno"));
    ASSERT_TRUE(waitUntil(state->captionSendsIdle()));

    const std::vector<Json> bodies = saves();
    // The original list keeps "three" while the translation shows "uno". Switching back and forth
    // shows each version with its own edits.
    ASSERT_EQ(bodies.size(), 3u) << "the middle list was replaced by the newer one while waiting";
    EXPECT_EQ(bodies[0]["correctedSentences"][0]["words"][0]["text"], "one");
    EXPECT_EQ(bodies[1]["correctedSentences"][0]["words"][0]["text"], "three");
    EXPECT_EQ(bodies[2]["translatedCaption"][0]["words"][0]["text"], "uno");
    EXPECT_EQ(texts(state->originalSegments()), QStringList({"three"}));
    state->switchToOriginalCaptions();
    state->switchToTranslatedCaptions();
    EXPECT_EQ(texts(state->captionSegments()), QStringList({"uno"}));
    state->switchToOriginalCaptions();
    EXPECT_EQ(texts(state->captionSegments()), QStringList({"three"}));
}

TEST_F(EditorStateTest, ActiveCaptionFollowsContainmentThenToleranceAndSkipsHidden)
{
    struct Case
    {
        const char *name;
        QList<CaptionSegment> segments;
        QList<int> hidden;
        double t;
        std::optional<int> expected;
    };
    const auto seg = [](double start, double end) { return CaptionSegment(QStringLiteral("x"), start, end); };
    // Ends are exclusive: at 2.0, the caption starting at 2 wins. A time 0.1 s past the last end
    // still matches it, while 0.3 s does not. Where both captions are near, the nearer edge wins:
    // at 2.1, caption 0's end (0.1 away) beats caption 1's start (0.2 away). Hidden captions are
    // skipped, and ties go to the lower index.
    const std::vector<Case> cases = {
        {"end is exclusive", {seg(1, 2), seg(2, 3)}, {}, 2.0, 1},
        {"after the end by tolerance", {seg(1, 2), seg(2, 3)}, {}, 3.1, 1},
        {"beyond the tolerance", {seg(1, 2), seg(2, 3)}, {}, 3.3, std::nullopt},
        {"later start wins", {seg(1, 3), seg(2, 4)}, {}, 2.5, 1},
        {"nearer edge wins", {seg(1, 2), seg(2.3, 3)}, {}, 2.1, 0},
        {"first tolerance ran out", {seg(1, 2), seg(2.3, 3)}, {}, 2.25, 1},
        {"before the start", {seg(1, 2)}, {}, 0.85, 0},
        {"hidden sole container", {seg(1, 2), seg(2.1, 3)}, {0}, 1.5, std::nullopt},
        {"hidden container, near neighbour", {seg(1, 2), seg(2.1, 3)}, {0}, 1.95, 1},
        {"equal distance, lower index", {seg(1, 2), seg(1, 2)}, {}, 1.5, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString key = QStringLiteral("k%1").arg(n++);
        Json list = Json::array();
        for (const CaptionSegment &s : c.segments)
            list.push_back(s.toJson());
        Json hidden = Json::array();
        for (int h : c.hidden)
            hidden.push_back(h);
        storeState(key, json::dumpString(list), json::dumpString(hidden));
        auto state = open(keyed(key));
        state->loadEditorState();
        EXPECT_EQ(state->findActiveSegmentIndex(c.t), c.expected) << c.name;
        // The repeated call at the same time goes through the memo and must give the same answer.
        EXPECT_EQ(state->findActiveSegmentIndex(c.t), c.expected) << c.name << " (from the memo)";
    }

    // The memo never returns a caption hidden or edited since it was filled.
    storeState(QStringLiteral("memo"), json::dumpString(Json::array({seg(1, 2).toJson(), seg(2.05, 3).toJson()})));
    auto state = open(keyed(QStringLiteral("memo")));
    state->loadEditorState();
    ASSERT_EQ(state->findActiveSegmentIndex(1.99), 0);
    // After caption 0 is hidden, the lookup at 2.0 falls to caption 1, which starts 0.05 s later.
    state->toggleSegmentVisibility(0);
    EXPECT_EQ(state->findActiveSegmentIndex(2.0), 1);
    EXPECT_EQ(state->findActiveSegment(2.0)->start(), 2.05);
}

TEST_F(EditorStateTest, ClockAndScrollTargets)
{
    struct Case
    {
        double seconds;
        const char *text;
    };
    // Seconds are floored (59.999 gives "00:59"), minutes are never rolled into hours (3725 gives
    // "62:05"), and negative times show "00:00".
    for (const Case &c : std::vector<Case>{{0, "00:00"}, {59.999, "00:59"}, {60, "01:00"}, {3725, "62:05"},
                                           {6000.5, "100:00"}, {-3, "00:00"}}) {
        EXPECT_EQ(EditorPlayback::formatTime(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    }
    // Both targets fit index*192 + 16 - 600/2 + 90: index 0 gives -194 and index 5 gives 766.
    EXPECT_EQ(EditorPlayback::scrollTargetFor(0, 600), -194);
    EXPECT_EQ(EditorPlayback::scrollTargetFor(5, 600), 5 * 192 + 16 - 300 + 90);
}

TEST_F(EditorStateTest, ClosingDuringAFetchOrASendTouchesNothing)
{
    // The status answer is delayed by 200 ms, so the editor can be closed while the fetch is
    // pending.
    answerStatus(QStringLiteral("k"), Json{{"generatedCaption", words({{"a", 0, 1}})}}, std::chrono::milliseconds(200));
    auto state = open(keyed(QStringLiteral("k")));
    const qsizetype logMark = output().size();
    state->initializeCaptions();
    ASSERT_TRUE(state->isLoadingCaptions());
    // Closed while loading; the waits that follow check that the request was made and its answer
    // logged, with nothing else going wrong afterwards.
    state.reset();
    ASSERT_TRUE(waitUntil([&] { return m_service.count("GET", std::string(kStatusPrefix) + "k") == 1; }));
    // The answer arrives after the editor is gone (the client logs it), and what follows it runs.
    ASSERT_TRUE(waitUntil([&] { return answerLogged(logMark, "GET", std::string(kStatusPrefix) + "k"); }));
    QTest::qWait(50);

    m_service.clearScripts();
    answerStatus(QStringLiteral("k"), Json{{"generatedCaption", words({{"a", 0, 1}})}});
    recordSaves(std::chrono::milliseconds(200));
    auto editor = open(keyed(QStringLiteral("k")));
    awaitTask(editor->initializeCaptions());
    // "b" is sent at once, while "c" waits behind its 200 ms answer.
    editor->updateCaptionSegment(0, QStringLiteral("b"));
    editor->updateCaptionSegment(0, QStringLiteral("c"));
    // The idle check is taken before the reset, so it can be waited on after the editor is gone.
    const auto idle = editor->captionSendsIdle();
    editor.reset();
    // The closed editor's waiting edit still reaches the service.
    ASSERT_TRUE(waitUntil(idle));
    ASSERT_EQ(saves().size(), 2u);
    EXPECT_EQ(saves()[1]["correctedSentences"][0]["words"][0]["text"], "c");
    // No save error is logged even though the editor closed with a send still waiting.
    EXPECT_FALSE(output().contains("[VideoEditor._saveEditorState] Error"));
}

} // namespace
} // namespace quillet::test
