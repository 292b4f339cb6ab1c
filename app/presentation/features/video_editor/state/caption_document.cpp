/*
 * Builds, rebuilds and follows the editor's caption lists. RunGrouper groups each run of words of
 * one visibility through CaptionSegmentation::buildSegments and records which new captions took
 * each old caption's words, so that regrouped can carry hidden captions across a regrouping; Spans
 * joins the hidden captions' time spans so that a translation's words can be hidden by when they
 * are said. After every rebuild keepInTimeOrder pulls start and end times into order.
 * CaptionDocument bumps its generation through changed() when the shown list or a caption in it
 * changes, and bumps a version's places counter when its captions are rebuilt; find compares that
 * counter to choose between an index and a match of words.
 */
#include "presentation/features/video_editor/state/caption_document.h"

#include "core/constants/caption_languages.h"
#include "core/utils/caption_segmentation.h"
#include "core/utils/caption_srt_utils.h"
#include "core/utils/log.h"
#include "presentation/features/video_editor/state/saved_caption_merge.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quillet {

namespace {

// Builds a caption list run by run: each run of words of one visibility is grouped by itself.
class RunGrouper
{
public:
    // Both callers here pass the count through wordsPerSegmentOrDefault first.
    explicit RunGrouper(int wordsPerSegment) : m_wordsPerSegment(wordsPerSegment) {}

    // A word of the caption owner had, hidden or not.
    void addWord(const TimedCaptionWord &word, bool hidden, int owner)
    {
        // A change of visibility ends the run, so no built caption mixes hidden and shown words:
        // shown, shown, hidden gives a run of two, then a run of one.
        if (!m_run.isEmpty() && hidden != m_runHidden)
            flush();
        m_runHidden = hidden;
        m_run.append(word);
        m_runOwners.append(owner);
    }
    // A caption kept as it is, in its place.
    void addWhole(const CaptionSegment &caption, bool hidden, int owner)
    {
        // Flushing first keeps the list in order: words added before a whole caption land ahead of
        // it.
        flush();
        append(caption, hidden, {owner});
    }
    CaptionList finish()
    {
        flush();
        return std::move(m_list);
    }
    // The new captions that hold what the caption owner held, in order.
    const QList<int> &captionsOf(int owner) const
    {
        // A static empty list lets a reference be returned for an owner that got no captions.
        static const QList<int> none;
        const auto found = m_captionsOf.constFind(owner);
        return found == m_captionsOf.cend() ? none : *found;
    }

private:
    void flush()
    {
        if (m_run.isEmpty())
            return;
        qsizetype word = 0;
        // The owners are sliced in step with each built caption's word count, so each new caption
        // is paired with the old captions whose words it holds.
        for (CaptionSegment &caption : CaptionSegmentation::buildSegments(m_run, m_wordsPerSegment)) {
            const qsizetype count = caption.words().size();
            append(std::move(caption), m_runHidden, m_runOwners.mid(word, count));
            word += count;
        }
        m_run.clear();
        m_runOwners.clear();
    }
    void append(CaptionSegment caption, bool hidden, const QList<int> &owners)
    {
        const int index = int(m_list.segments.size());
        m_list.segments.append(std::move(caption));
        if (hidden)
            m_list.hidden.add(index);
        for (int owner : owners) {
            QList<int> &captions = m_captionsOf[owner];
            // An owner with several words in one new caption lists it once; comparing with the
            // last entry is enough because indices are appended in increasing order.
            if (captions.isEmpty() || captions.constLast() != index)
                captions.append(index);
        }
    }

    int m_wordsPerSegment;
    CaptionList m_list;
    QList<TimedCaptionWord> m_run;
    QList<int> m_runOwners;
    bool m_runHidden = false;
    QHash<int, QList<int>> m_captionsOf;
};

// The spans of captions, joined where they touch or overlap, in time order.
class Spans
{
public:
    void add(double start, double end)
    {
        if (start <= end) // a span that is not one (or not a number) covers nothing
            m_spans.append({start, end});
    }
    void close()
    {
        std::sort(m_spans.begin(), m_spans.end());
        QList<std::pair<double, double>> joined;
        for (const auto &span : m_spans) {
            // Spans that touch also join: [1,2] and [2,3] become [1,3]; max keeps a nested span
            // from shrinking its host, so [1,5] then [2,3] stays [1,5].
            if (!joined.isEmpty() && span.first <= joined.constLast().second)
                joined.last().second = std::max(joined.constLast().second, span.second);
            else
                joined.append(span);
        }
        m_spans = std::move(joined);
    }
    bool covers(double t) const
    {
        // upper_bound finds the first span starting after t; t is covered when the span before it
        // ends at or after t. With [1,3] and [5,6], t = 4 lands before [5,6], and 4 > 3 gives
        // false.
        const auto after = std::upper_bound(m_spans.cbegin(), m_spans.cend(), t,
                                            [](double value, const auto &span) { return value < span.first; });
        return after != m_spans.cbegin() && t <= std::prev(after)->second;
    }
    bool isEmpty() const { return m_spans.isEmpty(); }

private:
    QList<std::pair<double, double>> m_spans;
};

} // namespace

