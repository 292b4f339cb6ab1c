/*
 * Tests CaptionSegment, a value holding text, start, end and timed words. withEditedText rebuilds
 * the words from new text, activeWordIndexAt picks the word shown at a time, and fromJson/toJson
 * convert to and from stored JSON. Edited text is split at white space and the span is shared
 * evenly among the words. The time lookup clamps to the first and last word. The JSON reader fills
 * absent or null fields with empty text and zero times but throws JsonFormatError on any wrong
 * type.
 */
#include "core/models/caption_segment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quillet;

namespace {

using Words = QList<TimedCaptionWord>;

// One row of the edit table: new text and span go in, and the expected joined text and spread
// words come out.
struct EditCase
{
    const char *name;
    QString newText;
    double start;
    double end;
    QString expectedText;
    Words expectedWords;
};

} // namespace

TEST(CaptionSegmentTest, EditedTextSpreadsWordsEvenly)
{
    const QString zwnjWord = QString::fromUtf8("می\u200cخواهم");
    // For example, "a b c" over 2 to 5 gives each word (5 - 2) / 3 = 1 second. With more than one
    // word a reversed span collapses every word onto the start, while a single word keeps it as
    // given. ZWNJ is not white space and stays inside its word, but a no-break space and a line
    // feed both separate words.
    const EditCase cases[] = {
        {"blanks only", QStringLiteral("   "), 2.0, 4.0, QString(), {}},
        {"padded word", QStringLiteral("  hello  "), 2.0, 4.0, QStringLiteral("hello"), {{QStringLiteral("hello"), 2.0, 4.0}}},
        {"runs of white space", QStringLiteral("a  b\tc"), 2.0, 5.0, QStringLiteral("a b c"),
         {{QStringLiteral("a"), 2.0, 3.0}, {QStringLiteral("b"), 3.0, 4.0}, {QStringLiteral("c"), 4.0, 5.0}}},
        {"end before start", QStringLiteral("a b"), 3.0, 1.0, QStringLiteral("a b"),
         {{QStringLiteral("a"), 3.0, 3.0}, {QStringLiteral("b"), 3.0, 3.0}}},
        {"one word keeps a reversed span", QStringLiteral("a"), 3.0, 1.0, QStringLiteral("a"), {{QStringLiteral("a"), 3.0, 1.0}}},
        {"ZWNJ stays inside a word", zwnjWord + QStringLiteral(" x"), 0.0, 2.0, zwnjWord + QStringLiteral(" x"),
         {{zwnjWord, 0.0, 1.0}, {QStringLiteral("x"), 1.0, 2.0}}},
        {"no-break space and line feed separate", QStringLiteral("a\u00a0b\nc"), 0.0, 3.0, QStringLiteral("a b c"),
         {{QStringLiteral("a"), 0.0, 1.0}, {QStringLiteral("b"), 1.0, 2.0}, {QStringLiteral("c"), 2.0, 3.0}}},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The old words lie at 9 to 10, outside every case's span, so the expected words can only
        // come from the new text.
        const CaptionSegment old(QStringLiteral("old words"), c.start, c.end,
                                 {{QStringLiteral("old"), 9.0, 9.5}, {QStringLiteral("words"), 9.5, 10.0}});
        const CaptionSegment edited = old.withEditedText(c.newText);
        EXPECT_EQ(edited.text(), c.expectedText);
        EXPECT_EQ(edited.start(), c.start);
        EXPECT_EQ(edited.end(), c.end);
        EXPECT_EQ(edited.words(), c.expectedWords);
        EXPECT_EQ(old.text(), QStringLiteral("old words")); // values never change
    }
}

