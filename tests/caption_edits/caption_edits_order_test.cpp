/*
 * Checks that caption edits, hidden captions and words-per-caption picks survive whichever of two
 * opening paths finishes first: decoding the stored caption list or laying the caption status
 * answer. Most tests store a list and open the editor through openWhileLoading. They act inside
 * its callback while the decode is held, then compare the editor's captions and hidden indices,
 * and often the stored record or a reopened editor. Order-sensitive tests run once per Arrival
 * value, each pass starting from freshly stored state. Two tests hold worker pools: one shows the
 * answer is still laid while the shared pool is busy, the other that actions taken while the
 * answer pool is held are kept.
 */
#include "caption_edits_fixture.h"

#include "core/utils/caption_segmentation.h"
#include "core/utils/log.h"
#include "core/utils/work_pools.h"

namespace quillet::test {
namespace {

// Which of the two opening paths ends first: the stored list's decoding or the status answer.
enum class Arrival { StoredListFirst, StatusAnswerFirst };

// Label for SCOPED_TRACE, so a failure names the order it ran in.
const char *nameOf(Arrival arrival)
{
    return arrival == Arrival::StoredListFirst ? "stored list first" : "status answer first";
}

// Tests loop over both values, so each check runs in both orders.
constexpr Arrival kArrivals[] = {Arrival::StoredListFirst, Arrival::StatusAnswerFirst};

// Words a to i, half a second each, spoken without a pause.
QList<TimedCaptionWord> nineWords()
{
    QList<TimedCaptionWord> words;
    // Word i runs from 0.5·i to 0.5·(i+1) seconds. Grouped by three, a b c covers 0–1.5, d e f
    // 1.5–3 and g h i 3–4.5, the spans the translation tests line their words up with.
    for (int i = 0; i < 9; ++i)
        words.append({QString(QChar(u'a' + i)), 0.5 * i, 0.5 * (i + 1)});
    return words;
}

class CaptionEditsOrderTest : public CaptionEditsTest
{
protected:
    void SetUp() override
    {
        CaptionEditsTest::SetUp();
        // Every test starts from a project whose generated caption is these nine words; tests
        // needing other words call setProject again.
        setProject(Json{{"generatedCaption", wordList(nineWords())}});
    }

    // Opens as the screen does, with during() run while the stored list is still decoding;
    // the stored list and the status answer then arrive in the given order.
    std::unique_ptr<VideoEditorPageState> openWhileLoading(Arrival arrival,
                                                           const std::function<void(VideoEditorPageState &)> &during)
    {
        auto editor = open();
        const QString loaded = QStringLiteral("[VideoEditor._loadEditorState] Editor state loaded successfully");
        // Counting the load message before opening means only a line raised by this open can end
        // the wait below, not one left by an earlier loop pass.
        const qsizetype before = output().count(loaded);
        {
            // While held lives the decode can't finish, so during() runs against an editor that
            // has not yet got its stored list.
            HeldWorkers held;
            editor->loadEditorState(true);
            during(*editor);
            // For StatusAnswerFirst the answer is awaited before held is released, so it reaches
            // the editor before the list does.
            if (arrival == Arrival::StatusAnswerFirst)
                awaitTask(editor->initializeCaptions());
        }
        // Leaving the scope lets the decode finish; only after its success message does
        // StoredListFirst send the status answer.
        EXPECT_TRUE(waitUntil([&] { return output().count(loaded) > before; }));
        if (arrival == Arrival::StoredListFirst)
            awaitTask(editor->initializeCaptions());
        return editor;
    }

    // Stores a b c | d X f | g h i, 3 words per caption, with the given captions hidden.
    void storeEditedList(const char *hidden)
    {
        // Three words to a caption gives a b c | d e f | g h i; replacing caption 1's text makes
        // its words d X f while the other captions stay as spoken.
        QList<CaptionSegment> captions = CaptionSegmentation::buildSegments(nineWords(), 3);
        captions[1] = captions.at(1).withEditedText(QStringLiteral("d X f"));
        Json list = Json::array();
        for (const CaptionSegment &caption : captions)
            list.push_back(caption.toJson());
        // Dropped first so each loop pass starts from this list alone, not what the previous order
        // stored.
        forgetStoredState();
        storeState(QString::fromLatin1(kKey), json::dumpString(list), QString::fromLatin1(hidden));
    }

