#include "core/utils/caption_srt_utils.h"

#include "core/utils/text_utils.h"

#include <algorithm>
#include <cmath>

namespace quillet {

QString CaptionSrtUtils::buildSrtFromSegments(const QList<CaptionSegment> &segments)
{
    QString srt;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const CaptionSegment &segment = segments.at(i);
        const QString text = text::trim(segment.text());
        if (text.isEmpty())
            continue;
        srt += QString::number(i + 1) + QLatin1Char('\n') + formatSrtTime(segment.start())
               + QLatin1String(" --> ") + formatSrtTime(segment.end()) + QLatin1Char('\n') + text
               + QLatin1String("\n\n");
    }
    return srt;
}

Json CaptionSrtUtils::segmentsToSentencedCaptions(const QList<CaptionSegment> &segments)
{
    Json sentences = Json::array();
    for (const CaptionSegment &segment : segments) {
        const QString text = text::trim(segment.text());
        if (text.isEmpty())
            continue;
        // The whole caption travels as one word; the segment's own words are not sent.
        Json sentence = Json::object();
        sentence["start"] = segment.start();
        sentence["end"] = segment.end();
        sentence["words"] = Json::array({TimedCaptionWord{text, segment.start(), segment.end()}.toJson()});
        sentences.push_back(std::move(sentence));
    }
    return sentences;
}

QString CaptionSrtUtils::formatSrtTime(double seconds)
{
    // Negative and non-finite times (never sent by the service, but possible in damaged stored
    // captions) are written as 0; the upper bound keeps the rounding defined.
    constexpr double kMaxMilliseconds = 1.0e15;
    const double product = seconds * 1000.0;
    const long long totalMs = std::isfinite(product) ? std::llround(std::clamp(product, 0.0, kMaxMilliseconds)) : 0;

    const long long hours = totalMs / 3'600'000;
    const long long minutes = totalMs / 60'000 % 60;
    const long long secs = totalMs / 1000 % 60;
    const long long ms = totalMs % 1000;
    return QStringLiteral("%1:%2:%3,%4")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'))
        .arg(ms, 3, 10, QLatin1Char('0'));
}

} // namespace quillet
