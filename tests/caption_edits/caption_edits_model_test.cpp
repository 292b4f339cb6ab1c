// A seeded random user against a reference model of what the user should see.
//
// The user edits (empty texts, more and fewer words, Persian, a zero-width non-joiner inside a
// word, joined emoji, combining marks, a right-to-left mark, extra spaces), hides and shows,
// picks 1 to 5 words per segment, translates and switches back, restyles, and closes and reopens
// at any point: before the stored list is decoded, before the status answer, with a pick while
// both still run, and acts while the status answer or a translation is still on its way. The
// service refuses, fails, answers slowly, gives answers that never end, answers twice or without
// captions, and gives words that share their times across a caption's edge. After every step the
// editor and the store are checked against the model; picking back to a grouping, also after a
// reopening, gives back its captions.
//
// QUILLET_MODEL_SEED=n replays seed n alone and prints its steps; QUILLET_MODEL_EXTRA_SEEDS=n runs
// n seeds more than the fixed ones (by hand, outside CI).
#include "caption_edits_fixture.h"
#include "seeded_random.h"

#include <QtGlobal>

#include <cstdint>
#include <map>

namespace quillet::test {
namespace {

// A word as the user should see it.
struct SeenWord
{
    QString text;
    bool hidden = false;
    friend bool operator==(const SeenWord &, const SeenWord &) = default;
};

// The words of captions, each with whether its caption is hidden.
QList<SeenWord> seenWords(const QList<CaptionSegment> &captions, const QList<int> &hidden)
{
    QList<SeenWord> words;
    for (qsizetype at = 0; at < captions.size(); ++at) {
        for (const TimedCaptionWord &word : captions.at(at).shownWords())
            words.append({word.text, hidden.contains(int(at))});
    }
    return words;
}

// The captions' texts, hidden ones in brackets; emptied captions show nothing.
QStringList shownCaptions(const QList<CaptionSegment> &captions, const QList<int> &hidden)
{
    QStringList shown;
    for (qsizetype at = 0; at < captions.size(); ++at) {
        if (!captions.at(at).text().isEmpty())
            shown << (hidden.contains(int(at)) ? QStringLiteral("[%1]").arg(captions.at(at).text()) : captions.at(at).text());
    }
    return shown;
}

std::string describe(const QList<SeenWord> &words)
{
    QStringList out;
    for (const SeenWord &word : words)
        out << (word.hidden ? QStringLiteral("[%1]").arg(word.text) : word.text);
    return out.join(QLatin1Char(' ')).toStdString();
}

// What the user should see.
struct Model
{
    QList<SeenWord> original;               // the original's words as the user made them
    bool originalShown = false;             // an editor has shown it (a fetch or the store)
    bool withdrawn = false;                 // the last status answer held no captions: none show
    std::optional<QList<SeenWord>> translation; // known once seen in this opening
    bool showingOriginal = true;
    int wordsPerSegment = 3;
    double fontSize = 60;
    QRgb textColor = 0xFFFFFFFF;
    // After a pick: the captions and hidden ones of a grouping, by version, words per segment and
    // the change they follow; picking back must give them again, also after a reopening. A
    // translation made anew is a new version.
    quint64 change = 0;
    quint64 translationMade = 0;
    int openings = 0;
    struct Grouping
    {
        QStringList texts;
        QList<int> hidden;
        QStringList shown; // as the user sees it: a reopening may leave out emptied captions
        int opening = 0;
    };
    std::map<std::tuple<quint64, int, quint64>, Grouping> groupings;
};

// Typed pieces in many scripts; each stands for one word.
const char16_t *const kPieces[] = {
    u"u",
    u"\u0633\u0644\u0627\u0645",                   // Persian
    u"\u0645\u06CC\u200C\u0631\u0648\u0645",       // a zero-width non-joiner inside the word
    u"\U0001F469\u200D\U0001F469\u200D\U0001F467", // joined emoji
    u"e\u0301",                                    // a combining mark
    u"\u200Fx",                                    // a right-to-left mark
};

class CaptionEditsModelTest : public CaptionEditsTest
{
protected:
    // One run: a fresh project, steps chosen by the seed, the model checked after each.
    void run(std::uint64_t seed, int steps)
    {
        m_rng = std::make_unique<SeededRandom>(seed);
        m_steps.clear();
        m_model = Model();
        m_typed = 0;
        forgetStoredState();
        setReachable(true);
        setStatusFailing(false);
        setAnswersEndless(false);
        withholdCaptions(false);
        delayStatus({});

        QList<TimedCaptionWord> words;
        double t = 0;
        for (int k = 0, count = 3 + rng().below(14); k < count; ++k) {
            if (!words.isEmpty() && rng().chance(12)) {
                // Said with the word before: the two may fall into different captions.
                words.append({QStringLiteral("w%1").arg(k), words.constLast().start, words.constLast().end});
                continue;
            }
            const double length = rng().chance(10) ? 0.0 : 0.1 * (1 + rng().below(6));
            words.append({QStringLiteral("w%1").arg(k), t, t + length});
            t += length + (rng().chance(15) ? 0.8 : 0.0);
        }
        for (const TimedCaptionWord &word : words)
            m_model.original.append({word.text, false});
        Json project = Json::object();
        if (rng().chance(50)) {
            project["generatedCaption"] = wordList(words);
        } else {
            project["captionsSentenced"] = Json::array();
            for (const TimedCaptionWord &word : words)
                project["captionsSentenced"].push_back(
                    Json{{"start", word.start}, {"end", word.end}, {"words", Json::array({word.toJson()})}});
        }
        if (rng().chance(40)) {
            project["translatedCaption"] = translatedSentences(words.constLast().end);
            project["translatedLanguage"] = "Spanish";
        }
        setProject(project);

        std::unique_ptr<VideoEditorPageState> editor = openAnyWay();
        check(*editor);
        for (int step = 0; step < steps && !HasFailure(); ++step) {
            const int action = rng().below(100);
            if (action < 30)
                edit(*editor);
            else if (action < 45)
                hide(*editor);
            else if (action < 60)
                pick(*editor);
            else if (action < 68)
                switchVersion(*editor);
            else if (action < 71)
                translate(*editor);
            else if (action < 74)
                translateWhileActing(*editor);
            else if (action < 77)
                restyle(*editor);
            else if (action < 82)
                fetchAgain(*editor);
            else
                editor = closeAndReopen(editor);
            check(*editor);
        }
        if (editor)
            close(editor);
    }

