#include "presentation/features/video_editor/state/caption_document.h"

#include "core/constants/caption_languages.h"
#include "core/utils/caption_segmentation.h"
#include "core/utils/caption_srt_utils.h"
#include "core/utils/log.h"
#include "presentation/features/video_editor/state/saved_caption_merge.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace quillet {

namespace {

int effectiveWordsPerSegment(int wordsPerSegment)
{
    return wordsPerSegment > 0 ? wordsPerSegment : CaptionDocument::kDefaultWordsPerSegment;
}

// Builds a caption list run by run: each run of words of one visibility is grouped by itself.
class RunGrouper
{
public:
    explicit RunGrouper(int wordsPerSegment) : m_wordsPerSegment(wordsPerSegment) {}

    // A word of the caption owner had, hidden or not.
    void addWord(const TimedCaptionWord &word, bool hidden, int owner)
    {
        if (!m_run.isEmpty() && hidden != m_runHidden)
            flush();
        m_runHidden = hidden;
        m_run.append(word);
        m_runOwners.append(owner);
    }
    // A caption kept as it is, in its place.
    void addWhole(const CaptionSegment &caption, bool hidden, int owner)
    {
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
            if (!joined.isEmpty() && span.first <= joined.constLast().second)
                joined.last().second = std::max(joined.constLast().second, span.second);
            else
                joined.append(span);
        }
        m_spans = std::move(joined);
    }
    bool covers(double t) const
    {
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
    return list && !list->is_null() && !list->empty();
}

void HiddenCaptions::clear()
{
    m_order.clear();
    m_set.clear();
}

void HiddenCaptions::add(int index)
{
    if (!m_set.contains(index)) {
        m_set.insert(index);
        m_order.append(index);
    }
}

void HiddenCaptions::toggle(int index)
{
    if (m_set.remove(index))
        m_order.removeOne(index);
    else
        add(index);
}

CaptionList CaptionList::regrouped(int wordsPerSegment) const
{
    RunGrouper grouper(effectiveWordsPerSegment(wordsPerSegment));
    for (qsizetype at = 0; at < segments.size(); ++at) {
        const CaptionSegment &caption = segments.at(at);
        const bool isHidden = hidden.contains(int(at));
        const QList<TimedCaptionWord> words = caption.shownWords();
        if (words.isEmpty())
            grouper.addWhole(caption, isHidden, int(at));
        for (const TimedCaptionWord &word : words)
            grouper.addWord(word, isHidden, int(at));
    }
    // The hidden captions keep the order in which the user hid them.
    CaptionList list = grouper.finish();
    list.hidden.clear();
    for (int index : hidden.order()) {
        for (int caption : grouper.captionsOf(index))
            list.hidden.add(caption);
    }
    return list;
}

CaptionList CaptionList::grouped(const QList<TimedCaptionWord> &words, const QList<bool> &hiddenWords, int wordsPerSegment)
{
    RunGrouper grouper(effectiveWordsPerSegment(wordsPerSegment));
    for (qsizetype at = 0; at < words.size(); ++at)
        grouper.addWord(words.at(at), hiddenWords.value(at, false), int(at));
    return grouper.finish();
}

// ---------------------------------------------------------------------------------------------

bool CaptionDocument::editSegment(int index, const QString &text)
{
    CaptionList &list = m_showingOriginal ? m_original : m_translation;
    if (index < 0 || index >= list.segments.size())
        return false;
    list.segments[index] = list.segments.at(index).withEditedText(text);
    changed();
    return true;
}

void CaptionDocument::toggleHidden(int index)
{
    (m_showingOriginal ? m_original : m_translation).hidden.toggle(index);
}

bool CaptionDocument::pickWordsPerSegment(int wordsPerSegment)
{
    if (wordsPerSegment <= 0)
        return false;
    m_wordsPerSegment = wordsPerSegment;
    // A list not in hand yet is grouped when it arrives; its hidden captions wait for it as named.
    for (CaptionList *list : {&m_original, &m_translation}) {
        if (!list->segments.isEmpty())
            *list = list->regrouped(wordsPerSegment);
    }
    changed();
    return true;
}

void CaptionDocument::takeStoredOriginal(QList<CaptionSegment> segments, int storedWordsPerSegment)
{
    m_original.segments = std::move(segments);
    if (storedWordsPerSegment != m_wordsPerSegment && !m_original.segments.isEmpty())
        m_original = m_original.regrouped(m_wordsPerSegment);
    changed();
}

bool CaptionDocument::takeSources(const CaptionRequestData &data)
{
    if (hasCaptionItems(data.captionsSentenced)) {
        m_sentencedCaptions = data.captionsSentenced;
        m_wordCaptions.reset();
    } else if (hasCaptionItems(data.generatedCaptionSentenced)) {
        m_sentencedCaptions = data.generatedCaptionSentenced;
        m_wordCaptions.reset();
    } else if (hasCaptionItems(data.generatedCaption)) {
        m_wordCaptions = data.generatedCaption;
        m_sentencedCaptions.reset();
    } else {
        return false;
    }
    return true;
}

QList<TimedCaptionWord> CaptionDocument::originalSourceWords() const
{
    if (hasCaptionItems(m_sentencedCaptions))
        return CaptionSegmentation::wordsFromSentenced(*m_sentencedCaptions);
    if (hasCaptionItems(m_wordCaptions))
        return CaptionSegmentation::wordsFromWordCaptions(*m_wordCaptions);
    return {};
}

std::optional<CaptionDocument::Laid> CaptionDocument::layFetchedOriginal()
{
    const QList<TimedCaptionWord> words = originalSourceWords();
    if (words.isEmpty()) {
        Log::line(QStringLiteral("[VideoEditor._applyWordsPerSegmentToCaptions] No caption words available"));
        return std::nullopt;
    }
    const int perSegment = effectiveWordsPerSegment(m_wordsPerSegment);
    QList<CaptionSegment> fresh = CaptionSegmentation::buildSegments(words, perSegment);
    Log::line(QStringLiteral("[VideoEditor._applyWordsPerSegmentToCaptions] Created %1 segments from %2 words (%3 per segment, original=true)")
                  .arg(fresh.size())
                  .arg(words.size())
                  .arg(perSegment));
    Laid laid;
    if (m_original.segments.isEmpty()) {
        m_original.segments = std::move(fresh);
    } else {
        // The saved captions keep their places, so the hidden indices keep naming them.
        SavedCaptionMerge merge = SavedCaptionMerge::apply(fresh, m_original.segments, perSegment);
        laid.merged = merge.replaced;
        m_original.segments = std::move(merge.segments);
    }
    changed();
    return laid;
}

void CaptionDocument::clearOriginal()
{
    m_original.segments.clear();
    changed();
}

bool CaptionDocument::setTranslating(bool translating)
{
    if (m_isTranslating == translating)
        return false;
    m_isTranslating = translating;
    return true;
}

bool CaptionDocument::takeTranslation(const CaptionRequestData &data)
{
    if (!hasCaptionItems(data.translatedCaption))
        return false;
    m_translatedCaptions = data.translatedCaption;
    m_translatedLanguage = data.translatedLanguage;
    if (data.translatedLanguage)
        m_translatedLanguageCode = CaptionLanguages::codeForName(*data.translatedLanguage);
    buildTranslation();
    return true;
}

void CaptionDocument::takeTranslation(const TranslateSrtData &data, const QString &languageCode)
{
    m_translatedCaptions = data.translatedCaption;
    m_translatedLanguage = data.translatedLanguage;
    m_translatedLanguageCode = languageCode;
    m_showingOriginal = false;
    buildTranslation();
}

void CaptionDocument::buildTranslation()
{
    const QList<TimedCaptionWord> words =
        hasCaptionItems(m_translatedCaptions) ? CaptionSegmentation::wordsFromSentenced(*m_translatedCaptions)
                                              : QList<TimedCaptionWord>();
    Spans hiddenSpans;
    for (int index : m_original.hidden.order()) {
        if (index >= 0 && index < m_original.segments.size())
            hiddenSpans.add(m_original.segments.at(index).start(), m_original.segments.at(index).end());
    }
    hiddenSpans.close();
    QList<bool> hiddenWords;
    hiddenWords.reserve(words.size());
    for (const TimedCaptionWord &word : words)
        hiddenWords.append(!hiddenSpans.isEmpty() && hiddenSpans.covers((word.start + word.end) / 2));
    m_translation = CaptionList::grouped(words, hiddenWords, m_wordsPerSegment);
    Log::line(QStringLiteral("[VideoEditor._applyWordsPerSegmentToCaptions] Created %1 segments from %2 words (%3 per segment, original=false)")
                  .arg(m_translation.segments.size())
                  .arg(words.size())
                  .arg(effectiveWordsPerSegment(m_wordsPerSegment)));
    if (!m_showingOriginal)
        changed();
}

bool CaptionDocument::showTranslation()
{
    if (!hasCaptionItems(m_translatedCaptions))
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

CaptionSend CaptionDocument::snapshotForSend(const QString &trackingKey)
{
    CaptionSend send{trackingKey, m_showingOriginal, CaptionSrtUtils::segmentsToSentencedCaptions(segments()),
                     m_translatedLanguage};
    if (!send.original)
        m_translatedCaptions = send.sentences;
    return send;
}

} // namespace quillet
