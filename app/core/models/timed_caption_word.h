#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quillet {

// One spoken word and when it is spoken, in seconds from the start of the video.
struct TimedCaptionWord
{
    QString text;
    double start = 0.0;
    double end = 0.0;

    // {"text", "start", "end"} in this order; times always as floating point.
    Json toJson() const;
    // Absent or null text reads as "", absent or null times as 0; a wrong type throws JsonFormatError.
    static TimedCaptionWord fromJson(const Json &map);

    // The pieces share the span from start to end evenly, in order. A single piece keeps start and
    // end as they are; with several pieces a negative span counts as 0.
    static QList<TimedCaptionWord> spreadEvenly(const QStringList &pieces, double start, double end);

    friend bool operator==(const TimedCaptionWord &, const TimedCaptionWord &) = default;
};

} // namespace quillet
