/*
 * Turns a video length into the save estimate and its log lines. forDuration() picks which
 * duration to use and derives the rounded-up minutes and the too-long flag from it. log() writes
 * them out.
 */
#include "presentation/features/video_editor/render/save_estimate.h"

#include "core/utils/log.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

// A number as the log shows it: shortest exact form, with ".0" when it is whole.
QString decimalText(double value)
{
    // Shortest 'g' form turns 2.5 into "2.5" and 120 into "120", which becomes "120.0"; exponent
    // forms are left as they are.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

SaveEstimate SaveEstimate::forDuration(double videoDurationSeconds,
                                       std::optional<std::chrono::milliseconds> playerDuration)
{
    SaveEstimate estimate;
    double d = videoDurationSeconds;
    // The negated test also catches NaN as well as zero and negative values; player milliseconds
    // are floored, so 90500 ms gives 90 s.
    if (!(d > 0.0))
        d = playerDuration ? static_cast<double>(std::chrono::floor<std::chrono::seconds>(*playerDuration).count()) : 0.0;
    estimate.durationSeconds = d;
    // Saving takes 1.5 times the video length: 100 s gives ceil(2.5) = 3 minutes, and 0 s gives 0,
    // which is clamped up to 1.
    const double minutes = std::ceil(1.5 * d / 60.0);
    estimate.estimatedMinutes = static_cast<int>(std::clamp(minutes, 1.0, 999.0));
    // Strict comparison: exactly 300 s is not too long.
    estimate.tooLong = d > kTooLongSeconds;
    return estimate;
}

void SaveEstimate::log() const
{
    Log::line(QStringLiteral("[VideoRender] Video duration: ") + decimalText(durationSeconds) + QStringLiteral("s"));
    Log::line(QStringLiteral("[VideoRender] Estimated time: ") + decimalText(1.5 * durationSeconds)
              + QStringLiteral("s (") + QString::number(estimatedMinutes) + QStringLiteral(" minutes)"));
    Log::line(QStringLiteral("[VideoRender] Is too long (>5min): ") + (tooLong ? QStringLiteral("true") : QStringLiteral("false")));
}

} // namespace quillet
