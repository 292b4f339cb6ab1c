#pragma once

#include "core/models/caption_segment.h"
#include "core/utils/json.h"

#include <QList>
#include <QString>

namespace quillet {

// Sends the editor's captions back to the service: as SubRip text for translation, and as
// sentenced captions (each caption one sentence of one word) for the caption state.
class CaptionSrtUtils
{
public:
    // Entries are numbered by list position; empty captions are left out but use up their number.
    static QString buildSrtFromSegments(const QList<CaptionSegment> &segments);
    // A JSON array of {"start", "end", "words": [{"text", "start", "end"}]}.
    static Json segmentsToSentencedCaptions(const QList<CaptionSegment> &segments);

private:
    static QString formatSrtTime(double seconds);
};

} // namespace quillet
