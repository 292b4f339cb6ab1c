/*
 * Drives the caption editor through seeded random sessions and checks that no word is lost,
 * doubled or moved. serviceWords makes a word list with awkward times, and sentences wraps it in
 * the service's sentenced form. run builds a project from both, opens an editor in one of two load
 * orders, then applies up to 24 random actions. After each action it checks that the shown and
 * stored words equal m_original, which only an edit of the original changes. A second test stores
 * damaged saved lists and checks that every saved word is still shown, in order.
 */
#include "caption_edits_fixture.h"
#include "seeded_random.h"

#include <cstdint>
#include <limits>

namespace quillet::test {
namespace {

// A service's word list: some words of no length, some sharing their start with the word
// before, now and then a pause long enough to end a caption.
QList<TimedCaptionWord> serviceWords(SeededRandom &rng, const char *prefix)
{
    QList<TimedCaptionWord> words;
    double t = 0.0;
    // Between 2 and 13 words, named prefix plus position, so w0, w1 and the rest stay distinct and
    // their order can be checked.
    const int count = 2 + rng.below(12);
    for (int k = 0; k < count; ++k) {
        TimedCaptionWord word{QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(k), t, t};
        // Shape 0 or 1 (one in five) leaves start and end at t, a word of no length. Shape 2 or 3,
        // after an earlier word, moves the start back to that word's start. Every other shape
        // keeps start t, and shapes 2 and up then get a length of 0.1 to 0.6.
        const int shape = rng.below(10);
        if (shape >= 2 && shape < 4 && !words.isEmpty())
            word.start = words.constLast().start; // shares a time
        if (shape >= 2)
            word.end = word.start + 0.1 * (1 + rng.below(6));
        words.append(word);
        // t never moves back, so starts stay ordered apart from shared ones. For example, a word
        // from 1.0 to 1.3 sets t to 1.3, or to 2.0 when the 15 percent pause hits.
        t = std::max(t, word.end) + (rng.chance(15) ? 0.7 : 0.0);
    }
    return words;
}

Json sentences(const QList<TimedCaptionWord> &words)
{
    // Each word becomes its own sentence spanning exactly that word's times, so the sentenced form
    // carries the same words and times as the plain list.
    Json list = Json::array();
    for (const TimedCaptionWord &word : words)
        list.push_back(Json{{"start", word.start}, {"end", word.end}, {"words", Json::array({word.toJson()})}});
    return list;
}

class CaptionEditsRandomTest : public CaptionEditsTest
{
protected:
    // One short run: an editor on a fresh project, steps chosen by the seed, the invariants
    // checked after each. Returns what it did, for the failure message.
    QStringList run(std::uint64_t seed)
    {
        SeededRandom rng(seed);
        QStringList steps;
        // Clears stored state so the run starts on a fresh project and no earlier seed's saves
        // leak in.
        forgetStoredState();
        const QList<TimedCaptionWord> words = serviceWords(rng, "w");
        // m_original starts as the service words in order and is the expected answer every check
        // compares against.
        m_original.clear();
        for (const TimedCaptionWord &word : words)
            m_original << word.text;
        Json project = Json::object();
        // Half the runs give the service's words as a plain list and half as sentences, so both
        // source forms go through the same actions.
        if (rng.chance(50))
            project["generatedCaption"] = wordList(words);
        else
            project["captionsSentenced"] = sentences(words);
        if (rng.chance(60)) {
            project["translatedCaption"] = sentences(serviceWords(rng, "t"));
            project["translatedLanguage"] = "Spanish";
        }
        setProject(project);
        setReachable(true);
        // Typed words are numbered from u0 in each run, which keeps every typed word distinct from
        // service words and from each other.
        m_typed = 0;

        auto editor = reopenInAnyOrder(rng, steps);
        check(*editor, steps);
        // The loop stops at the first failed check, so the recorded steps end where the failure
        // arose.
        for (int step = 0; step < 24 && !HasFailure(); ++step) {
            // Out of 100: 40 edit, 15 pick, 12 switch, 5 translate, 8 hide and 20 close and
            // reopen.
            const int action = rng.below(100);
            if (action < 40)
                edit(*editor, rng, steps);
            else if (action < 55)
                pick(*editor, rng, steps);
            else if (action < 67)
                switchVersion(*editor, steps);
            else if (action < 72)
                translate(*editor, rng, steps);
            else if (action < 80)
                hide(*editor, rng, steps);
            else
                editor = reopenAfterClosing(editor, rng, steps);
            check(*editor, steps);
        }
        close(editor);
        return steps;
    }

private:
    // Both load orders race the stored list against the service fetch. Recording the chosen one in
    // steps lets a failure message name it.
    std::unique_ptr<VideoEditorPageState> reopenInAnyOrder(SeededRandom &rng, QStringList &steps)
    {
        if (rng.chance(50)) {
            steps << QStringLiteral("open: stored list, then fetch");
            return reopen();
        }
        steps << QStringLiteral("open: fetch, then stored list decoded");
        return reopenFetchingFirst();
    }

