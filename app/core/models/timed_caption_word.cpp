/*
 * Converts single timed words to and from JSON, and spreads a list of word texts over a time span
 * in equal shares.
 */
#include "core/models/timed_caption_word.h"

#include <algorithm>

namespace quillet {

Json TimedCaptionWord::toJson() const
{
    Json map = Json::object();
    map["text"] = text.toStdString();
    map["start"] = start;
    map["end"] = end;
    return map;
}

TimedCaptionWord TimedCaptionWord::fromJson(const Json &map)
{
    json::requireObject(map, "word");
    return {json::stringOr(map, "text"), json::doubleOr(map, "start"), json::doubleOr(map, "end")};
}

QList<TimedCaptionWord> TimedCaptionWord::spreadEvenly(const QStringList &pieces, double start, double end)
{
    // A single piece skips the clamp below, so an inverted span stays as given.
    if (pieces.size() == 1)
        return {{pieces.first(), start, end}};

    QList<TimedCaptionWord> words;
    words.reserve(pieces.size());
    // Example: three pieces over 1.0–4.0 get share 1.0, giving 1–2, 2–3 and 3–4. An empty list
    // never enters the loop and returns no words.
    const double span = std::max(end - start, 0.0);
    const double share = span / static_cast<double>(pieces.size());
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // Evaluated as i * share + start so that every boundary is computed the same way.
        const auto index = static_cast<double>(i);
        words.append({pieces.at(i), index * share + start, (index + 1.0) * share + start});
    }
    return words;
}

} // namespace quillet
