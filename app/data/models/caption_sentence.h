#pragma once

#include "data/models/caption_word.h"

#include <QList>

namespace quillet {

// One sentence of the service's sentenced captions.
struct CaptionSentence
{
    QList<CaptionWord> words;
    double start = 0.0;
    double end = 0.0;

    static CaptionSentence fromJson(const Json &value);
    Json toJson() const;
    friend bool operator==(const CaptionSentence &, const CaptionSentence &) = default;
};

} // namespace quillet