    // Closing before reopening means the next editor loads whatever the closed one left stored.
    std::unique_ptr<VideoEditorPageState> reopenAfterClosing(std::unique_ptr<VideoEditorPageState> &editor, SeededRandom &rng,
                                                             QStringList &steps)
    {
        close(editor);
        return reopenInAnyOrder(rng, steps);
    }

    void edit(VideoEditorPageState &editor, SeededRandom &rng, QStringList &steps)
    {
        const QList<CaptionSegment> &captions = editor.captionSegments();
        if (captions.isEmpty())
            return;
        const int index = rng.below(int(captions.size()));
        QStringList typed;
        for (int n = rng.below(4); n > 0; --n) // none empties the caption
            typed << QStringLiteral("u%1").arg(m_typed++);
        // Half the edits go out with the service unreachable, so a failed send must still leave
        // the edit in the store.
        const bool reachable = rng.chance(50);
        setReachable(reachable);
        steps << QStringLiteral("edit %1 to \"%2\"%3%4")
                     .arg(index)
                     .arg(typed.join(QLatin1Char(' ')), editor.showingOriginal() ? QString() : QStringLiteral(" (translation)"),
                          reachable ? QString() : QStringLiteral(", send fails"));
        // Only an edit of the original changes the expected words. The caption's offset is the sum
        // of shown words before it: with captions of 2 and 3 shown words, editing caption 1
        // removes words 2 to 4 and inserts the typed words there. This runs before the update,
        // because captions refers to the editor's live list.
        if (editor.showingOriginal()) {
            qsizetype first = 0;
            for (int i = 0; i < index; ++i)
                first += captions.at(i).shownWords().size();
            m_original.remove(first, captions.at(index).shownWords().size());
            for (qsizetype i = 0; i < typed.size(); ++i)
                m_original.insert(first + i, typed.at(i));
        }
        editor.updateCaptionSegment(index, typed.join(QLatin1Char(' ')));
    }

    void pick(VideoEditorPageState &editor, SeededRandom &rng, QStringList &steps)
    {
        // 1 to 4 words a caption. A pick only regroups, so m_original stays as it is.
        const int perSegment = 1 + rng.below(4);
        steps << QStringLiteral("pick %1").arg(perSegment);
        editor.updateWordsPerSegment(perSegment);
    }

    void switchVersion(VideoEditorPageState &editor, QStringList &steps)
    {
        if (editor.showingOriginal()) {
            steps << QStringLiteral("show the translation");
            editor.switchToTranslatedCaptions();
        } else {
            steps << QStringLiteral("show the original");
            editor.switchToOriginalCaptions();
        }
    }

    // A new French translation of fresh f words. The original's words, and so m_original, must
    // stay untouched.
    void translate(VideoEditorPageState &editor, SeededRandom &rng, QStringList &steps)
    {
        steps << QStringLiteral("translate");
        TranslateSrtData data;
        data.trackingKey = QString::fromLatin1(kKey);
        data.translatedLanguage = QStringLiteral("French");
        data.translatedCaption = sentences(serviceWords(rng, "f"));
        editor.applyTranslationResult(data, QStringLiteral("fr"));
    }

    void hide(VideoEditorPageState &editor, SeededRandom &rng, QStringList &steps)
    {
        // The index may equal the count, one past the last caption, so toggling a caption that
        // does not exist is exercised too.
        const int index = rng.below(int(editor.captionSegments().size()) + 1);
        steps << QStringLiteral("hide or show %1").arg(index);
        editor.toggleSegmentVisibility(index);
    }

    // Every word the user typed and every service word the user left stands once, in order,
    // in the store and, while the original shows, on screen.
    void check(const VideoEditorPageState &editor, const QStringList &steps)
    {
        const std::string expected = m_original.join(QLatin1Char(' ')).toStdString();
        const std::string after = steps.join(QStringLiteral("; ")).toStdString();
        // A translation on screen shows other words, so the screen is compared only while the
        // original shows. The store is compared every time.
        if (editor.showingOriginal()) {
            EXPECT_EQ(wordsIn(editor.captionSegments()).join(QLatin1Char(' ')).toStdString(), expected) << "shown after: " << after;
        }
        EXPECT_EQ(wordsIn(storedCaptions()).join(QLatin1Char(' ')).toStdString(), expected) << "stored after: " << after;
    }

