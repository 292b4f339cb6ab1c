#pragma once

#include "core/models/caption_segment.h"
#include "core/models/timed_caption_word.h"
#include "core/utils/json.h"

#include <QList>

namespace quillet {

// Flattens the service's captions into timed words and regroups them into the segments shown on
// screen. Wrong JSON types throw JsonFormatError.
class CaptionSegmentation
{
public:
    static constexpr int kDefaultWordsPerSegment = 3;
    // A count of 0 or less means the default.
    static constexpr int wordsPerSegmentOrDefault(int wordsPerSegment)
    {
        return wordsPerSegment > 0 ? wordsPerSegment : kDefaultWordsPerSegment;
    }
    // A pause longer than this (strictly) between two words starts a new segment.
    static constexpr double kPauseSeconds = 0.6;

    // sentences: a JSON array of {"start", "end", "words": [{"text", "start", "end"}]}.
    static QList<TimedCaptionWord> wordsFromSentenced(const Json &sentences);
    // words: a JSON array of {"text", "start", "end"}; a text may hold a phrase of several words.
    static QList<TimedCaptionWord> wordsFromWordCaptions(const Json &words);

    // Groups the words in input order, at most wordsPerSegment per segment (or the default), and
    // starts a new segment after every pause. Words are never sorted, merged or dropped.
    static QList<CaptionSegment> buildSegments(const QList<TimedCaptionWord> &words, int wordsPerSegment);

private:
    static void appendWord(QList<TimedCaptionWord> &out, const Json &word, std::optional<double> fallbackStart,
                           std::optional<double> fallbackEnd);
    static QList<TimedCaptionWord> expandPhraseToTimedWords(const QString &phrase, double start, double end);
    static CaptionSegment segmentFromWords(const QList<TimedCaptionWord> &words);
};

} // namespace quillet
