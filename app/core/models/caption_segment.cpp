/*
 * Converts caption segments to and from JSON and derives word timings. Editing the text spreads
 * the new words evenly over the segment's span, and the time lookup picks the word active at a
 * playback time.
 */
#include "core/models/caption_segment.h"

#include "core/utils/text_utils.h"

namespace quillet {

Json CaptionSegment::toJson() const
{
    Json map = Json::object();
    map["text"] = m_text.toStdString();
    map["start"] = m_start;
    map["end"] = m_end;
    // An empty word list is left out, and fromJson reads its absence back as no words.
    if (!m_words.isEmpty()) {
        Json words = Json::array();
        for (const TimedCaptionWord &word : m_words)
            words.push_back(word.toJson());
        map["words"] = std::move(words);
    }
    return map;
}

CaptionSegment CaptionSegment::fromJson(const Json &map)
{
    json::requireObject(map, "caption segment");
    QList<TimedCaptionWord> words;
    if (const Json *list = json::optArray(map, "words")) {
        words.reserve(static_cast<qsizetype>(list->size()));
        for (const Json &word : *list)
            words.append(TimedCaptionWord::fromJson(word));
    }
    return {json::stringOr(map, "text"), json::doubleOr(map, "start"), json::doubleOr(map, "end"),
            std::move(words)};
}

CaptionSegment CaptionSegment::withEditedText(const QString &newText) const
{
    const QStringList pieces = text::splitWords(newText);
    // Text that splits into no pieces gives an empty segment with no words that keeps the span.
    if (pieces.isEmpty())
        return {QString(), m_start, m_end};
    return {pieces.join(QLatin1Char(' ')), m_start, m_end,
            TimedCaptionWord::spreadEvenly(pieces, m_start, m_end)};
}

QList<TimedCaptionWord> CaptionSegment::shownWords() const
{
    // Example: a wordless segment "hi there" from 0 to 2 that splits into two pieces shows the
    // words 0–1 and 1–2.
    return m_words.isEmpty() ? withEditedText(m_text).words() : m_words;
}

std::optional<int> CaptionSegment::activeWordIndexAt(double t) const
{
    if (m_words.isEmpty())
        return std::nullopt;

    const int last = static_cast<int>(m_words.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const TimedCaptionWord &word = m_words.at(i);
        // Only the last word includes its end. At the boundary t = 1.0 between words 0–1 and 1–2,
        // the second word is chosen.
        if (word.start <= t && (t < word.end || (i == last && t <= word.end)))
            return i;
    }
    // In a pause the word before it stays active; after the last word, the last one.
    for (int i = last; i >= 0; --i) {
        if (m_words.at(i).start <= t)
            return i;
    }
    // Before the first word, or t is not a number.
    return 0;
}

} // namespace quillet