bool hasCaptionItems(const std::optional<Json> &list)
{
    // A missing list, JSON null or an empty array or object all count as holding nothing.
    return list && !list->is_null() && !list->empty();
}

void HiddenCaptions::clear()
{
    m_order.clear();
    m_set.clear();
}

void HiddenCaptions::add(int index)
{
    // The set answers lookups and the list keeps the hiding order; both change together.
    if (!m_set.contains(index)) {
        m_set.insert(index);
        m_order.append(index);
    }
}

void HiddenCaptions::toggle(int index)
{
    // Unhiding takes the index out of both, so a later hide puts it at the end of the order.
    if (m_set.remove(index))
        m_order.removeOne(index);
    else
        add(index);
}

CaptionList CaptionList::regrouped(int wordsPerSegment) const
{
    RunGrouper grouper(CaptionSegmentation::wordsPerSegmentOrDefault(wordsPerSegment));
    for (qsizetype at = 0; at < segments.size(); ++at) {
        const CaptionSegment &caption = segments.at(at);
        const bool isHidden = hidden.contains(int(at));
        const QList<TimedCaptionWord> words = caption.shownWords();
        // A caption with no shown words has nothing to group, so it is kept whole in its place.
        if (words.isEmpty())
            grouper.addWhole(caption, isHidden, int(at));
        for (const TimedCaptionWord &word : words)
            grouper.addWord(word, isHidden, int(at));
    }
    // The hidden captions keep the order in which the user hid them.
    CaptionList list = grouper.finish();
    // The built captions carry their words' times, which may overlap across the edges between
    // captions.
    keepInTimeOrder(list.segments);
    list.hidden.clear();
    // The hidden set is rebuilt in the user's hiding order: each old hidden index hides the new
    // captions holding its words, and an index that named no caption has none and drops out.
    for (int index : hidden.order()) {
        for (int caption : grouper.captionsOf(index))
            list.hidden.add(caption);
    }
    return list;
}

CaptionList CaptionList::grouped(const QList<TimedCaptionWord> &words, const QList<bool> &hiddenWords, int wordsPerSegment)
{
    RunGrouper grouper(CaptionSegmentation::wordsPerSegmentOrDefault(wordsPerSegment));
    // value(at, false) leaves every word past the end of hiddenWords shown, as when
    // takeTranslation passes an empty list.
    for (qsizetype at = 0; at < words.size(); ++at)
        grouper.addWord(words.at(at), hiddenWords.value(at, false), int(at));
    return grouper.finish();
}

QList<TimedCaptionWord> CaptionList::words() const
{
    QList<TimedCaptionWord> all;
    for (const CaptionSegment &caption : segments)
        all += caption.shownWords();
    return all;
}

bool keepInTimeOrder(QList<CaptionSegment> &captions)
{
    bool moved = false;
    // Any start that is a number passes the first test; a start that is no number becomes minus
    // infinity here and then 0 below.
    double earliest = -std::numeric_limits<double>::infinity();
    for (qsizetype at = 0; at < captions.size(); ++at) {
        const CaptionSegment &caption = captions.at(at);
        // A time that is no number compares false and is replaced as well.
        double start = caption.start() >= earliest ? caption.start() : earliest;
        if (std::isinf(start) && start < 0)
            start = 0;
        const double end = caption.end() >= start ? caption.end() : start;
        // Example: captions starting at 5 and 3, the second ending at 4, become 5 and 5, ending at
        // 5.
        if (!(start == caption.start() && end == caption.end())) {
            captions[at] = CaptionSegment(caption.text(), start, end, caption.words());
            moved = true;
        }
        // The next caption is held to this one's start, not its end, so captions may still
        // overlap.
        earliest = start;
    }
    return moved;
}

// ---------------------------------------------------------------------------------------------

const CaptionList &CaptionDocument::original() const
{
    // While withdrawn, callers see no captions, but m_original stays whole for the store and the
    // next answer.
    static const CaptionList none;
    return m_originalWithdrawn ? none : m_original;
}

CaptionMark CaptionDocument::mark(int index) const
{
    const QList<CaptionSegment> &captions = segments();
    const bool named = index >= 0 && index < captions.size();
    return {m_showingOriginal, index, placesOf(m_showingOriginal),
            named ? captions.at(index).shownWords() : QList<TimedCaptionWord>()};
}

std::optional<int> CaptionDocument::find(const CaptionMark &mark) const
{
    const QList<CaptionSegment> &captions = version(mark.inOriginal).segments;
    // An unchanged places counter means no rebuild since the mark, so the index still names the
    // same caption.
    if (mark.places == placesOf(mark.inOriginal)) {
        if (mark.index >= 0 && mark.index < captions.size())
            return mark.index;
        return std::nullopt;
    }
    if (mark.words.isEmpty())
        return std::nullopt; // an emptied caption says nothing that tells where it went
    // When several captions say the same words, the first is taken.
    for (qsizetype at = 0; at < captions.size(); ++at) {
        if (captions.at(at).shownWords() == mark.words)
            return int(at);
    }
    return std::nullopt;
}