    QString steps() const { return m_steps.join(QStringLiteral("; ")); }

private:
    SeededRandom &rng() { return *m_rng; }

    Json translatedSentences(double until)
    {
        Json sentences = Json::array();
        const int count = 1 + rng().below(6);
        for (int k = 0; k < count; ++k) {
            const double start = until * k / count;
            const double end = until * (k + 1) / count;
            const TimedCaptionWord word{QStringLiteral("t%1").arg(k), start, end};
            sentences.push_back(Json{{"start", start}, {"end", end}, {"words", Json::array({word.toJson()})}});
        }
        return sentences;
    }

    // ---- opening and closing ----

    std::unique_ptr<VideoEditorPageState> openAnyWay()
    {
        const bool withheld = chooseStatusAnswer();
        m_changedWhileOpening = false;
        m_model.showingOriginal = true;
        m_model.translation.reset();
        ++m_model.translationMade; // the service's translation, if any, is built anew
        ++m_model.openings;
        std::unique_ptr<VideoEditorPageState> editor;
        if (rng().chance(35)) {
            m_steps << QStringLiteral("open: stored list, then fetch");
            editor = reopen();
        } else if (rng().chance(25)) {
            m_steps << QStringLiteral("open: stored list, the user acts, then the status answer");
            editor = openActingBeforeTheAnswer();
            m_changedWhileOpening = true;
        } else if (rng().chance(50)) {
            m_steps << QStringLiteral("open: status answer, then stored list");
            editor = reopenFetchingFirst();
        } else {
            const int perSegment = 1 + rng().below(5);
            m_steps << QStringLiteral("open: pick %1 while the stored list and the fetch run").arg(perSegment);
            editor = openPickingWhileLoading(perSegment);
            m_changedWhileOpening = true;
            ++m_model.change;
        }
        setStatusFailing(false);
        setAnswersEndless(false);
        withholdCaptions(false);
        delayStatus({});
        setWithdrawn(withheld);
        if (!editor->captionSegments().isEmpty())
            originalShows();
        return editor;
    }

    // Whether the answer comes without captions.
    bool chooseStatusAnswer()
    {
        const int answer = rng().below(100);
        if (answer < 6) {
            m_steps << QStringLiteral("status answer without captions");
            withholdCaptions(true);
            return true;
        }
        if (answer < 10) {
            m_steps << QStringLiteral("status fails");
            setStatusFailing(true);
        } else if (answer < 15) {
            m_steps << QStringLiteral("status answer never ends");
            setAnswersEndless(true);
        } else if (answer < 35) {
            m_steps << QStringLiteral("status slow");
            delayStatus(std::chrono::milliseconds(30));
        }
        return false;
    }

