#pragma once

#include "core/models/timed_caption_word.h"
#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillet {

// One caption shown on screen at a time. A value: editing builds a new segment.
// Producers keep text equal to the words joined by single spaces whenever there are words;
// times are neither checked nor sorted.
class CaptionSegment
{
public:
    CaptionSegment() = default;
    CaptionSegment(QString text, double start, double end, QList<TimedCaptionWord> words = {})
        : m_text(std::move(text)), m_start(start), m_end(end), m_words(std::move(words)) {}

    const QString &text() const { return m_text; }
    double start() const { return m_start; }
    double end() const { return m_end; }
    const QList<TimedCaptionWord> &words() const { return m_words; }

    // {"text", "start", "end", "words"}; "words" only when there are words.
    Json toJson() const;
    // Absent or null members read as "", 0 and no words; a wrong type throws JsonFormatError.
    static CaptionSegment fromJson(const Json &map);

    // The segment with a new text whose words share the segment's span evenly. The old word
    // times are never consulted.
    CaptionSegment withEditedText(const QString &newText) const;
    // The words as shown: the segment's own words, or its text spread over its span when it has
    // none (a segment stored without words).
    QList<TimedCaptionWord> shownWords() const;

    // The word spoken at time t: the word that contains t (the last word includes its end), else
    // the last word starting at or before t, else the first word. None without words.
    std::optional<int> activeWordIndexAt(double t) const;

    friend bool operator==(const CaptionSegment &, const CaptionSegment &) = default;

private:
    QString m_text;
    double m_start = 0.0;
    double m_end = 0.0;
    QList<TimedCaptionWord> m_words;
};

} // namespace quillet
