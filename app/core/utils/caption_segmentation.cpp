/*
 * Turns the service's caption JSON into a flat list of timed words, then regroups that list into
 * on-screen segments. Both readers pass each word object through appendWord, which drops blank
 * texts, fills in missing times and splits a phrase into words spread over its span. buildSegments
 * walks the words once, in input order.
 */
#include "core/utils/caption_segmentation.h"

#include "core/utils/text_utils.h"

#include <QStringList>

namespace quillet {

QList<TimedCaptionWord> CaptionSegmentation::wordsFromSentenced(const Json &sentences)
{
    json::requireArray(sentences, "sentences");
    QList<TimedCaptionWord> result;
    for (const Json &sentence : sentences) {
        json::requireObject(sentence, "sentence");
        const Json *words = json::optArray(sentence, "words");
        // Sentences with no words, or an empty words array, add nothing, even when they carry
        // times.
        if (!words || words->empty())
            continue;
        const std::optional<double> start = json::optDouble(sentence, "start");
        const std::optional<double> end = json::optDouble(sentence, "end");
        for (const Json &word : *words)
            appendWord(result, word, start, end);
    }
    return result;
}

QList<TimedCaptionWord> CaptionSegmentation::wordsFromWordCaptions(const Json &words)
{
    json::requireArray(words, "words");
    QList<TimedCaptionWord> result;
    for (const Json &word : words)
        appendWord(result, word, std::nullopt, std::nullopt);
    return result;
}

void CaptionSegmentation::appendWord(QList<TimedCaptionWord> &out, const Json &word,
                                     std::optional<double> fallbackStart, std::optional<double> fallbackEnd)
{
    json::requireObject(word, "word");
    const QString text = json::stringOr(word, "text");
    if (text::trim(text).isEmpty())
        return;
    // Start falls back to the sentence's start, then to 0. End falls back to the sentence's end,
    // then to this word's own start. So a word with only "start": 2.0 and no sentence times runs
    // from 2.0 to 2.0.
    const double start = json::optDouble(word, "start").value_or(fallbackStart.value_or(0.0));
    const double end = json::optDouble(word, "end").value_or(fallbackEnd.value_or(start));
    out.append(expandPhraseToTimedWords(text, start, end));
}

QList<TimedCaptionWord> CaptionSegmentation::expandPhraseToTimedWords(const QString &phrase, double start, double end)
{
    const QStringList pieces = text::splitWords(phrase);
    if (pieces.isEmpty())
        return {};
    return TimedCaptionWord::spreadEvenly(pieces, start, end);
}

QList<CaptionSegment> CaptionSegmentation::buildSegments(const QList<TimedCaptionWord> &words, int wordsPerSegment)
{
    const qsizetype limit = wordsPerSegmentOrDefault(wordsPerSegment);
    QList<CaptionSegment> segments;
    QList<TimedCaptionWord> pending;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const TimedCaptionWord &word = words.at(i);
        // A gap that is not a number fails the comparison and never splits.
        const bool startsNew = i == 0 || word.start - words.at(i - 1).end > kPauseSeconds
                               || pending.size() >= limit;
        // With limit 3: a word starting at 1.7 after one ending at 1.0 leaves a 0.7 s gap, which
        // is over 0.6. The pending words then become a segment before this word opens the next
        // group. At i == 0 pending is empty, so nothing is flushed.
        if (startsNew && !pending.isEmpty()) {
            segments.append(segmentFromWords(pending));
            pending.clear();
        }
        pending.append(word);
    }
    // The last group is flushed after the loop; empty input gives no segments.
    if (!pending.isEmpty())
        segments.append(segmentFromWords(pending));
    return segments;
}

CaptionSegment CaptionSegmentation::segmentFromWords(const QList<TimedCaptionWord> &words)
{
    // words is never empty here, because both callers check pending first; first() and last() rely
    // on that.
    QStringList texts;
    texts.reserve(words.size());
    for (const TimedCaptionWord &word : words)
        texts.append(word.text);
    // The last word's end, not the greatest end: times pass through as the service gave them.
    return {texts.join(QLatin1Char(' ')), words.first().start, words.last().end, words};
}

} // namespace quillet
