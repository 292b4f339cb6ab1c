/*
 * Looks up the caption at a time t in two passes, with a one-entry memo. find first scans for
 * shown captions whose half-open span holds t; if there are none, it scans for shown captions with
 * a start or end within kTolerance of t. findNearest falls back further, to the closest shown
 * caption. lookup wraps find and reuses the remembered index while t stays within kMemoWindow, the
 * generation matches and that caption still holds t.
 */
#include "presentation/features/video_editor/state/active_caption_lookup.h"

#include "core/utils/shown_caption.h"

#include <algorithm>
#include <cmath>

namespace quillet {

std::optional<int> ActiveCaptionLookup::find(const QList<CaptionSegment> &segments, const QSet<int> &hidden, double t)
{
    std::optional<int> found;
    double best = 0.0;
    for (int i = 0; i < segments.size(); ++i) {
        const CaptionSegment &segment = segments.at(i);
        // The smallest t - start means the latest start. For [1,4) and [2,5) at t = 3 the
        // distances are 2 and 1, so [2,5) wins.
        if (segment.start() <= t && t < segment.end() && isShownCaption(segment.text(), hidden.contains(i))) {
            const double distance = t - segment.start();
            // The strict < keeps the earlier index when two distances tie.
            if (!found || distance < best) {
                found = i;
                best = distance;
            }
        }
    }
    if (found)
        return found;
    for (int i = 0; i < segments.size(); ++i) {
        const CaptionSegment &segment = segments.at(i);
        double distance;
        // At t = 0.95, a caption starting at 1.0 scores 0.05 and one that ended at 0.8 scores
        // 0.15, so the upcoming caption wins.
        if (segment.start() - kTolerance <= t && t < segment.start())
            distance = segment.start() - t;
        else if (segment.end() <= t && t <= segment.end() + kTolerance)
            distance = t - segment.end();
        else
            continue;
        if (!isShownCaption(segment.text(), hidden.contains(i)))
            continue;
        if (!found || distance < best) {
            found = i;
            best = distance;
        }
    }
    return found;
}

std::optional<int> ActiveCaptionLookup::findNearest(const QList<CaptionSegment> &segments, const QSet<int> &hidden,
                                                    double t)
{
    if (const std::optional<int> active = find(segments, hidden, t))
        return active;
    std::optional<int> nearest;
    double best = 0.0;
    for (int i = 0; i < segments.size(); ++i) {
        const CaptionSegment &segment = segments.at(i);
        if (!isShownCaption(segment.text(), hidden.contains(i)))
            continue;
        // For [2,3] the distance is 2 at t = 5 and 1 at t = 1; it is 0 inside the span.
        const double distance = std::max({segment.start() - t, t - segment.end(), 0.0});
        if (!nearest || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    return nearest;
}

std::optional<int> ActiveCaptionLookup::lookup(const QList<CaptionSegment> &segments, quint64 generation,
                                               const QSet<int> &hidden, double t)
{
    // The memo is tried only for a t within kMemoWindow of the last t asked about; a t farther
    // away goes straight to a fresh find.
    if (m_index && std::abs(m_time - t) < kMemoWindow) {
        const int index = *m_index;
        // Only a caption that still holds t counts: one hidden since, or a t inside the
        // tolerance, is looked up again.
        if (m_generation == generation && index < segments.size()) {
            const CaptionSegment &segment = segments.at(index);
            if (segment.start() <= t && t < segment.end() && isShownCaption(segment.text(), hidden.contains(index)))
                return index;
        }
        forget();
    }
    // A miss is remembered as nullopt but never reused, because the memo check needs m_index to be
    // set.
    m_index = find(segments, hidden, t);
    m_generation = generation;
    m_time = t;
    return m_index;
}

void ActiveCaptionLookup::forget()
{
    m_index.reset();
    m_time = -1.0;
}

} // namespace quillet
