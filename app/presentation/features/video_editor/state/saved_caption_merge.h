#pragma once

#include "core/models/caption_segment.h"

#include <QList>

namespace quillet {

// Saved captions laid over freshly fetched ones: a saved caption replaces the fresh caption at its
// index when it holds the same words and says something else; a saved caption of another
// grouping never does, so no word is shown twice or lost.
struct SavedCaptionMerge
{
    QList<CaptionSegment> segments; // the fresh list with the saved edits laid over it
    bool replaced = false;          // whether any caption changed

    static SavedCaptionMerge apply(const QList<CaptionSegment> &fresh, const QList<CaptionSegment> &saved);
};

} // namespace quillet
