#include "presentation/features/video_editor/state/saved_caption_merge.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillet {

namespace {

// Whether a saved caption holds the same words as a fresh one: its edges lie nearer to the
// fresh caption's first and last word than to their neighbours, so laying it over the fresh one
// neither repeats a neighbour's word nor loses one of its own. words is the fresh captions'
// words in order; [first, last] the fresh caption's range in it.
bool holdsSameWords(const CaptionSegment &saved, const QList<TimedCaptionWord> &words, qsizetype first,
                    qsizetype last)
{
    const auto nearest = [&](double edge, qsizetype at, double TimedCaptionWord::*field) {
        const double distance = std::abs(edge - words.at(at).*field);
        if (!(distance < 0.1))
            return false;
        for (qsizetype other : {at - 1, at + 1}) {
            if (other >= 0 && other < words.size() && !(distance < std::abs(edge - words.at(other).*field)))
                return false;
        }
        return true;
    };
    return nearest(saved.start(), first, &TimedCaptionWord::start) && nearest(saved.end(), last, &TimedCaptionWord::end);
}

} // namespace

SavedCaptionMerge SavedCaptionMerge::apply(const QList<CaptionSegment> &fresh, const QList<CaptionSegment> &saved)
{
    SavedCaptionMerge merge{fresh, false};
    QList<TimedCaptionWord> freshWords;
    QList<qsizetype> firstWord;
    for (const CaptionSegment &segment : fresh) {
        firstWord.append(freshWords.size());
        freshWords += segment.words();
    }
    const qsizetype common = std::min(saved.size(), fresh.size());
    for (qsizetype i = 0; i < common; ++i) {
        const CaptionSegment &current = fresh.at(i);
        const CaptionSegment &kept = saved.at(i);
        // A saved caption of another grouping (the words per segment changed since it was
        // stored) would show some words twice or not at all: it keeps the fresh caption.
        const qsizetype first = firstWord.at(i);
        if (current.words().isEmpty() || !holdsSameWords(kept, freshWords, first, first + current.words().size() - 1))
            continue;
        if (current.text() == kept.text())
            continue;
        QList<TimedCaptionWord> words =
            kept.words().isEmpty() ? current.withEditedText(kept.text()).words() : kept.words();
        merge.segments[i] = CaptionSegment(kept.text(), current.start(), current.end(), std::move(words));
        merge.replaced = true;
    }
    return merge;
}

} // namespace quillet
