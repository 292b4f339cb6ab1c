/*
 * Tests CaptionSegmentation, which reads transcription JSON into timed words and groups the words
 * into CaptionSegments. wordsFromSentenced takes an array of sentences whose words may lack times
 * and fall back to the sentence's. wordsFromWordCaptions takes a flat array with no such fallback.
 * buildSegments then cuts the word list by a per-segment count and at pauses. Text holding several
 * words is split, and its span is shared evenly among them.
 */
#include "core/utils/caption_segmentation.h"

#include <gtest/gtest.h>

using namespace quillet;

namespace {

using Words = QList<TimedCaptionWord>;

Json parsed(const char *text)
{
    return json::parse(QByteArray(text));
}

// Words w0, w1 and so on are each 0.5 s long, with gap seconds between one word's end and the next
// one's start; e.g. gap 0.7 puts w1 at 1.2 to 1.7.
Words evenWords(int count, double gap = 0.0)
{
    Words words;
    double t = 0.0;
    for (int i = 0; i < count; ++i) {
        words.append({QStringLiteral("w%1").arg(i), t, t + 0.5});
        t += 0.5 + gap;
    }
    return words;
}

QList<qsizetype> sizesOf(const QList<CaptionSegment> &segments)
{
    QList<qsizetype> sizes;
    for (const CaptionSegment &segment : segments)
        sizes.append(segment.words().size());
    return sizes;
}

} // namespace

