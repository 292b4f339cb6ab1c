#pragma once

#include "core/models/caption_segment.h"

#include <QList>

namespace quillet {

// Saved captions laid over freshly fetched ones. The saved list is the user's document and every
// caption in it stays, at its position, with its text and span. A saved word that the fresh list
// holds too (same text, same times) is a word nobody edited: such words tie the two lists
// together. The fresh words between two tied words are the ones the saved words between them
// stand for: where the user edited there (saved words the fresh list lacks, or an emptied
// caption) the saved words replace them; where nothing was edited, they are words the saved list
// lacks and join it. Times never tell what an edited caption stands for, since an edit spreads
// its words over the caption's span.
struct SavedCaptionMerge
{
    QList<CaptionSegment> segments; // the saved captions, then fresh words past their end
    bool replaced = false;          // whether it differs from the fresh captions

    // fresh was grouped by wordsPerSegment, which groups fresh words past the saved list's end.
    static SavedCaptionMerge apply(const QList<CaptionSegment> &fresh, const QList<CaptionSegment> &saved,
                                   int wordsPerSegment);
};

} // namespace quillet