    // While none show, picks still regroup the kept list; what shows changes as a whole.
    void setWithdrawn(bool withdrawn)
    {
        if (withdrawn != m_model.withdrawn)
            ++m_model.change;
        m_model.withdrawn = withdrawn;
    }

    // The stored list in hand, one or two steps of the user while the status answer is held at
    // the service; the answer is then laid over what the user did.
    std::unique_ptr<VideoEditorPageState> openActingBeforeTheAnswer()
    {
        auto editor = open();
        editor->loadEditorState();
        if (!editor->captionSegments().isEmpty())
            originalShows();
        delayStatus(std::chrono::milliseconds(150));
        const int requests = statusRequests();
        QCoro::Task<> fetching = editor->initializeCaptions();
        // The service answers as chosen, whatever the user's steps make of it meanwhile.
        EXPECT_TRUE(waitUntil([&] { return statusRequests() > requests; }));
        for (int n = 1 + rng().below(2); n > 0; --n)
            actQuickly(*editor);
        awaitTask(std::move(fetching));
        ++m_model.change; // the answer may bring what the stored list lacked
        return editor;
    }

    // One of the user's steps that may land while something is on its way.
    void actQuickly(VideoEditorPageState &editor)
    {
        const int action = rng().below(3);
        if (action == 0)
            edit(editor);
        else if (action == 1)
            hide(editor);
        else
            pick(editor);
    }

    std::unique_ptr<VideoEditorPageState> openPickingWhileLoading(int perSegment)
    {
        auto editor = open();
        const QString loaded = QStringLiteral("[VideoEditor._loadEditorState] Editor state loaded successfully");
        const qsizetype before = output().count(loaded);
        const bool stored = !storedStates(QString::fromLatin1(kKey)).empty();
        QCoro::Task<> fetching;
        {
            HeldWorkers held;
            editor->loadEditorState(true);
            fetching = editor->initializeCaptions();
            editor->updateWordsPerSegment(perSegment);
            m_model.wordsPerSegment = perSegment;
        }
        awaitTask(std::move(fetching));
        if (stored) {
            EXPECT_TRUE(waitUntil([&] { return output().count(loaded) > before; }));
        }
        return editor;
    }

    std::unique_ptr<VideoEditorPageState> closeAndReopen(std::unique_ptr<VideoEditorPageState> &editor)
    {
        close(editor);
        setAnswersEndless(false);
        const int way = rng().below(100);
        if (way < 20)
            closeBeforeTheStoredListIsDecoded();
        else if (way < 40)
            closeBeforeTheStatusAnswer();
        // What was visible, as the store holds it, is what the reopened editor shows. Emptied
        // captions show nothing: a service left without any caption drops them.
        const std::vector<VideoEditorStateModel> records = storedStates(QString::fromLatin1(kKey));
        QStringList before;
        if (!records.empty()) {
            HiddenCaptions hidden;
            StoredEditorState::decodeHidden(records.front().hiddenSegmentIndicesJson, hidden);
            before = shownCaptions(storedCaptions(), hidden.order());
        }
        const bool shownBefore = m_model.originalShown;
        auto reopened = openAnyWay();
        if (shownBefore && !records.empty() && !m_changedWhileOpening && !m_model.withdrawn) {
            EXPECT_EQ(shownCaptions(reopened->captionSegments(), reopened->hiddenSegmentIndices()), before)
                << "reopened after: " << steps().toStdString();
        }
        return reopened;
    }

    void maybePick(VideoEditorPageState &editor)
    {
        if (!rng().chance(50))
            return;
        const int perSegment = 1 + rng().below(5);
        m_steps << QStringLiteral("pick %1").arg(perSegment);
        editor.updateWordsPerSegment(perSegment);
        m_model.wordsPerSegment = perSegment;
        ++m_model.change;
    }

    void closeBeforeTheStoredListIsDecoded()
    {
        m_steps << QStringLiteral("open and close before the stored list is decoded");
        auto editor = open();
        HeldWorkers held;
        editor->loadEditorState(true);
        maybePick(*editor);
        editor.reset();
    }

