#pragma once

#include "core/models/caption_segment.h"
#include "domain/repositories/caption_request_data.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillet {

// A status answer read and laid over the user's original: pure work on values, so that a long
// answer can be laid on a worker and taken in one short step.
struct CaptionLayOver
{
    // False: the answer holds no caption list (the service has none for the project).
    bool hasSources = false;
    // The service's original grouped by the words per segment with the user's captions laid over
    // it; none when its sources hold no usable words (the captions in hand stay as they are).
    std::optional<QList<CaptionSegment>> original;
    bool merged = false; // the user's captions changed the fetched ones
    QList<TimedCaptionWord> translationWords;
    std::optional<QString> translatedLanguage;

    // Throws JsonFormatError for a list in a shape that cannot be read.
    static CaptionLayOver of(const CaptionRequestData &data, const QList<CaptionSegment> &kept, int wordsPerSegment);
    // Whether laying the answer over kept takes long enough to belong on a worker.
    static bool isLarge(const CaptionRequestData &data, const QList<CaptionSegment> &kept);
};

} // namespace quillet