    QString storedHidden()
    {
        const std::vector<VideoEditorStateModel> records = storedStates(QString::fromLatin1(kKey));
        // Empty when nothing is stored for kKey, so a comparison with an index list fails instead
        // of reading a missing record.
        return records.empty() ? QString() : records.front().hiddenSegmentIndicesJson;
    }

    // From now on the answer pool's workers are held as soon as a status answer has come, before
    // it is handed to them to be laid, until releaseAnswerPool().
    void holdAnswerPoolOnceAnswered()
    {
        // Replaces the log sink, so it must keep appending to m_output itself, or output() and the
        // load waits would stop seeing messages.
        Log::setSink([this](const QByteArray &text) {
            {
                std::lock_guard lock(m_outputMutex);
                m_output += QString::fromUtf8(text);
            }
            std::lock_guard lock(m_answerPoolMutex);
            // Holds the pool only on a status line seen while m_answerPool is empty; once
            // releaseAnswerPool resets it, the next status line holds it again.
            if (!m_answerPool && text.contains("[VideoEditor._fetchCaptions] Caption status:"))
                m_answerPool.emplace(AnswerWorkPool::instance());
        });
    }
    bool answerPoolHeld()
    {
        std::lock_guard lock(m_answerPoolMutex);
        return m_answerPool.has_value();
    }
    void releaseAnswerPool()
    {
        std::lock_guard lock(m_answerPoolMutex);
        m_answerPool.reset();
    }

private:
    // Guards m_answerPool, which both the log sink and the test body read and write.
    std::mutex m_answerPoolMutex;
    // Engaged while the answer pool is held; resetting it releases the pool.
    std::optional<HeldWorkers> m_answerPool;
};

TEST_F(CaptionEditsOrderTest, APickWhileTheStoredListDecodesGroupsItAndKeepsItsHiddenWordsInEitherOrder)
{
    // The nine words with e edited to X, regrouped two at a time. The hidden g h i becomes g h and
    // i, indices 3 and 4, kept out of any caption with a visible word.
    const QStringList expected = {"a b", "c d", "X f", "g h", "i"};
    for (const Arrival arrival : kArrivals) {
        SCOPED_TRACE(nameOf(arrival));
        storeEditedList("[2]"); // g h i
        auto editor = openWhileLoading(arrival, [](VideoEditorPageState &state) { state.updateWordsPerSegment(2); });
        EXPECT_EQ(editor->wordsPerSegment(), 2);
        EXPECT_EQ(texts(editor->captionSegments()), expected);
        EXPECT_EQ(editor->hiddenSegmentIndices(), QList<int>({3, 4}));
        EXPECT_EQ(texts(storedCaptions()), expected);
        EXPECT_EQ(storedHidden(), QStringLiteral("[3,4]"));
        close(editor);

        // Reopening must give the same grouping and hidden captions from what was stored, not just
        // from memory.
        editor = reopen();
        EXPECT_EQ(editor->wordsPerSegment(), 2);
        EXPECT_EQ(texts(editor->captionSegments()), expected) << "after reopening";
        EXPECT_EQ(editor->hiddenSegmentIndices(), QList<int>({3, 4})) << "after reopening";
        close(editor);
    }
}

TEST_F(CaptionEditsOrderTest, TenThousandCaptionsKeepTheirHiddenWordsThroughAPickInEitherOrder)
{
    constexpr int kWords = 10000;
    const QList<TimedCaptionWord> words = talk(kWords);
    setProject(Json{{"generatedCaption", wordList(words)}});
    // One word to a caption; every tenth caption from the 100th on hidden.
    Json list = Json::array();
    for (const CaptionSegment &caption : CaptionSegmentation::buildSegments(words, 1))
        list.push_back(caption.toJson());
    Json hidden = Json::array();
    QSet<QString> hiddenWords;
    // Indices 100, 110, … 9990 give 990 hidden one-word captions, remembered by word text for the
    // check below.
    for (int i = 100; i < kWords; i += 10) {
        hidden.push_back(i);
        hiddenWords.insert(words.at(i).text);
    }
    for (const Arrival arrival : kArrivals) {
        SCOPED_TRACE(nameOf(arrival));
        forgetStoredState();
        VideoEditorStateModel record = storeState(QString::fromLatin1(kKey), json::dumpString(list), json::dumpString(hidden));
        // The returned record is rewritten to one word per caption, so the stored grouping matches
        // the list built above.
        record.wordsPerSegment = 1;
        m_database.box<VideoEditorStateModel>().put(record);

        auto editor = openWhileLoading(arrival, [](VideoEditorPageState &state) { state.updateWordsPerSegment(4); });
        // Walks every shown word in order. Each must be the next spoken word, and whether it is
        // hidden must match its caption's hidden flag. All words of a caption share one flag, so a
        // group of four mixing a hidden word with visible ones fails here.
        const auto check = [&](const VideoEditorPageState &state, const char *when) {
            qsizetype seen = 0;
            bool hiddenRight = true;
            const QList<CaptionSegment> &captions = state.captionSegments();
            for (qsizetype at = 0; at < captions.size(); ++at) {
                for (const TimedCaptionWord &word : captions.at(at).shownWords()) {
                    hiddenRight = hiddenRight && hiddenWords.contains(word.text) == state.isHidden(int(at))
                                  && word.text == words.at(seen).text;
                    ++seen;
                }
            }
            // Any count other than 10000 means the regroup dropped or doubled words.
            EXPECT_EQ(seen, kWords) << when;
            EXPECT_TRUE(hiddenRight) << "a word shown or hidden against the user's choice " << when;
        };
        EXPECT_EQ(editor->wordsPerSegment(), 4);
        check(*editor, "after opening");
        close(editor);

        editor = reopen();
        check(*editor, "after reopening");
        close(editor);
    }
}

TEST_F(CaptionEditsOrderTest, APickWhileTheTranslationShowsKeepsTheOriginalsHiddenWords)
{
    TranslateSrtData translation;
    translation.trackingKey = QString::fromLatin1(kKey);
    translation.translatedLanguage = QStringLiteral("French");
    translation.translatedCaption = Json::array();
    // One translated word said with each original caption.
    for (int i = 0; i < 3; ++i) {
        // t1 spans 0–1.5, t2 1.5–3 and t3 3–4.5, matching the original captions a b c, d e f and g
        // h i.
        const TimedCaptionWord word{QStringLiteral("t%1").arg(i + 1), 1.5 * i, 1.5 * (i + 1)};
        translation.translatedCaption.push_back(
            Json{{"start", word.start}, {"end", word.end}, {"words", Json::array({word.toJson()})}});
    }
    for (const Arrival arrival : kArrivals) {
        SCOPED_TRACE(nameOf(arrival));
        forgetStoredState();
        // With nothing stored the editor opens grouped three to a caption, so index 1 is d e f.
        auto editor = reopen();
        editor->toggleSegmentVisibility(1); // d e f
        close(editor);

        editor = openWhileLoading(arrival, [](VideoEditorPageState &) {});
        editor->applyTranslationResult(translation, QStringLiteral("fr"));
        EXPECT_EQ(texts(editor->captionSegments()), QStringList({"t1", "t2", "t3"}));
        EXPECT_EQ(editor->hiddenSegmentIndices(), QList<int>({1})) << "said while d e f is, t2 starts hidden";
        // One word per caption leaves the translation's three one-word captions unchanged, so its
        // hidden index stays 1.
        editor->updateWordsPerSegment(1);
        EXPECT_EQ(editor->hiddenSegmentIndices(), QList<int>({1})) << "the translation's own hidden word";
        editor->switchToOriginalCaptions();
        EXPECT_EQ(texts(editor->captionSegments()), QStringList({"a", "b", "c", "d", "e", "f", "g", "h", "i"}));
        // The original is now also grouped one word per caption, so the hidden d e f spreads to
        // indices 3, 4 and 5.
        EXPECT_EQ(editor->hiddenSegmentIndices(), QList<int>({3, 4, 5}));
        close(editor);

        editor = reopen();
        EXPECT_EQ(editor->hiddenSegmentIndices(), QList<int>({3, 4, 5})) << "after reopening";
        close(editor);
    }
}

TEST_F(CaptionEditsOrderTest, APickOfTheGroupingAlreadyChosenRegroupsWhicheverArrivedFirst)
{
    // The sheet sends the value already chosen too; an edit made the second caption longer.
    const QStringList expected = {"a b c", "p q r", "s t g", "h i"};
    // Stores a b c | p q r s t | g h i, with caption 1 edited to five words.
    const auto storeLongerCaption = [&] {
        QList<CaptionSegment> captions = CaptionSegmentation::buildSegments(nineWords(), 3);
        captions[1] = captions.at(1).withEditedText(QStringLiteral("p q r s t"));
        Json list = Json::array();
        for (const CaptionSegment &caption : captions)
            list.push_back(caption.toJson());
        forgetStoredState();
        storeState(QString::fromLatin1(kKey), json::dumpString(list));
    };
    for (const Arrival arrival : kArrivals) {
        SCOPED_TRACE(nameOf(arrival));
        storeLongerCaption();
        // Picking 3, the value already stored, must still regroup the eleven words a b c p q r s t
        // g h i into a b c, p q r, s t g, h i. Otherwise the five-word caption would remain.
        auto editor = openWhileLoading(arrival, [](VideoEditorPageState &state) { state.updateWordsPerSegment(3); });
        EXPECT_EQ(texts(editor->captionSegments()), expected);
        EXPECT_EQ(texts(storedCaptions()), expected);
        close(editor);
    }
    // The same pick on an editor whose list is already loaded, with no decode in flight.
    SCOPED_TRACE("the list in hand");
    storeLongerCaption();
    auto editor = reopen();
    editor->updateWordsPerSegment(3);
    EXPECT_EQ(texts(editor->captionSegments()), expected);
    close(editor);
}

TEST_F(CaptionEditsOrderTest, ATranslationMadeWhileTheStoredListDecodesHidesWhatTheOriginalHides)
{
    TranslateSrtData translation;
    translation.trackingKey = QString::fromLatin1(kKey);
    translation.translatedLanguage = QStringLiteral("French");
    // One translated word said with each original caption.
    for (int i = 0; i < 3; ++i) {
        // fr0, fr1 and fr2 span the same 1.5 seconds as the three original captions, so fr1 is
        // said with the hidden d X f.
        const TimedCaptionWord word{QStringLiteral("fr%1").arg(i), 1.5 * i, 1.5 * (i + 1)};
        translation.translatedCaption.push_back(
            Json{{"start", word.start}, {"end", word.end}, {"words", Json::array({word.toJson()})}});
    }
    for (const Arrival arrival : kArrivals) {
        SCOPED_TRACE(nameOf(arrival));
        storeEditedList("[1]"); // d X f
        auto editor = openWhileLoading(arrival, [&](VideoEditorPageState &state) {
            state.applyTranslationResult(translation, QStringLiteral("fr"));
        });
        // Although it was applied before the stored hidden index was known, the translation ends
        // with fr1 hidden.
        EXPECT_EQ(shown(*editor), QStringList({"fr0", "[fr1]", "fr2"}));
        editor->switchToOriginalCaptions();
        EXPECT_EQ(shown(*editor), QStringList({"a b c", "[d X f]", "g h i"}));
        close(editor);
    }
}

TEST_F(CaptionEditsOrderTest, AStatusAnswerWaitingForTheStoredListLeavesTheTranslationMadeMeanwhile)
{
    TranslateSrtData french;
    french.trackingKey = QString::fromLatin1(kKey);
    french.translatedLanguage = QStringLiteral("French");
    french.translatedCaption = Json::array({Json{{"start", 0}, {"end", 4.5},
                                                 {"words", Json::array({TimedCaptionWord{QStringLiteral("fr"), 0, 4.5}.toJson()})}}});
    // The project carries a Spanish translation. The French one applied while the answer waits
    // must be what stays shown.
    Json project{{"generatedCaption", wordList(nineWords())}, {"translatedLanguage", "Spanish"},
                 {"translatedCaption", Json::array({Json{{"start", 0}, {"end", 4.5},
                                                         {"words", Json::array({TimedCaptionWord{QStringLiteral("es0"), 0, 2}.toJson(),
                                                                                TimedCaptionWord{QStringLiteral("es1"), 2, 4.5}.toJson()})}}})}};
    setProject(project);
    storeEditedList("[]");
    auto editor = open();
    const QString loaded = QStringLiteral("[VideoEditor._loadEditorState] Editor state loaded successfully");
    const qsizetype before = output().count(loaded);
    {
        HeldWorkers held;
        editor->loadEditorState(true);
        awaitTask(editor->initializeCaptions()); // the answer waits for the stored list
        editor->applyTranslationResult(french, QStringLiteral("fr"));
    }
    // ASSERT here because every check below depends on the stored list having loaded.
    ASSERT_TRUE(waitUntil([&] { return output().count(loaded) > before; }));
    EXPECT_EQ(editor->translatedLanguage(), std::optional<QString>(QStringLiteral("French")));
    EXPECT_EQ(texts(editor->captionSegments()), QStringList({"fr"}));
    editor->switchToOriginalCaptions();
    // The original is the stored edited list, not the project's unedited nine words.
    EXPECT_EQ(texts(editor->captionSegments()), QStringList({"a b c", "d X f", "g h i"}));
    close(editor);
}

TEST_F(CaptionEditsOrderTest, PicksBackAndForthHideExactlyTheWordsTheUserHid)
{
    forgetStoredState();
    auto editor = reopen();
    editor->toggleSegmentVisibility(0); // a b c
    editor->updateWordsPerSegment(2);
    // Grouped by two, the hidden a b c splits into a b and c, because c may not share a caption
    // with the visible d.
    EXPECT_EQ(texts(editor->captionSegments()), QStringList({"a b", "c", "d e", "f g", "h i"}));
    EXPECT_EQ(editor->hiddenSegmentIndices(), QList<int>({0, 1}));
    editor->updateWordsPerSegment(3);
    EXPECT_EQ(texts(editor->captionSegments()), QStringList({"a b c", "d e f", "g h i"}));
    // Regrouping by three puts back exactly a b c as hidden, not d e f.
    EXPECT_EQ(editor->hiddenSegmentIndices(), QList<int>({0})) << "d stays visible";
    editor->updateWordsPerSegment(2);
    EXPECT_EQ(editor->hiddenSegmentIndices(), QList<int>({0, 1})) << "the same hidden captions as before";
    close(editor);
}

TEST_F(CaptionEditsOrderTest, ALongAnswerIsLaidWhileTheSharedPoolIsBusy)
{
    // The shared pool's threads all held, as long jobs queued there or the raster engine's
    // fills hold them: what the editor waits for does not queue behind them.
    struct Case
    {
        const char *what;
        int words;
        int storedCaptions; // of three words each, the answer's first
    };
    const Case cases[] = {
        {"just long enough for a worker, nothing stored", 1000, 0},
        {"laid over a stored list", 5000, 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<TimedCaptionWord> spoken = talk(c.words);
        setProject(Json{{"generatedCaption", wordList(spoken)}});
        forgetStoredState();
        if (c.storedCaptions > 0) {
            Json list = Json::array();
            for (const CaptionSegment &caption : CaptionSegmentation::buildSegments(spoken.mid(0, 3 * c.storedCaptions), 3))
                list.push_back(caption.toJson());
            storeState(QString::fromLatin1(kKey), json::dumpString(list));
        }
        auto editor = open();
        editor->loadEditorState();
        // One caption per three answer words, rounding up: 1000 gives 334 and 5000 gives 1667.
        const qsizetype expected = (c.words + 2) / 3;
        bool landed = false;
        {
            HeldWorkers held;
            QCoro::Task<> fetching = editor->initializeCaptions();
            // Measured while held keeps the shared pool's threads busy, so the answer must be laid
            // without them.
            landed = waitUntil([&] { return editor->captionSegments().size() == expected; });
        }
        EXPECT_TRUE(landed) << "the answer's captions never came while the shared pool was busy";
        // After release the captions must still land, so the word count below checks a complete
        // list.
        ASSERT_TRUE(waitUntil([&] { return editor->captionSegments().size() == expected; }));
        // Every spoken word appears once, including the 900 that lay under the 300 stored captions
        // in the second case.
        EXPECT_EQ(wordsIn(editor->captionSegments()).size(), c.words);
        close(editor);
    }
}

TEST_F(CaptionEditsOrderTest, TranslatedCaptionsTheUserHidBeforeTheOriginalCameStayAsChosen)
{
    TranslateSrtData translation;
    translation.trackingKey = QString::fromLatin1(kKey);
    translation.translatedLanguage = QStringLiteral("French");
    // Said apart, so each is a caption of its own; fr1 while d X f is.
    translation.translatedCaption = Json::array({sentence({{"fr0", 0.1, 0.7}}), sentence({{"fr1", 1.6, 2.9}}),
                                                 sentence({{"fr2", 3.6, 4.4}})});
    for (const Arrival arrival : kArrivals) {
        SCOPED_TRACE(nameOf(arrival));
        storeEditedList("[1]"); // d X f
        auto editor = openWhileLoading(arrival, [&](VideoEditorPageState &state) {
            state.applyTranslationResult(translation, QStringLiteral("fr"));
            // The user hides fr2 before the original's hidden indices are known.
            state.toggleSegmentVisibility(2);
        });
        // fr1 stays shown: choices the user made on the translation before the original arrived
        // win over hiding taken from the original's d X f.
        EXPECT_EQ(shown(*editor), QStringList({"fr0", "fr1", "[fr2]"})) << "the original's hidden captions overrode the user";
        editor->switchToOriginalCaptions();
        EXPECT_EQ(shown(*editor), QStringList({"a b c", "[d X f]", "g h i"}));
        close(editor);
    }
}

TEST_F(CaptionEditsOrderTest, WhileTheStoredListDecodesTheStoreKeepsTheGroupingItsListIsIn)
{
    // A store then would say the list is grouped by the pick, and a reopening would never regroup it.
    storeEditedList("[1]");
    auto editor = openWhileLoading(Arrival::StoredListFirst, [&](VideoEditorPageState &state) {
        state.updateWordsPerSegment(2);
        state.onVerticalPositionChanged(0.25);
        // Read inside the callback, while the decode is held, so the record must still be the one
        // storeEditedList wrote.
        const VideoEditorStateModel record = storedStates(QString::fromLatin1(kKey)).front();
        EXPECT_EQ(record.wordsPerSegment, 3);
        EXPECT_NE(record.verticalPosition, 0.25) << "nothing at all is stored before the list is in hand";
    });
    const VideoEditorStateModel record = storedStates(QString::fromLatin1(kKey)).front();
    EXPECT_EQ(record.wordsPerSegment, 2);
    EXPECT_EQ(record.verticalPosition, 0.25);
    // The hidden d X f keeps apart from its neighbours, so pairs give a b, c, d X, f, g h, i.
    EXPECT_EQ(texts(storedCaptions()), QStringList({"a b", "c", "d X", "f", "g h", "i"}));
    close(editor);
}

TEST_F(CaptionEditsOrderTest, WhatTheUserDoesWhileALongAnswerIsLaidOnAWorkerIsKept)
{
    // The answer is long enough to be laid on the answer pool, over ten stored captions.
    const QList<TimedCaptionWord> spoken = talk(3000);
    Json stored = Json::array();
    // The first 30 words, stored as ten three-word captions.
    for (const CaptionSegment &caption : CaptionSegmentation::buildSegments(spoken.mid(0, 30), 3))
        stored.push_back(caption.toJson());
    struct Case
    {
        const char *what;
        std::function<void(VideoEditorPageState &)> act;
        qsizetype captions;
        const char *first;
    };
    // 3000 words give 1000 captions at three each and 1500 at two. The edit must survive the
    // answer being laid, and the pick must apply to the whole answer.
    const Case cases[] = {
        {"an edit", [](VideoEditorPageState &editor) { editor.updateCaptionSegment(0, QStringLiteral("mine")); }, 1000, "mine"},
        {"a pick", [](VideoEditorPageState &editor) { editor.updateWordsPerSegment(2); }, 1500, "w0 w1"},
    };
    // Installed once; each case's status line holds the pool again after the previous case
    // released it.
    holdAnswerPoolOnceAnswered();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Reset on every pass so an edit from the previous case does not carry into this one's
        // project.
        setProject(Json{{"generatedCaption", wordList(spoken)}}); // an edit sent before changed it
        forgetStoredState();
        storeState(QString::fromLatin1(kKey), json::dumpString(stored));
        auto editor = open();
        editor->loadEditorState();
        QCoro::Task<> fetching = editor->initializeCaptions();
        // Waits until the status answer was logged and the pool held, so act runs before the
        // answer is laid.
        ASSERT_TRUE(waitUntil([&] { return answerPoolHeld(); }));
        c.act(*editor);
        // Releasing lets the held answer be laid over whatever act changed, and the awaited task
        // then finishes.
        releaseAnswerPool();
        awaitTask(std::move(fetching));
        EXPECT_EQ(editor->captionSegments().size(), c.captions);
        EXPECT_EQ(editor->captionSegments().constFirst().text(), QString::fromLatin1(c.first));
        close(editor);
    }
}

} // namespace
} // namespace quillet::test
