/*
 * Feeds FfmpegProgressParser key=value lines in the form of FFmpeg's progress output, and checks
 * that statistics appear only at the progress= line. NaN, infinities, negative or overflowing
 * numbers and N/A are all read as zero.
 */
#include "host/plugins/ffmpeg_progress_parser.h"

#include <gtest/gtest.h>

using namespace quillet;

TEST(FfmpegProgressParserTest, NumbersThatAreNoCountsAreIgnored)
{
    const struct
    {
        const char *frame;
        const char *time;
        qint64 expectedFrame;
        // Microseconds become milliseconds: out_time_us=1500000 gives 1500.0.
        double expectedTimeMs;
    } cases[] = {
        {"42", "1500000", 42, 1500.0},
        {"nan", "nan", 0, 0.0},
        {"inf", "-inf", 0, 0.0},
        {"1e19", "1e400", 0, 0.0},
        {"-5", "N/A", 0, 0.0},
    };
    for (const auto &c : cases) {
        host::FfmpegProgressParser parser;
        // Lines before the progress line only collect values and return nothing.
        EXPECT_FALSE(parser.addLine(QByteArray("frame=") + c.frame));
        EXPECT_FALSE(parser.addLine(QByteArray("out_time_us=") + c.time));
        // A non-number before the x suffix leaves speed at 0.
        EXPECT_FALSE(parser.addLine("speed=nanx"));
        const auto statistics = parser.addLine("progress=continue");
        ASSERT_TRUE(statistics) << c.frame;
        EXPECT_EQ(statistics->frame, c.expectedFrame) << c.frame;
        EXPECT_EQ(statistics->timeMs, c.expectedTimeMs) << c.time;
        EXPECT_EQ(statistics->speed, 0.0);
    }
}