bool CaptionDocument::edit(const CaptionMark &mark, const QString &text)
{
    const std::optional<int> index = find(mark);
    if (!index)
        return false;
    CaptionList &list = mark.inOriginal ? m_original : m_translation;
    // The places are not bumped: the edited caption keeps its index.
    list.segments[*index] = list.segments.at(*index).withEditedText(text);
    changed();
    return true;
}

void CaptionDocument::toggleHidden(int index)
{
    (m_showingOriginal ? m_original : m_translation).hidden.toggle(index);
}

bool CaptionDocument::pickWordsPerSegment(int wordsPerSegment)
{
    // Zero or a negative count is refused before anything changes.
    if (wordsPerSegment <= 0)
        return false;
    m_wordsPerSegment = wordsPerSegment;
    if (!m_original.segments.isEmpty()) {
        m_original = m_original.regrouped(wordsPerSegment);
        // Bumping places sends marks taken before the regrouping to a match of words.
        ++m_originalPlaces;
    }
    if (!m_translation.segments.isEmpty()) {
        m_translation = m_translation.regrouped(wordsPerSegment);
        ++m_translationPlaces;
    }
    changed();
    return true;
}

bool CaptionDocument::takeStoredOriginal(QList<CaptionSegment> segments, int storedWordsPerSegment, bool pickedMeanwhile)
{
    // The hidden captions restored earlier stay; only indices beyond the new list are dropped
    // below.
    m_original.segments = std::move(segments);
    ++m_originalPlaces;
    const bool moved = keepInTimeOrder(m_original.segments);
    HiddenCaptions named;
    for (int index : m_original.hidden.order()) {
        if (index >= 0 && index < m_original.segments.size())
            named.add(index);
    }
    m_original.hidden = std::move(named);
    // Stored at 3 with 3 now and no pick keeps the list as stored; stored at 3 with 5 now regroups
    // it. An empty list is never regrouped.
    const bool regroup = (pickedMeanwhile || storedWordsPerSegment != m_wordsPerSegment) && !m_original.segments.isEmpty();
    if (regroup)
        m_original = m_original.regrouped(m_wordsPerSegment);
    changed();
    return regroup || moved;
}

void CaptionDocument::takeLaidOriginal(QList<CaptionSegment> segments)
{
    // The places stay: the lay-over kept every kept caption in its place.
    m_original.segments = std::move(segments);
    // A laid answer ends any withdrawal, so the original shows again.
    m_originalWithdrawn = false;
    changed();
}

void CaptionDocument::withdrawOriginal()
{
    m_originalWithdrawn = true;
    changed();
}

bool CaptionDocument::setTranslating(bool translating)
{
    if (m_isTranslating == translating)
        return false;
    m_isTranslating = translating;
    return true;
}

bool CaptionDocument::takeTranslation(const QList<TimedCaptionWord> &words, std::optional<QString> language,
                                      std::optional<QString> languageCode)
{
    if (words.isEmpty())
        return false;
    m_hasTranslation = true;
    m_translatedLanguage = std::move(language);
    m_translatedLanguageCode = std::move(languageCode);
    // Grouped first with nothing hidden; hideTranslationByOriginal then regroups it with the
    // hidden words and bumps its places.
    m_translation = CaptionList::grouped(words, {}, m_wordsPerSegment);
    keepInTimeOrder(m_translation.segments);
    hideTranslationByOriginal();
    Log::line(QStringLiteral("[VideoEditor._applyWordsPerSegmentToCaptions] Created %1 segments from %2 words (%3 per segment, original=false)")
                  .arg(m_translation.segments.size())
                  .arg(words.size())
                  .arg(CaptionSegmentation::wordsPerSegmentOrDefault(m_wordsPerSegment)));
    changed();
    return true;
}

void CaptionDocument::hideTranslationByOriginal()
{
    Spans hiddenSpans;
    for (int index : m_original.hidden.order()) {
        if (index >= 0 && index < m_original.segments.size())
            hiddenSpans.add(m_original.segments.at(index).start(), m_original.segments.at(index).end());
    }
    hiddenSpans.close();
    const QList<TimedCaptionWord> words = m_translation.words();
    QList<bool> hiddenWords;
    hiddenWords.reserve(words.size());
    for (const TimedCaptionWord &word : words)
        hiddenWords.append(!hiddenSpans.isEmpty() && hiddenSpans.covers((word.start + word.end) / 2));
    m_translation = CaptionList::grouped(words, hiddenWords, m_wordsPerSegment);
    ++m_translationPlaces;
    keepInTimeOrder(m_translation.segments);
    changed();
}

bool CaptionDocument::showTranslation()
{
    if (!m_hasTranslation)
        return false;
    m_showingOriginal = false;
    changed();
    return true;
}

void CaptionDocument::showOriginal()
{
    m_showingOriginal = true;
    changed();
}

CaptionSend CaptionDocument::sendOf(bool original, const QString &trackingKey) const
{
    // For the original while it is withdrawn, version gives the empty list, so the send carries no
    // captions.
    return {trackingKey, original, version(original).segments, m_translatedLanguage};
}

} // namespace quillet
