/*
 * Reads a caption status answer into a CaptionLayOver value. The translation's words are taken as
 * sent. The service's source words are grouped into segments of the chosen size. When the user has
 * kept captions, SavedCaptionMerge merges those segments with them, and the result goes through
 * keepInTimeOrder. isLarge counts the kept captions plus the items of every caption list, so a
 * caller can decide before calling of whether the work belongs on a worker. Both functions only
 * read their inputs and return new values.
 */
#include "presentation/features/video_editor/state/caption_lay_over.h"

#include "core/utils/caption_segmentation.h"
#include "core/utils/log.h"
#include "presentation/features/video_editor/state/caption_document.h"
#include "presentation/features/video_editor/state/saved_caption_merge.h"

namespace quillet {

namespace {

// Below this many captions and source items, laying takes well under a millisecond or two: a
// worker's round trip would cost more than it saves.
constexpr qsizetype kLargeItems = 1000;

// Counts the entries of a list that is present and is a JSON array. A missing list or any other
// JSON shape counts as 0, so the size check never reads a non-array.
qsizetype itemsIn(const std::optional<Json> &list)
{
    return list && list->is_array() ? qsizetype(list->size()) : 0;
}

// The service's original words, sentenced lists first; none when it sent no list.
std::optional<QList<TimedCaptionWord>> sourceWords(const CaptionRequestData &data)
{
    // Only the first list that has items is read: sentenced corrected captions win over generated
    // sentenced ones, which win over word-level generated captions.
    if (hasCaptionItems(data.captionsSentenced))
        return CaptionSegmentation::wordsFromSentenced(*data.captionsSentenced);
    if (hasCaptionItems(data.generatedCaptionSentenced))
        return CaptionSegmentation::wordsFromSentenced(*data.generatedCaptionSentenced);
    if (hasCaptionItems(data.generatedCaption))
        return CaptionSegmentation::wordsFromWordCaptions(*data.generatedCaption);
    return std::nullopt;
}

} // namespace

bool CaptionLayOver::isLarge(const CaptionRequestData &data, const QList<CaptionSegment> &kept)
{
    // Example: 400 kept captions, 500 sentenced items and 200 translated items make 1100, which is
    // at or above kLargeItems, so the answer counts as large.
    const qsizetype items = kept.size() + itemsIn(data.captionsSentenced) + itemsIn(data.generatedCaptionSentenced)
                            + itemsIn(data.generatedCaption) + itemsIn(data.translatedCaption);
    return items >= kLargeItems;
}

CaptionLayOver CaptionLayOver::of(const CaptionRequestData &data, const QList<CaptionSegment> &kept, int wordsPerSegment)
{
    CaptionLayOver laid;
    if (hasCaptionItems(data.translatedCaption)) {
        laid.translationWords = CaptionSegmentation::wordsFromSentenced(*data.translatedCaption);
        laid.translatedLanguage = data.translatedLanguage;
    }
    const std::optional<QList<TimedCaptionWord>> words = sourceWords(data);
    // Set even when the chosen list yields no words, so a caller can tell an answer without a list
    // from one whose words are empty; in both cases original stays unset.
    laid.hasSources = words.has_value();
    if (!words)
        return laid;
    if (words->isEmpty()) {
        Log::line(QStringLiteral("[VideoEditor._applyWordsPerSegmentToCaptions] No caption words available"));
        return laid;
    }
    const int perSegment = CaptionSegmentation::wordsPerSegmentOrDefault(wordsPerSegment);
    QList<CaptionSegment> fresh = CaptionSegmentation::buildSegments(*words, perSegment);
    Log::line(QStringLiteral("[VideoEditor._applyWordsPerSegmentToCaptions] Created %1 segments from %2 words (%3 per segment, original=true)")
                  .arg(fresh.size())
                  .arg(words->size())
                  .arg(perSegment));
    // With no kept captions the fresh segments are used as they are, and merged stays false.
    if (kept.isEmpty()) {
        laid.original = std::move(fresh);
    } else {
        // The kept captions keep their places, so the hidden indices keep naming them.
        SavedCaptionMerge merge = SavedCaptionMerge::apply(fresh, kept, perSegment);
        laid.merged = merge.replaced;
        laid.original = std::move(merge.segments);
    }
    // Runs after either branch, so the merged list and the fresh one both leave in the order
    // keepInTimeOrder gives them.
    keepInTimeOrder(*laid.original);
    return laid;
}

} // namespace quillet
