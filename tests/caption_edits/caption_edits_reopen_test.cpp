/*
 * Tests how the caption editor keeps edits, picks, hidden captions and translations across closing
 * and reopening. It covers the stored list and the service fetch finishing in either order, and
 * sends that are slow or fail. Each test sets the service's project, drives an editor through the
 * fixture's open, reopen and close helpers, and compares caption texts. Depending on the test,
 * these are the texts shown, stored locally, or sent to or kept by the service. timed, sentenced
 * and translation build the word lists, the sentence form and the translation data the tests feed
 * in.
 */
#include "caption_edits_fixture.h"

#include "core/utils/caption_segmentation.h"

namespace quillet::test {
namespace {

QList<TimedCaptionWord> timed(std::initializer_list<W> list)
{
    QList<TimedCaptionWord> out;
    for (const W &w : list)
        out.append({QString::fromUtf8(w.text), w.start, w.end});
    return out;
}

Json sentenced(const QList<TimedCaptionWord> &words)
{
    // One sentence holding every word, from the first word's start to the last word's end. words
    // must not be empty, since front and back are read.
    Json sentence{{"start", words.front().start}, {"end", words.back().end}, {"words", Json::array()}};
    for (const TimedCaptionWord &word : words)
        sentence["words"].push_back(word.toJson());
    return Json::array({sentence});
}

TranslateSrtData translation(const char *language, std::initializer_list<W> list)
{
    TranslateSrtData data;
    data.trackingKey = QString::fromLatin1(kKey);
    data.translatedLanguage = QString::fromUtf8(language);
    data.translatedCaption = sentenced(timed(list));
    return data;
}

TEST_F(CaptionEditsTest, AnEditTheServiceNeverGotSurvivesReopeningWhateverTheWordTimes)
{
    struct Case
    {
        const char *name;
        QList<TimedCaptionWord> words;
        int wordsPerSegment; // picked after the edit; 0: none
        // Index of the caption that is edited, and the text that replaces it.
        int edited;
        const char *text;
        QStringList expected;
    };
    // Before any pick the six words group as two captions of three, as the expected texts show. An
    // empty text leaves an empty caption in place, and a pick of two then regroups the words after
    // it.
    const std::vector<Case> cases = {
        // d has no length and starts where e starts; f has no length and ends the list.
        {"edges tied with a neighbour",
         timed({{"a", 0, 0.5}, {"b", 0.5, 1}, {"c", 1, 1.5}, {"d", 1.5, 1.5}, {"e", 1.5, 2}, {"f", 2, 2}}), 0, 1,
         "x y z", {"a b c", "x y z"}},
        // f has no length and starts where e starts, so the last caption ends before e does.
        {"the last caption's last word ends early",
         timed({{"a", 0, 0.5}, {"b", 0.5, 1}, {"c", 1, 1.5}, {"d", 1.5, 2}, {"e", 2, 2.5}, {"f", 2, 2}}), 0, 1, "x y",
         {"a b c", "x y"}},
        // The edit spreads x b c evenly over a..c, so the pick's edges sit at the spread times.
        {"an edit, then a pick",
         timed({{"a", 0, 0.3}, {"b", 0.3, 1.2}, {"c", 1.2, 1.5}, {"d", 1.5, 2}, {"e", 2, 2.5}, {"f", 2.5, 3}}), 2, 0,
         "x b c", {"x b", "c d", "e f"}},
        {"a caption emptied, then a pick",
         timed({{"a", 0, 0.5}, {"b", 0.5, 1}, {"c", 1, 1.5}, {"d", 1.5, 2}, {"e", 2, 2.5}, {"f", 2.5, 3}}), 2, 0, "",
         {"", "d e", "f"}},
    };
    using Reopen = std::function<std::unique_ptr<VideoEditorPageState>()>;
    // Each case is reopened under both load orders.
    const std::vector<std::pair<const char *, Reopen>> orders = {
        {"stored list first", [this] { return reopen(); }}, {"fetch first", [this] { return reopenFetchingFirst(); }}};
    for (const Case &c : cases) {
        for (const auto &[order, reopenIn] : orders) {
            SCOPED_TRACE(std::string(c.name) + ", " + order);
            // Stored state is cleared per run, so one case's saved edit cannot be read by the
            // next.
            forgetStoredState();
            setProject(Json{{"generatedCaption", wordList(c.words)}});
            // The service is unreachable, so the edit lives only in the store, and reopening must
            // keep it whatever the word times.
            setReachable(false);
            auto editor = reopen();
            editor->updateCaptionSegment(c.edited, QString::fromUtf8(c.text));
            if (c.wordsPerSegment > 0)
                editor->updateWordsPerSegment(c.wordsPerSegment);
            EXPECT_EQ(texts(editor->captionSegments()), c.expected);
            close(editor);

            // The reopen fetches the service's unedited words, which must not replace the stored
            // edit. Its save must write the edited list back.
            editor = reopenIn();
            EXPECT_EQ(texts(editor->captionSegments()), c.expected) << "shown after reopening";
            EXPECT_EQ(texts(storedCaptions()), c.expected) << "stored after the fetch's save";
        }
    }
}

TEST_F(CaptionEditsTest, TheStoredCaptionsStayTheOriginalWhenTheFetchEndsBeforeTheirDecoding)
{
    // The service's source has no usable words; it holds a translation.
    setProject(Json{{"generatedCaptionSentenced", Json::array({Json{{"words", Json::array()}}})},
                    {"translatedCaption", sentenced(timed({{"fr1", 0, 1}, {"fr2", 1, 2}}))},
                    {"translatedLanguage", "French"}});
    // The stored captions carry text only, no words.
    const QList<CaptionSegment> mine = {CaptionSegment(QStringLiteral("my first"), 0, 1),
                                        CaptionSegment(QStringLiteral("my second"), 1, 2)};
    Json list = Json::array();
    for (const CaptionSegment &caption : mine)
        list.push_back(caption.toJson());
    storeState(QString::fromLatin1(kKey), json::dumpString(list));

    // The fetch answers before the stored list is decoded, yet the stored list must be shown,
    // because the source holds no usable words.
    auto editor = reopenFetchingFirst();
    ASSERT_EQ(texts(editor->captionSegments()), QStringList({"my first", "my second"}));
    // The translation is a single sentence, so it shows as one caption.
    editor->switchToTranslatedCaptions();
    EXPECT_EQ(texts(editor->captionSegments()), QStringList({"fr1 fr2"}));
    editor->switchToOriginalCaptions();
    EXPECT_EQ(texts(editor->captionSegments()), QStringList({"my first", "my second"}));
    close(editor);

    // Reopening must find the stored list unchanged, replaced neither by the translation nor by an
    // empty original.
    editor = reopen();
    EXPECT_EQ(texts(storedCaptions()), QStringList({"my first", "my second"}));
    EXPECT_EQ(texts(editor->captionSegments()), QStringList({"my first", "my second"}));
}

TEST_F(CaptionEditsTest, BackToTheOriginalBeforeTheStoredListIsDecodedStoresNothingEmpty)
{
    setProject(Json{{"generatedCaptionSentenced", Json::array({Json{{"words", Json::array()}}})}});
    Json list = Json::array({CaptionSegment(QStringLiteral("my first"), 0, 1).toJson(),
                             CaptionSegment(QStringLiteral("my second"), 1, 2).toJson()});
    storeState(QString::fromLatin1(kKey), json::dumpString(list));

    auto editor = open();
    {
        HeldWorkers held; // the stored list is still decoding meanwhile
        // Starts loading the stored list, whose decoding cannot finish while the workers are held.
        editor->loadEditorState(true);
        editor->applyTranslationResult(translation("Spanish", {{"es1", 0, 1}}), QStringLiteral("es"));
        // Switching back to the original while its list is still undecoded must not save an empty
        // list over the stored one.
        editor->switchToOriginalCaptions();
        EXPECT_EQ(texts(storedCaptions()), QStringList({"my first", "my second"}));
    }
    // Once the workers are released, the decoded list arrives and is shown.
    ASSERT_TRUE(waitUntil([&] { return !editor->captionSegments().isEmpty(); }));
    EXPECT_EQ(texts(editor->captionSegments()), QStringList({"my first", "my second"}));
    close(editor);

    editor = reopen();
    EXPECT_EQ(texts(storedCaptions()), QStringList({"my first", "my second"}));
    EXPECT_EQ(texts(editor->captionSegments()), QStringList({"my first", "my second"}));
}

TEST_F(CaptionEditsTest, ATranslationMadeWhileCaptionsLoadOutlivesTheLateStatusAnswer)
{
    const QList<TimedCaptionWord> words = timed({{"o1", 0, 0.5}, {"o2", 0.5, 1}, {"o3", 1, 1.5}});
    setProject(Json{{"captionsSentenced", sentenced(words)},
                    {"translatedCaption", sentenced(timed({{"fr1", 0, 1}, {"fr2", 1, 1.5}}))},
                    {"translatedLanguage", "French"}});
    // The status answer is held back 300 ms, so the fetch below ends after the translation is
    // applied.
    delayStatus(std::chrono::milliseconds(300));

    auto editor = open();
    QCoro::Task<> fetching = editor->initializeCaptions();
    // Spanish is applied while the fetch waits; the fetch brings the service's French translation
    // later.
    editor->applyTranslationResult(translation("Spanish", {{"es1", 0, 0.7}, {"es2", 0.7, 1.5}}), QStringLiteral("es"));
    awaitTask(std::move(fetching));
    // The newer Spanish translation must stay, not the late answer's French.
    EXPECT_EQ(editor->translatedLanguage(), std::optional<QString>(QStringLiteral("Spanish")));
    EXPECT_EQ(texts(editor->captionSegments()), QStringList({"es1 es2"}));
    editor->switchToOriginalCaptions();
    EXPECT_EQ(texts(editor->captionSegments()), QStringList({"o1 o2 o3"})) << "the fetched original waited aside";
    close(editor);

    // Delay removed, so the reopen's fetch answers at once.
    delayStatus({});
    editor = reopen();
    EXPECT_EQ(texts(storedCaptions()), QStringList({"o1 o2 o3"}));
    EXPECT_EQ(texts(editor->captionSegments()), QStringList({"o1 o2 o3"}));
}

TEST_F(CaptionEditsTest, AnOlderTranslationsEditWaitingToBeSentIsDroppedByANewTranslation)
{
    // The new translation is made in the page that edited the old one, or in the next page
    // opened after that one closed (the sends of a project queue across pages).
    for (const bool nextPage : {false, true}) {
        SCOPED_TRACE(nextPage ? "in the next page" : "in the same page");
        forgetStoredState();
        setProject(Json{{"captionsSentenced", sentenced(timed({{"o1", 0, 0.5}, {"o2", 0.5, 1}}))},
                        {"translatedCaption", sentenced(timed({{"es1", 0, 0.5}, {"es2", 0.5, 1}}))},
                        {"translatedLanguage", "Spanish"}});
        // Only bodies sent from here on are counted.
        const std::size_t sentBefore = sent().size();
        auto editor = reopen();
        editor->switchToTranslatedCaptions();
        // The next save is answered 300 ms late, so the first edit's send is still running when
        // the second edit queues.
        delayNextSave(std::chrono::milliseconds(300));
        editor->updateCaptionSegment(0, QStringLiteral("es-edit"));   // sent now, answered late
        editor->updateCaptionSegment(0, QStringLiteral("es-edit-2")); // waits behind it
        // The idle check is taken before any reset, so the first page's sends can still be awaited
        // after that page is gone.
        const auto idle = editor->captionSendsIdle();
        if (nextPage) {
            editor.reset(); // its sends go on
            editor = reopen();
        }
        editor->applyTranslationResult(translation("French", {{"fr1", 0, 1}}), QStringLiteral("fr"));
        // Waits until the old page's sends and the current page's sends have all ended.
        ASSERT_TRUE(waitUntil([&] { return idle() && editor->captionSendsIdle()(); }));
        int spanish = 0;
        const std::vector<Json> bodies = sent();
        for (std::size_t i = sentBefore; i < bodies.size(); ++i)
            spanish += bodies.at(i).value("translatedLanguage", Json()) == "Spanish";
        EXPECT_EQ(spanish, 1) << "only the send already running reached the service";
        close(editor);
    }
}

TEST_F(CaptionEditsTest, ATranslationAskedForDropsTheOldTranslationsEditsWaitingBehindARunningSend)
{
    setProject(Json{{"captionsSentenced", sentenced(timed({{"o1", 0, 0.5}, {"o2", 0.5, 1}}))},
                    {"translatedCaption", sentenced(timed({{"es1", 0, 0.5}, {"es2", 0.5, 1}}))},
                    {"translatedLanguage", "Spanish"}});
    // The service keeps the new translation when asked, and answers after the edit's send ended.
    translateInto(sentenced(timed({{"fr1", 0, 1}})), std::chrono::milliseconds(900));
    auto editor = reopen();
    editor->switchToTranslatedCaptions();
    const std::size_t sentBefore = sent().size();
    delayNextSave(std::chrono::milliseconds(300), true);
    editor->updateCaptionSegment(0, QStringLiteral("es-edit")); // kept by the service now, answered late
    // Waits until the first edit's send has actually left, so the second edit queues behind a
    // running send.
    ASSERT_TRUE(waitUntil([&] { return sent().size() > sentBefore; }));
    editor->updateCaptionSegment(0, QStringLiteral("es-edit-2")); // waits behind it
    // As the translation chooser asks.
    editor->setTranslating(true);
    const std::shared_ptr<CaptionRepository> repository = editor->captionRepository();
    const Result<TranslateSrtData> french =
        awaitTask(repository->translateSrt(QStringLiteral("1\n00:00:00,000 --> 00:00:01,000\no1 o2\n"),
                                           QStringLiteral("French"), QString::fromLatin1(kKey)));
    editor->setTranslating(false);
    ASSERT_TRUE(french.isSuccess());
    ASSERT_TRUE(editor->applyTranslationResult(french.data(), QStringLiteral("fr")));
    close(editor);
    // Had the queued Spanish edit gone out after the translation, the service would hold Spanish
    // here.
    EXPECT_EQ(project().value("translatedLanguage", Json()), "French") << "what the service keeps";

    editor = reopen();
    EXPECT_EQ(editor->translatedLanguage(), std::optional<QString>(QStringLiteral("French"))) << "what the next opening offers";
    close(editor);
}

TEST_F(CaptionEditsTest, AnEditorOpenedWhileAClosedOnesSendIsOnItsWaySendsAfterIt)
{
    setProject(Json{{"generatedCaption", wordList(timed({{"a", 0, 0.5}, {"b", 0.5, 1}, {"c", 1, 1.5},
                                                         {"d", 1.5, 2}, {"e", 2, 2.5}, {"f", 2.5, 3}}))}});
    // The first page's send is held 600 ms, and the page is dropped while that send runs.
    auto first = reopen();
    delayNextSave(std::chrono::milliseconds(600));
    first->updateCaptionSegment(0, QStringLiteral("x b c"));
    const auto firstIdle = first->captionSendsIdle();
    first.reset(); // its send still on the way

    auto second = reopen();
    // The second page edits another caption while that send is still on its way; its list holds
    // both edits.
    second->updateCaptionSegment(1, QStringLiteral("d y f"));
    ASSERT_TRUE(waitUntil([&] { return firstIdle() && second->captionSendsIdle()(); }));
    second.reset();

    // What another device gets: the newer list.
    forgetStoredState();
    // With no stored state, the reopen shows only what the service holds, so both edits there show
    // that the second send landed after the first.
    auto fetched = reopen();
    EXPECT_EQ(texts(fetched->captionSegments()), QStringList({"x b c", "d y f"}));
}

TEST_F(CaptionEditsTest, APickWhileTheStoredListDecodesRegroupsIt)
{
    const QList<TimedCaptionWord> words =
        timed({{"a", 0, 0.5}, {"b", 0.5, 1}, {"c", 1, 1.5}, {"d", 1.5, 2}, {"e", 2, 2.5}, {"f", 2.5, 3}});
    setProject(Json{{"generatedCaption", wordList(words)}});
    // Offline, the edit reaches only the store.
    setReachable(false);
    auto editor = reopen();
    editor->updateCaptionSegment(0, QStringLiteral("x y z"));
    close(editor);

    editor = open();
    editor->loadEditorState(true);
    editor->updateWordsPerSegment(2); // before the decoded list arrives
    ASSERT_TRUE(waitUntil([&] { return !editor->captionSegments().isEmpty(); }));
    // A pick of two on the stored words: x y z from the edit plus d e f from the service give "x
    // y", "z d", "e f".
    EXPECT_EQ(texts(editor->captionSegments()), QStringList({"x y", "z d", "e f"}));
    // The later fetch must not undo the regrouping.
    awaitTask(editor->initializeCaptions());
    EXPECT_EQ(texts(editor->captionSegments()), QStringList({"x y", "z d", "e f"}));
    close(editor);

    editor = reopen();
    EXPECT_EQ(editor->wordsPerSegment(), 2);
    EXPECT_EQ(texts(editor->captionSegments()), QStringList({"x y", "z d", "e f"}));
}

TEST_F(CaptionEditsTest, HiddenCaptionsKeepHidingTheirWordsAfterAPick)
{
    const QList<TimedCaptionWord> words = timed({{"a", 0, 0.5}, {"b", 0.5, 1}, {"c", 1, 1.5}, {"d", 1.5, 2},
                                                 {"e", 2, 2.5}, {"f", 2.5, 3}, {"g", 3, 3.5}, {"h", 3.5, 4}, {"i", 4, 4.5}});
    setProject(Json{{"generatedCaption", wordList(words)}});
    auto editor = reopen();
    editor->toggleSegmentVisibility(2); // g h i
    editor->toggleSegmentVisibility(1); // d e f
    editor->updateWordsPerSegment(2);
    // The hidden run d..i is grouped by itself; the captions keep the order they were hidden in.
    ASSERT_EQ(texts(editor->captionSegments()), QStringList({"a b", "c", "d e", "f g", "h i"}));
    // g h i was hidden first and now lies in captions 3 and 4, so they lead. d e f then adds
    // caption 2, since its f is already in 3.
    EXPECT_EQ(editor->hiddenSegmentIndices(), QList<int>({3, 4, 2}));
    close(editor);

    editor = reopen();
    EXPECT_EQ(editor->hiddenSegmentIndices(), QList<int>({3, 4, 2}));
    EXPECT_EQ(texts(editor->captionSegments()), QStringList({"a b", "c", "d e", "f g", "h i"}));
}

TEST_F(CaptionEditsTest, APickWhileTheServiceHoldsNoCaptionsRegroupsTheStoredList)
{
    const QList<TimedCaptionWord> words = timed({{"a", 0, 0.5}, {"b", 0.5, 1}, {"c", 1, 1.5}, {"d", 1.5, 2},
                                                 {"e", 2, 2.5}, {"f", 2.5, 3}, {"g", 3, 3.5}, {"h", 3.5, 4}, {"i", 4, 4.5}});
    setProject(Json{{"generatedCaption", wordList(words)}});
    auto editor = reopen();
    editor->toggleSegmentVisibility(1); // d e f
    close(editor);

    setProject(Json::object()); // no captions at the service for now
    editor = reopen();
    // The pick can only act on the stored list, as the service holds no words.
    editor->updateWordsPerSegment(2);
    close(editor);
    const std::vector<VideoEditorStateModel> records = storedStates(QString::fromLatin1(kKey));
    // Exactly one stored record for the key, holding the new pick.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().wordsPerSegment, 2);
    // Each run of visible or hidden captions is grouped on its own: a b c gives "a b", "c"; hidden
    // d e f gives "d e", "f"; g h i gives "g h", "i".
    EXPECT_EQ(texts(storedCaptions()), QStringList({"a b", "c", "d e", "f", "g h", "i"})) << "the stored list as grouped";

    setProject(Json{{"generatedCaption", wordList(words)}});
    editor = reopen();
    // Bracketed captions are the hidden ones: "d e" and "f" stay hidden once the service's words
    // return.
    EXPECT_EQ(shown(*editor), QStringList({"a b", "c", "[d e]", "[f]", "g h", "i"}));
    close(editor);
}

TEST_F(CaptionEditsTest, CaptionsStayInTimeOrderWhenWordsShareTimesAcrossACaptionsEdge)
{
    // c is said with b, but falls into the next caption at two words a caption.
    setProject(Json{{"generatedCaption", wordList(timed({{"a", 0, 0.5}, {"b", 0.5, 1}, {"c", 0.5, 1}, {"d", 1, 1.5},
                                                         {"e", 1.5, 2}, {"f", 2, 2.5}}))}});
    auto editor = reopen();
    // At two words a caption, c falls in the second caption even though it shares b's times.
    editor->updateWordsPerSegment(2);
    // Editing caption 0 ("a b") to three words and then picking one word a caption yields seven
    // captions.
    editor->updateCaptionSegment(0, QStringLiteral("x y z"));
    editor->updateWordsPerSegment(1);
    EXPECT_EQ(texts(editor->captionSegments()), QStringList({"x", "y", "z", "c", "d", "e", "f"}));
    // An empty string from timeOrderFaults is taken to mean no caption is out of time order.
    EXPECT_EQ(timeOrderFaults(editor->captionSegments()), "") << "shown";
    EXPECT_EQ(timeOrderFaults(storedCaptions()), "") << "stored";
    close(editor);

    editor = reopen();
    EXPECT_EQ(texts(editor->captionSegments()), QStringList({"x", "y", "z", "c", "d", "e", "f"}));
    EXPECT_EQ(timeOrderFaults(editor->captionSegments()), "") << "after reopening";
    close(editor);
}

TEST_F(CaptionEditsTest, ASecondStatusAnswerKeepsTheUsersTranslationEditsAndHiddenCaptions)
{
    setProject(Json{{"captionsSentenced", sentenced(timed({{"o1", 0, 0.5}, {"o2", 0.5, 1}, {"o3", 1, 1.5}}))},
                    {"translatedCaption", sentenced(timed({{"es1", 0, 0.5}, {"es2", 0.5, 1}, {"es3", 1, 1.5}, {"es4", 1.5, 2}}))},
                    {"translatedLanguage", "Spanish"}});
    setReachable(false); // the edit stays on this machine
    auto editor = reopen();
    editor->switchToTranslatedCaptions();
    ASSERT_FALSE(editor->showingOriginal());
    // One word a caption gives es1 to es4, so the edit and the hide each act on a single word.
    editor->updateWordsPerSegment(1);
    editor->updateCaptionSegment(0, QStringLiteral("mine"));
    editor->toggleSegmentVisibility(2);
    // A second status answer must not reset the translation to the service's version.
    awaitTask(editor->fetchCaptions());
    EXPECT_EQ(shown(*editor), QStringList({"mine", "es2", "[es3]", "es4"}));
    close(editor);
}

TEST_F(CaptionEditsTest, AStoredHiddenIndexPastItsListHidesNoCaptionTheServiceAddsLater)
{
    const QList<TimedCaptionWord> words = timed({{"a", 0, 0.5}, {"b", 0.5, 1}, {"c", 1, 1.5}, {"d", 1.5, 2},
                                                 {"e", 2, 2.5}, {"f", 2.5, 3}, {"g", 3, 3.5}, {"h", 3.5, 4}});
    Json list = Json::array();
    // The stored list covers only the first six words, as two captions of three.
    for (const CaptionSegment &caption : CaptionSegmentation::buildSegments(words.mid(0, 6), 3))
        list.push_back(caption.toJson());
    setProject(Json{{"generatedCaption", wordList(words)}});
    for (const bool fetchFirst : {false, true}) {
        SCOPED_TRACE(fetchFirst ? "fetch first" : "stored list first");
        forgetStoredState();
        // Hidden indices 2 and 0, where index 2 lies past the two stored captions.
        storeState(QString::fromLatin1(kKey), json::dumpString(list), QStringLiteral("[2, 0]"));
        auto editor = fetchFirst ? reopenFetchingFirst() : reopen();
        // Only "a b c" is hidden; "g h", which the service adds as the third caption, stays shown.
        EXPECT_EQ(shown(*editor), QStringList({"[a b c]", "d e f", "g h"}));
        close(editor);
    }
}

} // namespace
} // namespace quillet::test
