#pragma once

#include <chrono>
#include <optional>

namespace quillet {

// How long saving a video of a given length is expected to take, and whether it is too long to
// render on the device without a warning.
struct SaveEstimate
{
    double durationSeconds = 0.0;
    int estimatedMinutes = 1; // 1 to 999
    bool tooLong = false;     // strictly above five minutes

    static constexpr double kTooLongSeconds = 300.0;

    // videoDurationSeconds: the editor's known duration; when it is not above 0, the player's
    // duration in whole seconds, or 0 without a player.
    static SaveEstimate forDuration(double videoDurationSeconds,
                                    std::optional<std::chrono::milliseconds> playerDuration);

    // The three "[VideoRender] " lines that explain the estimate.
    void log() const;
};

} // namespace quillet
