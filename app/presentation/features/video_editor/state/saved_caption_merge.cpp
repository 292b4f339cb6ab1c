#include "presentation/features/video_editor/state/saved_caption_merge.h"

#include "core/utils/caption_segmentation.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <optional>

namespace quillet {

namespace {

// A word as the service timed it. Times compare by their bits, so that any stored value,
// not-a-number included, finds itself and nothing else.
struct WordKey
{
    QString text;
    quint64 start = 0;
    quint64 end = 0;

    friend bool operator==(const WordKey &, const WordKey &) = default;
};

size_t qHash(const WordKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.start, key.end);
}

quint64 timeBits(double seconds)
{
    return seconds == 0.0 ? 0 : std::bit_cast<quint64>(seconds); // -0 is 0
}

WordKey keyOf(const TimedCaptionWord &word)
{
    return {word.text, timeBits(word.start), timeBits(word.end)};
}

// The fresh captions' words in order, found by key.
class FreshWords
{
public:
    explicit FreshWords(const QList<CaptionSegment> &captions)
    {
        for (const CaptionSegment &caption : captions) {
            m_captionStarts.append(m_words.size());
            m_words += caption.shownWords();
        }
        for (qsizetype at = 0; at < m_words.size(); ++at)
            m_positions[keyOf(m_words.at(at))].append(at); // ascending
    }

    qsizetype size() const { return m_words.size(); }
    const TimedCaptionWord &at(qsizetype index) const { return m_words.at(index); }
    QList<TimedCaptionWord> mid(qsizetype from, qsizetype to) const { return m_words.mid(from, to - from); }

    // The first position at or after from that holds word.
    std::optional<qsizetype> find(const TimedCaptionWord &word, qsizetype from) const
    {
        const auto found = m_positions.constFind(keyOf(word));
        if (found == m_positions.cend())
            return std::nullopt;
        const auto at = std::lower_bound(found->cbegin(), found->cend(), from);
        return at == found->cend() ? std::nullopt : std::optional<qsizetype>(*at);
    }

    // The index of the fresh caption that holds the word at position.
    qsizetype captionOf(qsizetype position) const
    {
        const auto after = std::upper_bound(m_captionStarts.cbegin(), m_captionStarts.cend(), position);
        return after - m_captionStarts.cbegin() - 1;
    }

    // The index of the fresh caption whose first word is at position, or none.
    std::optional<qsizetype> captionStartingAt(qsizetype position) const
    {
        const auto at = std::lower_bound(m_captionStarts.cbegin(), m_captionStarts.cend(), position);
        if (at == m_captionStarts.cend() || *at != position)
            return std::nullopt;
        return at - m_captionStarts.cbegin();
    }

private:
    QList<TimedCaptionWord> m_words;
    QList<qsizetype> m_captionStarts; // position of each fresh caption's first word
    QHash<WordKey, QList<qsizetype>> m_positions;
};

// caption holding words: fresh words joined its own.
CaptionSegment widened(const CaptionSegment &caption, const QList<TimedCaptionWord> &words)
{
    QStringList texts;
    for (const TimedCaptionWord &word : words)
        texts << word.text;
    return {texts.join(QLatin1Char(' ')), std::min(caption.start(), words.front().start),
            std::max(caption.end(), words.back().end), words};
}

// The first fresh word from position on that the saved list's last caption, which the user edited,
// does not say. It says the words that start before it ends, and those that start right at its end
// with no length or in the fresh caption it reaches into: its end is its last word's end, which an
// earlier word of that caption may outlast. A fresh caption starting right at its end is speech
// after it.
qsizetype pastSaidBy(const CaptionSegment &last, const FreshWords &freshWords, qsizetype position)
{
    std::optional<qsizetype> reached; // the fresh caption of the last word starting before the end
    for (; position < freshWords.size(); ++position) {
        const TimedCaptionWord &word = freshWords.at(position);
        if (word.start < last.end())
            reached = freshWords.captionOf(position);
        else if (word.start != last.end() || (word.end != word.start && freshWords.captionOf(position) != reached))
            break;
    }
    return position;
}

} // namespace

SavedCaptionMerge SavedCaptionMerge::apply(const QList<CaptionSegment> &fresh, const QList<CaptionSegment> &saved,
                                           int wordsPerSegment)
{
    const FreshWords freshWords(fresh);
    SavedCaptionMerge merge;
    merge.segments.reserve(std::max(saved.size(), fresh.size()));
    qsizetype next = 0;  // the first fresh word not yet tied or replaced
    bool edited = false; // saved words since the last tied one stand for the fresh words before the next
    for (const CaptionSegment &caption : saved) {
        const QList<TimedCaptionWord> words = caption.shownWords();
        if (words.isEmpty())
            edited = true; // an emptied caption stands for the words it held
        QList<TimedCaptionWord> laid;
        bool joined = false;
        for (const TimedCaptionWord &word : words) {
            const std::optional<qsizetype> tied = freshWords.find(word, next);
            if (!tied) {
                edited = true;
            } else {
                if (!edited && *tied > next) {
                    laid += freshWords.mid(next, *tied);
                    joined = true;
                }
                next = *tied + 1;
                edited = false;
            }
            laid.append(word);
        }
        merge.segments.append(joined ? widened(caption, laid) : caption);
    }
    if (edited)
        next = pastSaidBy(saved.constLast(), freshWords, next);
    if (next < freshWords.size()) {
        if (const std::optional<qsizetype> caption = freshWords.captionStartingAt(next))
            merge.segments += fresh.mid(*caption);
        else
            merge.segments += CaptionSegmentation::buildSegments(freshWords.mid(next, freshWords.size()), wordsPerSegment);
    }
    merge.replaced = merge.segments != fresh;
    return merge;
}

} // namespace quillet