TEST(CaptionSegmentationTest, SentencedTimesFallBackToTheSentence)
{
    // A word's start falls back to the sentence's start, then to 0; its end falls back to the
    // sentence's end, then to its own start. A sentence without words is not type-checked at all,
    // and blank or missing text skips a word before its times are checked.
    const struct
    {
        const char *name;
        const char *sentences;
        Words expected;
    } cases[] = {
        {"sentence without words, whatever else it holds", R"([{"start":"bad","end":1,"words":null},{"words":[]}])", {}},
        {"word times win", R"([{"start":4.0,"end":9.0,"words":[{"text":"a","start":5,"end":6}]}])",
         {{QStringLiteral("a"), 5.0, 6.0}}},
        {"missing start uses the sentence's", R"([{"start":4.0,"end":9.0,"words":[{"text":"a","end":6}]}])",
         {{QStringLiteral("a"), 4.0, 6.0}}},
        {"missing end uses the sentence's", R"([{"start":4.0,"end":9.0,"words":[{"text":"a","start":null}]}])",
         {{QStringLiteral("a"), 4.0, 9.0}}},
        {"no end anywhere ends at the start", R"([{"start":4.0,"words":[{"text":"a"}]}])", {{QStringLiteral("a"), 4.0, 4.0}}},
        {"no start anywhere starts at 0", R"([{"end":2.0,"words":[{"text":"a"}]}])", {{QStringLiteral("a"), 0.0, 2.0}}},
        {"blank text skipped before its times are read", R"([{"words":[{"text":"  ","start":"x"},{"text":null},{"start":1}]}])", {}},
        {"phrase splits its span", R"([{"words":[{"text":" a  b ","start":1.0,"end":2.0}]}])",
         {{QStringLiteral("a"), 1.0, 1.5}, {QStringLiteral("b"), 1.5, 2.0}}},
        {"one word keeps a reversed span", R"([{"words":[{"text":"a","start":2.0,"end":1.0}]}])",
         {{QStringLiteral("a"), 2.0, 1.0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CaptionSegmentation::wordsFromSentenced(parsed(c.sentences)), c.expected);
    }
}

TEST(CaptionSegmentationTest, WordCaptionsHaveNoSentenceToFallBackOn)
{
    // A missing start is 0 and a missing end equals the start, so b runs from 3 to 3. Empty text
    // is skipped, and "c d" over 4 to 3 is reversed, so both words collapse to 4.
    const Words words = CaptionSegmentation::wordsFromWordCaptions(
        parsed(R"([{"text":"a","end":2},{"text":"b","start":3},{"text":""},{"text":"c d","start":4,"end":3}])"));
    EXPECT_EQ(words, Words({{QStringLiteral("a"), 0.0, 2.0},
                            {QStringLiteral("b"), 3.0, 3.0},
                            {QStringLiteral("c"), 4.0, 4.0},
                            {QStringLiteral("d"), 4.0, 4.0}}));
}

TEST(CaptionSegmentationTest, WrongTypesAreFormatErrors)
{
    // Non-array top levels, non-object entries, non-array words and string text or times all
    // throw; the start "1" is read because its word has no start of its own.
    const char *sentenced[] = {R"({})", R"([1])", R"([{"words":{}}])", R"([{"words":[1]}])",
                               R"([{"start":"1","words":[{"text":"a"}]}])", R"([{"words":[{"text":5}]}])"};
    for (const char *text : sentenced) {
        SCOPED_TRACE(text);
        EXPECT_THROW(CaptionSegmentation::wordsFromSentenced(parsed(text)), JsonFormatError);
    }
    EXPECT_THROW(CaptionSegmentation::wordsFromWordCaptions(parsed(R"([{"text":"a","start":"0"}])")), JsonFormatError);
    EXPECT_THROW(CaptionSegmentation::wordsFromWordCaptions(parsed(R"({"text":"a"})")), JsonFormatError);
}

TEST(CaptionSegmentationTest, GroupsByCountAndPauses)
{
    // A segment closes after wordsPerSegment words, with 0 or less meaning 3. It also closes
    // earlier when the gap from one end to the next start exceeds 0.6 s. A gap of exactly 0.6, a
    // negative gap or NaN keeps words together, and evenWords(5, 0.7) has every gap at 0.7, so
    // each word stands alone.
    const struct
    {
        const char *name;
        Words words;
        int wordsPerSegment;
        QList<qsizetype> sizes;
    } cases[] = {
        {"no words", {}, 3, {}},
        {"seven words by three", evenWords(7), 3, {3, 3, 1}},
        {"zero means three", evenWords(4), 0, {3, 1}},
        {"negative means three", evenWords(4), -2, {3, 1}},
        {"one per segment", evenWords(3), 1, {1, 1, 1}},
        {"a gap of exactly 0.6 keeps words together", {{"a", 0.0, 0.4}, {"b", 1.0, 1.2}}, 3, {2}},
        {"a longer gap splits even a single word", {{"a", 0.0, 0.4}, {"b", 1.01, 1.2}}, 3, {1, 1}},
        {"a negative gap never splits", {{"a", 0.0, 5.0}, {"b", 1.0, 2.0}, {"c", 0.5, 0.7}}, 3, {3}},
        {"a gap that is not a number never splits", {{"a", 0.0, std::nan("")}, {"b", 9.0, 9.5}}, 3, {2}},
        {"pauses and the limit together", evenWords(5, 0.7), 3, {1, 1, 1, 1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sizesOf(CaptionSegmentation::buildSegments(c.words, c.wordsPerSegment)), c.sizes);
    }
}

TEST(CaptionSegmentationTest, SegmentTakesTextFirstStartAndLastEnd)
{
    // b lies inside a, yet the segment still runs from a's start 1.0 to b's end 2.0 and keeps the
    // words as given.
    const Words words = {{QStringLiteral("سلام"), 1.0, 3.0}, {QStringLiteral("دنیا"), 1.5, 2.0}};
    const QList<CaptionSegment> segments = CaptionSegmentation::buildSegments(words, 3);
    ASSERT_EQ(segments.size(), 1);
    EXPECT_EQ(segments.first().text(), QString::fromUtf8("سلام دنیا"));
    EXPECT_EQ(segments.first().start(), 1.0);
    EXPECT_EQ(segments.first().end(), 2.0); // the last word's end, not the greatest
    EXPECT_EQ(segments.first().words(), words);
}