    void closeBeforeTheStatusAnswer()
    {
        m_steps << QStringLiteral("open and close before the status answer");
        auto editor = open();
        editor->loadEditorState();
        const int requests = statusRequests();
        // The answer comes long after the close, however slow the machine (the service lets it
        // go at once when it stops); later requests are answered without delay again.
        delayStatus(std::chrono::milliseconds(1000));
        QCoro::Task<> fetching = editor->initializeCaptions();
        EXPECT_TRUE(waitUntil([&] { return statusRequests() > requests; }));
        delayStatus({});
        maybePick(*editor);
        editor.reset();
    }

    // ---- the user's steps ----

    // The shown version's words and whether each is hidden, in the model.
    QList<SeenWord> &modelShown() { return m_model.showingOriginal ? m_model.original : *m_model.translation; }

    void edit(VideoEditorPageState &editor)
    {
        const QList<CaptionSegment> &captions = editor.captionSegments();
        if (captions.isEmpty())
            return;
        const int index = rng().below(int(captions.size()));
        QStringList typed;
        for (int n = rng().below(5); n > 0; --n) // none empties the caption
            typed << QString::fromUtf16(kPieces[rng().below(std::size(kPieces))]) + QString::number(m_typed++);
        QString text = typed.join(QString(1 + rng().below(3), QLatin1Char(' ')));
        if (rng().chance(30))
            text = QStringLiteral("  ") + text + QStringLiteral(" ");
        const int service = rng().below(100);
        setReachable(service >= 25);
        setAnswersEndless(service >= 25 && service < 32);
        if (service >= 85)
            delayNextSave(std::chrono::milliseconds(40));
        m_steps << QStringLiteral("edit %1 to \"%2\"%3%4")
                       .arg(index)
                       .arg(text, editor.showingOriginal() ? QString() : QStringLiteral(" (translation)"),
                            service < 25   ? QStringLiteral(", send refused")
                            : service < 32 ? QStringLiteral(", send taken, its answer never ends")
                            : service >= 85 ? QStringLiteral(", send slow")
                                            : QString());
        if (modelKnowsShown()) {
            qsizetype first = 0;
            for (int i = 0; i < index; ++i)
                first += captions.at(i).shownWords().size();
            QList<SeenWord> &words = modelShown();
            words.remove(first, captions.at(index).shownWords().size());
            const bool hidden = editor.isHidden(index);
            for (qsizetype i = 0; i < typed.size(); ++i)
                words.insert(first + i, {typed.at(i), hidden});
        }
        editor.updateCaptionSegment(index, text);
        ++m_model.change;
    }

    void hide(VideoEditorPageState &editor)
    {
        const QList<CaptionSegment> &captions = editor.captionSegments();
        if (captions.isEmpty())
            return;
        const int index = rng().below(int(captions.size()));
        m_steps << QStringLiteral("hide or show %1").arg(index);
        if (modelKnowsShown()) {
            qsizetype first = 0;
            for (int i = 0; i < index; ++i)
                first += captions.at(i).shownWords().size();
            const bool hidden = !editor.isHidden(index);
            QList<SeenWord> &words = modelShown();
            for (qsizetype i = 0; i < captions.at(index).shownWords().size(); ++i)
                words[first + i].hidden = hidden;
        }
        editor.toggleSegmentVisibility(index);
        ++m_model.change;
    }

    void pick(VideoEditorPageState &editor)
    {
        const int perSegment = 1 + rng().below(5);
        m_steps << QStringLiteral("pick %1").arg(perSegment);
        editor.updateWordsPerSegment(perSegment);
        m_model.wordsPerSegment = perSegment;
        // Picking back to a grouping gives back its captions and hidden ones.
        const auto key = std::make_tuple(m_model.showingOriginal ? 0 : m_model.translationMade, perSegment, m_model.change);
        const Model::Grouping now{texts(editor.captionSegments()), editor.hiddenSegmentIndices(),
                                  shownCaptions(editor.captionSegments(), editor.hiddenSegmentIndices()), m_model.openings};
        const auto [at, first] = m_model.groupings.try_emplace(key, now);
        if (first)
            return;
        if (at->second.opening != now.opening) {
            EXPECT_EQ(now.shown, at->second.shown) << "picking back after a reopening gives other captions after: "
                                                   << steps().toStdString();
            return;
        }
        EXPECT_EQ(now.texts, at->second.texts) << "picking back gives other captions after: " << steps().toStdString();
        EXPECT_EQ(QSet<int>(now.hidden.cbegin(), now.hidden.cend()), QSet<int>(at->second.hidden.cbegin(), at->second.hidden.cend()))
            << "picking back gives other hidden captions after: " << steps().toStdString();
    }

