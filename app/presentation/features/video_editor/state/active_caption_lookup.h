#pragma once

#include "core/models/caption_segment.h"

#include <QList>
#include <QSet>

#include <optional>

namespace quillet {

// Which caption is shown at a time t. A caption holds t from its start up to (not including) its
// end; among several the one that started last wins. When none holds t, a caption whose start or
// end lies within kTolerance of t is taken, the nearest edge first. Only a shown caption
// (isShownCaption: neither hidden nor blank) is ever active. The answer is remembered, since playback asks many times a second about nearly the
// same moment.
class ActiveCaptionLookup
{
public:
    static constexpr double kTolerance = 0.2;
    // A remembered answer is reused for a t this close to the one asked before.
    static constexpr double kMemoWindow = 0.05;

    // The rule itself; remembers nothing.
    static std::optional<int> find(const QList<CaptionSegment> &segments, const QSet<int> &hidden, double t);
    // The caption find gives, else the shown caption whose times lie nearest t (the earlier of
    // two as near); none when no caption is shown.
    static std::optional<int> findNearest(const QList<CaptionSegment> &segments, const QSet<int> &hidden, double t);

    // The rule through the memo. generation is the list's generation: a new one drops the memo.
    std::optional<int> lookup(const QList<CaptionSegment> &segments, quint64 generation, const QSet<int> &hidden,
                              double t);
    // Drops the remembered answer (the captions changed).
    void forget();

private:
    std::optional<int> m_index;
    quint64 m_generation = 0;
    double m_time = -1.0;
};

} // namespace quillet
