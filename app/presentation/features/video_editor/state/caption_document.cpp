#include "presentation/features/video_editor/state/caption_document.h"

#include "core/constants/caption_languages.h"
#include "core/utils/caption_segmentation.h"
#include "core/utils/caption_srt_utils.h"
#include "core/utils/log.h"

#include <utility>

namespace quillet {

namespace {

// The words of captions as they stand; a caption without word times (a cleared one has none)
// contributes its text spread over its span.
QList<TimedCaptionWord> wordsOf(const QList<CaptionSegment> &segments)
{
    QList<TimedCaptionWord> words;
    for (const CaptionSegment &segment : segments)
        words += segment.shownWords();
    return words;
}

// Captions as edited, grouped anew. A caption the user emptied stays where it was: it is what
// tells a later opening that the service's words there were edited away.
QList<CaptionSegment> regroupedAsEdited(const QList<CaptionSegment> &segments, int wordsPerSegment)
{
    QList<CaptionSegment> regrouped;
    QList<TimedCaptionWord> run;
    for (const CaptionSegment &segment : segments) {
        const QList<TimedCaptionWord> words = segment.shownWords();
        if (!words.isEmpty()) {
            run += words;
            continue;
        }
        regrouped += CaptionSegmentation::buildSegments(run, wordsPerSegment);
        run.clear();
        regrouped.append(segment);
    }
    regrouped += CaptionSegmentation::buildSegments(run, wordsPerSegment);
    return regrouped;
}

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
    if (m_set.remove(index)) {
        m_order.removeOne(index);
    } else {
        m_set.insert(index);
        m_order.append(index);
    }
}

bool HiddenCaptions::regroup(const QList<CaptionSegment> &before, const QList<CaptionSegment> &after)
{
    QList<int> holder; // which caption of after holds each word
    for (qsizetype caption = 0; caption < after.size(); ++caption)
        holder.insert(holder.size(), after.at(caption).shownWords().size(), int(caption));
    QList<qsizetype> firstWord; // each caption of before: its first word
    qsizetype wordCount = 0;
    for (const CaptionSegment &caption : before) {
        firstWord.append(wordCount);
        wordCount += caption.shownWords().size();
    }
    if (wordCount != holder.size())
        return false;
    firstWord.append(wordCount);
    const QList<int> order = m_order;
    clear();
    for (int index : order) {
        if (index < 0 || index >= before.size())
            continue; // names no caption: nothing was hidden
        for (qsizetype word = firstWord.at(index); word < firstWord.at(index + 1); ++word)
            add(holder.at(word));
    }
    return true;
}

void CaptionDocument::replaceSegments(QList<CaptionSegment> segments)
{
    m_segments = std::move(segments);
    ++m_generation;
}

bool CaptionDocument::editSegment(int index, const QString &text)
{
    if (index < 0 || index >= m_segments.size())
        return false;
    m_segments[index] = m_segments.at(index).withEditedText(text);
    ++m_generation;
    return true;
}

bool CaptionDocument::regroup(bool fromSource)
{
    // The translation's source follows its edits; the original's edits live in its captions.
    const bool fromEdits = !fromSource && m_showingOriginal && !m_segments.isEmpty();
    const QList<TimedCaptionWord> words = fromEdits ? wordsOf(m_segments) : sourceWords();
    if (words.isEmpty()) {
        Log::line(QStringLiteral("[VideoEditor._applyWordsPerSegmentToCaptions] No caption words available"));
        return false;
    }
    const int perSegment = m_wordsPerSegment > 0 ? m_wordsPerSegment : kDefaultWordsPerSegment;
    QList<CaptionSegment> segments = fromEdits ? regroupedAsEdited(m_segments, perSegment)
                                               : CaptionSegmentation::buildSegments(words, perSegment);
    Log::line(QStringLiteral("[VideoEditor._applyWordsPerSegmentToCaptions] Created %1 segments from %2 words (%3 per segment, original=%4)")
                  .arg(segments.size())
                  .arg(words.size())
                  .arg(perSegment)
                  .arg(m_showingOriginal ? QStringLiteral("true") : QStringLiteral("false")));
    replaceSegments(std::move(segments));
    return true;
}

void CaptionDocument::regroupKeptOriginal()
{
    if (m_showingOriginal)
        return;
    if (!wordsOf(m_originalSegments).isEmpty())
        m_originalSegments = regroupedAsEdited(m_originalSegments, m_wordsPerSegment);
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

QList<TimedCaptionWord> CaptionDocument::sourceWords() const
{
    const std::optional<Json> &sentences =
        !m_showingOriginal && hasCaptionItems(m_translatedCaptions) ? m_translatedCaptions : m_sentencedCaptions;
    if (hasCaptionItems(sentences))
        return CaptionSegmentation::wordsFromSentenced(*sentences);
    if (m_showingOriginal && hasCaptionItems(m_wordCaptions))
        return CaptionSegmentation::wordsFromWordCaptions(*m_wordCaptions);
    return {};
}

QList<TimedCaptionWord> CaptionDocument::originalSourceWords() const
{
    if (hasCaptionItems(m_sentencedCaptions))
        return CaptionSegmentation::wordsFromSentenced(*m_sentencedCaptions);
    if (hasCaptionItems(m_wordCaptions))
        return CaptionSegmentation::wordsFromWordCaptions(*m_wordCaptions);
    return {};
}

void CaptionDocument::followOriginal()
{
    if (m_showingOriginal)
        m_originalSegments = m_segments;
}

void CaptionDocument::keepShownCaptionsAsOriginal()
{
    if (m_showingOriginal && m_originalSegments.isEmpty())
        m_originalSegments = m_segments;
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
    return true;
}

void CaptionDocument::takeTranslation(const TranslateSrtData &data, const QString &languageCode)
{
    m_translatedCaptions = data.translatedCaption;
    m_translatedLanguage = data.translatedLanguage;
    m_translatedLanguageCode = languageCode;
    m_showingOriginal = false;
}

bool CaptionDocument::showTranslation()
{
    if (!hasCaptionItems(m_translatedCaptions))
        return false;
    m_showingOriginal = false;
    return true;
}

CaptionSend CaptionDocument::snapshotForSend(const QString &trackingKey)
{
    CaptionSend send{trackingKey, m_showingOriginal, CaptionSrtUtils::segmentsToSentencedCaptions(m_segments),
                     m_translatedLanguage};
    if (send.original)
        m_originalSegments = m_segments;
    else
        m_translatedCaptions = send.sentences;
    return send;
}

} // namespace quillet
