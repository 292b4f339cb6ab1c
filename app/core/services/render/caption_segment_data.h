#pragma once

#include "core/models/timed_caption_word.h"

#include <QList>
#include <QString>

namespace quillet {

// A caption as the frame renderer of the overlay test screen takes it.
struct CaptionSegmentData
{
    QString text;
    double start = 0.0;
    double end = 0.0;
    QList<TimedCaptionWord> words;
};

} // namespace quillet
