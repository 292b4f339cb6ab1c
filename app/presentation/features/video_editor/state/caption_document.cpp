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
        words += segment.words().isEmpty() ? segment.withEditedText(segment.text()).words() : segment.words();
    return words;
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
    const QList<TimedCaptionWord> words = fromSource ? sourceWords() : wordsAsEdited();
    if (words.isEmpty()) {
        Log::line(QStringLiteral("[VideoEditor._applyWordsPerSegmentToCaptions] No caption words available"));
        return false;
    }
    const int perSegment = m_wordsPerSegment > 0 ? m_wordsPerSegment : kDefaultWordsPerSegment;
    QList<CaptionSegment> segments = CaptionSegmentation::buildSegments(words, perSegment);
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
    const QList<TimedCaptionWord> original = wordsOf(m_originalSegments);
    if (!original.isEmpty())
        m_originalSegments = CaptionSegmentation::buildSegments(original, m_wordsPerSegment);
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

QList<TimedCaptionWord> CaptionDocument::wordsAsEdited() const
{
    // The translation's source follows its edits; the original's edits live in its captions.
    if (m_showingOriginal && !m_segments.isEmpty())
        return wordsOf(m_segments);
    return sourceWords();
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