    QStringList m_original; // the original's words as the user made them
    // Counter for typed word names, carried across the run's edits so no two typed words match.
    int m_typed = 0;
};

TEST_F(CaptionEditsRandomTest, EditsPicksTranslationsAndReopeningsKeepEveryWordOnceInOrder)
{
    // Each seed replays one fixed run. On the first failure the seed goes into the message and
    // later seeds are skipped.
    const std::uint64_t seeds[] = {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987, 1597};
    for (const std::uint64_t seed : seeds) {
        run(seed);
        if (HasFailure()) {
            ADD_FAILURE() << "seed " << seed;
            break;
        }
    }
}

// A saved caption list as a damaged or foreign record may hold it: service words with their own
// or other times, typed words, captions without words or with words that disagree with their
// text, times that are no numbers.
Json anySavedList(SeededRandom &rng, const QList<TimedCaptionWord> &service)
{
    // Negative, huge, NaN and infinite times stand for values a damaged record may hold.
    const double odd[] = {0.0, -1.0, 1e308, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()};
    // Each time has a 15 percent chance of being swapped for one of the odd values.
    const auto time = [&](double usual) { return rng.chance(15) ? odd[rng.below(5)] : usual; };
    Json list = Json::array();
    // Up to 9 captions of up to 4 words each; a caption may come out with no words at all.
    for (int n = rng.below(10); n > 0; --n) {
        QList<TimedCaptionWord> words;
        for (int k = rng.below(5); k > 0; --k) {
            // A word is made up (s1 to s4 with half-second times) when there are no service words
            // or on a 30 percent chance. Otherwise it copies a random service word, so service
            // words can repeat.
            TimedCaptionWord word = service.isEmpty() || rng.chance(30) ? TimedCaptionWord{QStringLiteral("s%1").arg(k), 0.5 * k, 0.5 * k + 0.5}
                                                                        : service.at(rng.below(int(service.size())));
            words.append({word.text, time(word.start), time(word.end)});
        }
        const QString text = rng.chance(20) ? QStringLiteral("other text") : QString();
        CaptionSegment caption = words.isEmpty() ? CaptionSegment(text, time(0.0), time(1.0))
                                                 : CaptionSegment(text, time(words.front().start), time(words.back().end), words);
        Json item = caption.toJson();
        // One item in ten loses its start field altogether.
        if (rng.chance(10))
            item.erase("start");
        list.push_back(item);
    }
    return list;
}

TEST_F(CaptionEditsRandomTest, WhateverASavedListHoldsEverySavedWordIsShownInOrder)
{
    for (std::uint64_t seed = 1; seed <= 40 && !HasFailure(); ++seed) {
        SeededRandom rng(seed);
        const QList<TimedCaptionWord> words = serviceWords(rng, "w");
        setProject(Json{{"generatedCaption", wordList(words)}});
        forgetStoredState();
        // Only what the decoder accepts from the damaged list is kept, and that list is what the
        // checks below hold the editor to.
        const QList<CaptionSegment> saved = StoredEditorState::decodeSegments(json::dumpString(anySavedList(rng, words)));
        // The hidden indices include a negative one, ones past any list made here, and the largest
        // int.
        VideoEditorStateModel record = storeState(QString::fromLatin1(kKey), json::dumpString(Json::array()),
                                                  QStringLiteral("[0, 3, -1, 99, 2147483647]"));
        Json list = Json::array();
        for (const CaptionSegment &caption : saved)
            list.push_back(caption.toJson());
        record.captionSegmentsJson = json::dumpString(list);
        // wordsPerSegment runs from -1 to 3, so zero and negative picks are stored too.
        record.wordsPerSegment = rng.below(5) - 1;
        m_database.box<VideoEditorStateModel>().put(record);

        auto editor = rng.chance(50) ? reopen() : reopenFetchingFirst();
        // The saved words stand in the shown ones, in their order.
        const QStringList shown = wordsIn(editor->captionSegments());
        // A subsequence check: each saved word must turn up after the previous match, so a saved
        // "s1 s1" needs two shown s1.
        qsizetype at = 0;
        for (const QString &word : wordsIn(saved)) {
            at = shown.indexOf(word, at);
            ASSERT_GE(at, 0) << "seed " << seed << ": " << word.toStdString() << " is not shown in order";
            ++at;
        }
        // A pick and an edit follow without assertions, so the odd state also passes through later
        // actions before closing.
        editor->updateWordsPerSegment(1 + rng.below(3));
        if (!editor->captionSegments().isEmpty())
            editor->updateCaptionSegment(rng.below(int(editor->captionSegments().size())), QStringLiteral("typed"));
        close(editor);
    }
}

} // namespace
} // namespace quillet::test
