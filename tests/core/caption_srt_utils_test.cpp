/*
 * Tests CaptionSrtUtils, where buildSrtFromSegments writes SubRip text and
 * segmentsToSentencedCaptions writes sentence JSON, both from CaptionSegments. Blank segments are
 * left out of both, text is trimmed, and times are written as hh:mm:ss,mmm rounded to
 * milliseconds.
 */
#include "core/utils/caption_srt_utils.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quillet;

namespace {

const QList<CaptionSegment> kThreeSegments = {
    {QStringLiteral("hello"), 0.0, 1.5},
    {QStringLiteral("   "), 1.5, 2.0},
    {QStringLiteral("  world "), 2.0, 3.2},
};

QString timeLineFor(double seconds)
{
    // Builds a one-entry SRT and cuts the start timestamp from its second line, the part before "
    // --> ".
    const QString srt = CaptionSrtUtils::buildSrtFromSegments({{QStringLiteral("x"), seconds, 0.0}});
    return srt.section(QLatin1Char('\n'), 1, 1).section(QStringLiteral(" --> "), 0, 0);
}

} // namespace

TEST(CaptionSrtUtilsTest, EntriesKeepListNumbersAndTrimmedText)
{
    // The blank second segment is skipped but keeps its number, so the entries are numbered 1 and
    // 3.
    EXPECT_EQ(CaptionSrtUtils::buildSrtFromSegments(kThreeSegments),
              QStringLiteral("1\n00:00:00,000 --> 00:00:01,500\nhello\n\n"
                             "3\n00:00:02,000 --> 00:00:03,200\nworld\n\n"));
    EXPECT_EQ(CaptionSrtUtils::buildSrtFromSegments({}), QString());
}

TEST(CaptionSrtUtilsTest, TimeFormat)
{
    const struct
    {
        double seconds;
        const char *expected;
    } cases[] = {
        {0.0, "00:00:00,000"},
        {0.0025, "00:00:00,003"}, // halves round away from zero
        {0.0015, "00:00:00,002"},
        {0.0004, "00:00:00,000"},
        {65.25, "00:01:05,250"},
        {3599.9996, "01:00:00,000"},
        {360000.0, "100:00:00,000"},
        {-1.5, "00:00:00,000"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00:00,000"},
        {std::numeric_limits<double>::infinity(), "00:00:00,000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(timeLineFor(c.seconds), QString::fromLatin1(c.expected));
    }
}

TEST(CaptionSrtUtilsTest, SentencedCaptionsSendEachCaptionAsOneWord)
{
    // Each kept segment becomes one word holding its whole trimmed text over its span, so the word
    // timings of withWords are not used.
    const CaptionSegment withWords(QStringLiteral("a b"), 4.0, 5.0, {{QStringLiteral("a"), 4.0, 4.5}, {QStringLiteral("b"), 4.5, 5.0}});
    QList<CaptionSegment> segments = kThreeSegments;
    segments.append(withWords);
    EXPECT_EQ(json::dump(CaptionSrtUtils::segmentsToSentencedCaptions(segments)),
              QByteArrayLiteral(R"([{"start":0.0,"end":1.5,"words":[{"text":"hello","start":0.0,"end":1.5}]},)"
                                R"({"start":2.0,"end":3.2,"words":[{"text":"world","start":2.0,"end":3.2}]},)"
                                R"({"start":4.0,"end":5.0,"words":[{"text":"a b","start":4.0,"end":5.0}]}])"));
    EXPECT_EQ(json::dump(CaptionSrtUtils::segmentsToSentencedCaptions({})), QByteArrayLiteral("[]"));
}