    void switchVersion(VideoEditorPageState &editor)
    {
        if (editor.showingOriginal()) {
            m_steps << QStringLiteral("show the translation");
            editor.switchToTranslatedCaptions();
            if (editor.showingOriginal())
                return; // there is none
            m_model.showingOriginal = false;
            learnTranslation(editor);
        } else {
            m_steps << QStringLiteral("show the original");
            editor.switchToOriginalCaptions();
            m_model.showingOriginal = true;
        }
        ++m_model.change;
    }

    void translate(VideoEditorPageState &editor)
    {
        m_steps << QStringLiteral("translate");
        TranslateSrtData data;
        data.trackingKey = QString::fromLatin1(kKey);
        data.translatedLanguage = QStringLiteral("French");
        const QList<CaptionSegment> &original = editor.originalSegments();
        data.translatedCaption = translatedSentences(original.isEmpty() ? 3.0 : std::max(0.5, original.constLast().end()));
        editor.applyTranslationResult(data, QStringLiteral("fr"));
        tookTranslation(editor);
    }

    void tookTranslation(const VideoEditorPageState &editor)
    {
        m_model.showingOriginal = false;
        m_model.translation.reset();
        ++m_model.translationMade;
        learnTranslation(editor);
        ++m_model.change;
    }

    // The translation is asked for as the chooser asks; the user acts while the service works on it.
    void translateWhileActing(VideoEditorPageState &editor)
    {
        m_steps << QStringLiteral("translate, acting while it runs");
        const QList<CaptionSegment> &original = editor.originalSegments();
        translateInto(translatedSentences(original.isEmpty() ? 3.0 : std::max(0.5, original.constLast().end())),
                      std::chrono::milliseconds(60));
        editor.setTranslating(true);
        const std::shared_ptr<CaptionRepository> repository = editor.captionRepository();
        QCoro::Task<Result<TranslateSrtData>> translating =
            repository->translateSrt(QStringLiteral("1\n00:00:00,000 --> 00:00:01,000\nx\n"), QStringLiteral("French"),
                                     QString::fromLatin1(kKey));
        for (int n = 1 + rng().below(2); n > 0 && !HasFailure(); --n) {
            actQuickly(editor);
            check(editor);
        }
        const Result<TranslateSrtData> translated = awaitTask(std::move(translating));
        editor.setTranslating(false);
        ASSERT_TRUE(translated.isSuccess()) << translated.failure().message().toStdString();
        ASSERT_TRUE(editor.applyTranslationResult(translated.data(), QStringLiteral("fr")));
        tookTranslation(editor);
    }

    // The status answer comes again, now and then without captions: what the user made stays.
    void fetchAgain(VideoEditorPageState &editor)
    {
        const bool withheld = rng().chance(25);
        m_steps << (withheld ? QStringLiteral("status answer again, without captions") : QStringLiteral("status answer again"));
        setReachable(true);
        setAnswersEndless(false);
        withholdCaptions(withheld);
        awaitTask(editor.fetchCaptions());
        withholdCaptions(false);
        setWithdrawn(withheld);
        if (!withheld && !editor.originalSegments().isEmpty())
            originalShows();
    }

    // Captions show for the first time: groupings seen before them showed nothing.
    void originalShows()
    {
        if (!std::exchange(m_model.originalShown, true))
            ++m_model.change;
    }

    // Which translated words start hidden (those said while a hidden original caption is) has
    // its own test: the model takes them as first shown.
    void learnTranslation(const VideoEditorPageState &editor)
    {
        if (!m_model.translation)
            m_model.translation = seenWords(editor.captionSegments(), editor.hiddenSegmentIndices());
    }

    void restyle(VideoEditorPageState &editor)
    {
        m_model.fontSize = 40 + rng().below(200);
        m_model.textColor = 0xFF000000 | QRgb(rng().below(0xFFFFFF));
        m_steps << QStringLiteral("style %1").arg(m_model.fontSize);
        editor.onStylingChanged(m_model.textColor, editor.style().backgroundColor, std::nullopt, m_model.fontSize,
                                editor.style().fontFamily);
    }

    bool modelKnowsShown() const { return m_model.showingOriginal ? m_model.originalShown : bool(m_model.translation); }

    // ---- the checks ----