TEST(CaptionSegmentTest, ActiveWordIndexAt)
{
    // Words a [1, 1.5] and b [2, 2.5] leave a pause from 1.5 to 2. A time in the pause still shows
    // a, earlier times show the first word and later ones the last. NaN gives 0, and a segment
    // without words gives no index.
    const CaptionSegment segment(QStringLiteral("a b"), 1.0, 2.5,
                                 {{QStringLiteral("a"), 1.0, 1.5}, {QStringLiteral("b"), 2.0, 2.5}});
    const struct
    {
        double t;
        std::optional<int> expected;
    } cases[] = {
        {0.5, 0},  // before the first word
        {1.2, 0},
        {1.5, 0},  // end of a word that is not the last: in the pause
        {1.7, 0},
        {2.0, 1},
        {2.5, 1},  // the last word includes its end
        {9.0, 1},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(segment.activeWordIndexAt(c.t), c.expected);
    }
    EXPECT_EQ(CaptionSegment(QStringLiteral("a"), 0.0, 1.0).activeWordIndexAt(0.5), std::nullopt);
}

TEST(CaptionSegmentTest, OverlappingWordsPickTheFirstThatContainsTheTime)
{
    const CaptionSegment segment(QStringLiteral("a b c"), 0.0, 3.0,
                                 {{QStringLiteral("a"), 0.0, 2.0}, {QStringLiteral("b"), 1.0, 3.0}, {QStringLiteral("c"), 0.5, 0.6}});
    EXPECT_EQ(segment.activeWordIndexAt(1.5), 0);
    // Past every end: the backward scan takes the last word that has started.
    EXPECT_EQ(segment.activeWordIndexAt(5.0), 2);
}

TEST(CaptionSegmentJsonTest, DumpKeepsKeyOrderAndFloatingPointTimes)
{
    const QByteArray stored = QByteArrayLiteral(
        R"({"text":"سلام دنیا","start":2.0,"end":3.5,"words":[{"text":"سلام","start":2.0,"end":2.75},{"text":"دنیا","start":2.75,"end":3.5}]})");
    const CaptionSegment segment = CaptionSegment::fromJson(json::parse(stored));
    EXPECT_EQ(segment.text(), QString::fromUtf8("سلام دنیا"));
    ASSERT_EQ(segment.words().size(), 2);
    // Integer-valued times are written back as 2.0 and keys come out as text, start, end, words,
    // so the dump equals the stored bytes.
    EXPECT_EQ(json::dump(segment.toJson()), stored);
}

TEST(CaptionSegmentJsonTest, LenientWhereAbsentStrictOnTypes)
{
    // An empty object gives empty text and zero times; toJson leaves out words when there are
    // none.
    const CaptionSegment empty = CaptionSegment::fromJson(json::parse(QByteArrayLiteral("{}")));
    EXPECT_EQ(empty, CaptionSegment(QString(), 0.0, 0.0));
    EXPECT_EQ(json::dump(empty.toJson()), QByteArrayLiteral(R"({"text":"","start":0.0,"end":0.0})"));

    // A null reads like an absent key, even inside a word: text becomes empty and end becomes 0.0,
    // while the integer 3 reads as 3.0.
    const CaptionSegment nulls = CaptionSegment::fromJson(
        json::parse(QByteArrayLiteral(R"({"text":null,"start":3,"end":null,"words":[{"text":null,"start":1}]})")));
    EXPECT_EQ(nulls.start(), 3.0);
    EXPECT_EQ(nulls.words(), Words({{QString(), 1.0, 0.0}}));
    EXPECT_EQ(json::dump(nulls.toJson()),
              QByteArrayLiteral(R"({"text":"","start":3.0,"end":0.0,"words":[{"text":"","start":1.0,"end":0.0}]})"));

    // Each row has one value of the wrong JSON type, including a non-object top level and string
    // times; fromJson must throw rather than default it.
    const char *wrongTypes[] = {
        R"([])",
        R"("caption")",
        R"({"text":5})",
        R"({"start":"1.0"})",
        R"({"end":true})",
        R"({"words":{}})",
        R"({"words":"a b"})",
        R"({"words":[1]})",
        R"({"words":[[]]})",
        R"({"words":[{"text":"a","end":"2"}]})",
        R"({"words":[{"text":["a"]}]})",
    };
    for (const char *text : wrongTypes) {
        SCOPED_TRACE(text);
        EXPECT_THROW(CaptionSegment::fromJson(json::parse(QByteArray(text))), JsonFormatError);
    }
}