    void check(const VideoEditorPageState &editor)
    {
        const std::string after = " after: " + steps().toStdString();
        EXPECT_EQ(editor.wordsPerSegment(), m_model.wordsPerSegment) << after;
        EXPECT_EQ(editor.style().fontSize, m_model.fontSize) << after;
        EXPECT_EQ(editor.style().textColor, m_model.textColor) << after;
        EXPECT_EQ(editor.showingOriginal(), m_model.showingOriginal) << after;

        // On screen: every word once and in order, hidden words hidden and visible words visible.
        const QList<SeenWord> shown = seenWords(editor.captionSegments(), editor.hiddenSegmentIndices());
        if (m_model.showingOriginal && m_model.withdrawn) {
            EXPECT_TRUE(shown.isEmpty()) << "the service holds no captions, yet: " << describe(shown) << after;
        } else if (modelKnowsShown()) {
            EXPECT_EQ(describe(shown), describe(m_model.showingOriginal ? m_model.original : *m_model.translation))
                << "on screen" << after;
        } else if (m_model.showingOriginal) {
            EXPECT_TRUE(shown.isEmpty()) << "no captions were ever shown, yet: " << describe(shown) << after;
        }
        // No caption ends before it starts, nor starts before the one before it.
        const QList<CaptionSegment> &captions = editor.captionSegments();
        for (qsizetype at = 0; at < captions.size(); ++at) {
            EXPECT_LE(captions.at(at).start(), captions.at(at).end()) << "caption " << at << after;
            if (at > 0) {
                EXPECT_LE(captions.at(at - 1).start(), captions.at(at).start()) << "caption " << at << after;
            }
        }

        // In the store: the original's words, never the translation's, with its hidden captions.
        const std::vector<VideoEditorStateModel> records = storedStates(QString::fromLatin1(kKey));
        if (records.empty() || !m_model.originalShown)
            return;
        HiddenCaptions hidden;
        StoredEditorState::decodeHidden(records.front().hiddenSegmentIndicesJson, hidden);
        const QList<SeenWord> stored = seenWords(storedCaptions(), hidden.order());
        EXPECT_EQ(describe(stored), describe(m_model.original)) << "in the store" << after;
        EXPECT_EQ(records.front().wordsPerSegment, m_model.wordsPerSegment) << after;
        EXPECT_EQ(records.front().fontSize, m_model.fontSize) << after;
    }

    std::unique_ptr<SeededRandom> m_rng;
    Model m_model;
    QStringList m_steps;
    int m_typed = 0;
    bool m_changedWhileOpening = false; // the user acted while the editor opened
};

// The fixed seeds, in four shares that run side by side; a seed from the environment replays one.
class CaptionEditsModelShare : public CaptionEditsModelTest, public ::testing::WithParamInterface<int>
{
};

constexpr int kShares = 4;
constexpr int kSeedsPerShare = 60;
constexpr int kStepsPerRun = 20;
constexpr std::uint64_t kExtraSeedsFrom = 100000;

TEST_P(CaptionEditsModelShare, ARandomUserAgainstAnUnreliableServiceSeesWhatTheModelSays)
{
    const QByteArray replay = qgetenv("QUILLET_MODEL_SEED");
    if (!replay.isEmpty()) {
        if (GetParam() != 0)
            GTEST_SKIP() << "replaying one seed";
        const std::uint64_t seed = replay.toULongLong();
        run(seed, kStepsPerRun);
        std::cout << "seed " << seed << ": " << steps().toStdString() << std::endl;
        return;
    }
    // Seeds past the fixed ones, by hand: QUILLET_MODEL_EXTRA_SEEDS=1000.
    const int extraPerShare = (qEnvironmentVariableIntValue("QUILLET_MODEL_EXTRA_SEEDS") + kShares - 1) / kShares;
    for (int k = 0; k < kSeedsPerShare + extraPerShare && !HasFailure(); ++k) {
        const std::uint64_t seed = k < kSeedsPerShare
            ? std::uint64_t(GetParam()) * kSeedsPerShare + k + 1
            : kExtraSeedsFrom + std::uint64_t(GetParam()) * extraPerShare + (k - kSeedsPerShare);
        try {
            run(seed, kStepsPerRun);
        } catch (const std::exception &error) {
            ADD_FAILURE() << error.what() << " after: " << steps().toStdString();
        }
        if (HasFailure())
            ADD_FAILURE() << "seed " << seed << " (replay with QUILLET_MODEL_SEED=" << seed << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CaptionEditsModelShare, ::testing::Range(0, kShares));

} // namespace
} // namespace quillet::test
