#include "core/utils/caption_segmentation.h"
#include "presentation/features/video_editor/state/saved_caption_merge.h"

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

// Six words w1..w6, half a second each; w3 is short, so an edge 0.05 s from w2's end is w3's end.
QList<TimedCaptionWord> sixWords()
{
    return {{QStringLiteral("w1"), 0.0, 0.5}, {QStringLiteral("w2"), 0.5, 1.0}, {QStringLiteral("w3"), 1.0, 1.05},
            {QStringLiteral("w4"), 1.05, 1.5}, {QStringLiteral("w5"), 1.5, 2.0}, {QStringLiteral("w6"), 2.0, 2.5}};
}

QList<CaptionSegment> grouped(int perSegment)
{
    return CaptionSegmentation::buildSegments(sixWords(), perSegment);
}

QList<CaptionSegment> edited(QList<CaptionSegment> segments, int index, const char *text)
{
    segments[index] = segments[index].withEditedText(QString::fromUtf8(text));
    return segments;
}

QStringList texts(const QList<CaptionSegment> &segments)
{
    QStringList out;
    for (const CaptionSegment &segment : segments)
        out << segment.text();
    return out;
}

TEST(SavedCaptionMerge, LaysSavedEditsOnlyOverCaptionsHoldingTheSameWords)
{
    struct Case
    {
        const char *name;
        QList<CaptionSegment> fresh;
        QList<CaptionSegment> saved;
        QStringList expected;
        bool replaced;
    };
    const QList<CaptionSegment> byTwo = grouped(2);
    const std::vector<Case> cases = {
        {"same grouping, edited", byTwo, edited(edited(byTwo, 0, "x"), 2, "y z"), {"x", "w3 w4", "y z"}, true},
        {"same grouping, unchanged", byTwo, byTwo, {"w1 w2", "w3 w4", "w5 w6"}, false},
        {"saved by 3, fresh by 2", byTwo, edited(grouped(3), 0, "x y"), {"w1 w2", "w3 w4", "w5 w6"}, false},
        {"saved by 2, fresh by 3", grouped(3), edited(byTwo, 0, "x y"), {"w1 w2 w3", "w4 w5 w6"}, false},
        {"saved by 1, fresh by 2", byTwo, edited(grouped(1), 1, "x"), {"w1 w2", "w3 w4", "w5 w6"}, false},
        {"saved shorter: its prefix merges", byTwo, edited(byTwo, 0, "x").mid(0, 1), {"x", "w3 w4", "w5 w6"}, true},
        {"saved longer: the extra is dropped", byTwo.mid(0, 2), edited(byTwo, 1, "x"), {"w1 w2", "x"}, true},
        // 0.04 s from w3's start, but 0.01 s from w4's: it would hold w4 and lose w3.
        {"edge nearer a neighbour's word", byTwo, {byTwo[0], CaptionSegment(QStringLiteral("x"), 1.04, 1.5)},
         {"w1 w2", "w3 w4", "w5 w6"}, false},
        {"edge 0.05 s off, nearest its own word", byTwo, {CaptionSegment(QStringLiteral("x"), 0.05, 1.0)},
         {"x", "w3 w4", "w5 w6"}, true},
        {"edge 0.1 s off", byTwo, {CaptionSegment(QStringLiteral("x"), 0.1, 1.0)}, {"w1 w2", "w3 w4", "w5 w6"}, false},
        {"fresh caption without words", {CaptionSegment(QStringLiteral("f"), 0.0, 1.0)},
         {CaptionSegment(QStringLiteral("x"), 0.0, 1.0)}, {"f"}, false},
        {"nothing saved", byTwo, {}, {"w1 w2", "w3 w4", "w5 w6"}, false},
        {"nothing fresh", {}, byTwo, {}, false},
    };
    for (const Case &c : cases) {
        const SavedCaptionMerge merge = SavedCaptionMerge::apply(c.fresh, c.saved);
        EXPECT_EQ(texts(merge.segments), c.expected) << c.name;
        EXPECT_EQ(merge.replaced, c.replaced) << c.name;
        for (qsizetype i = 0; i < std::min(merge.segments.size(), c.fresh.size()); ++i) {
            EXPECT_EQ(merge.segments[i].start(), c.fresh[i].start()) << c.name << " keeps the fresh span";
            EXPECT_EQ(merge.segments[i].end(), c.fresh[i].end()) << c.name << " keeps the fresh span";
        }
    }
}

TEST(SavedCaptionMerge, AMergedCaptionKeepsItsOwnWordsOrSpreadsItsTextOverTheFreshSpan)
{
    const QList<CaptionSegment> fresh = grouped(2);
    const QList<TimedCaptionWord> own = {{QStringLiteral("own"), 0.0, 0.3}, {QStringLiteral("words"), 0.3, 1.0}};
    const SavedCaptionMerge withWords =
        SavedCaptionMerge::apply(fresh, {CaptionSegment(QStringLiteral("own words"), 0.0, 1.0, own)});
    ASSERT_EQ(withWords.segments[0].words().size(), 2);
    EXPECT_EQ(withWords.segments[0].words()[1].text, QStringLiteral("words"));
    EXPECT_EQ(withWords.segments[0].words()[1].start, 0.3);

    const SavedCaptionMerge spread = SavedCaptionMerge::apply(fresh, {CaptionSegment(QStringLiteral("a b c"), 0.0, 1.0)});
    const QList<TimedCaptionWord> words = spread.segments[0].words();
    ASSERT_EQ(words.size(), 3);
    EXPECT_EQ(words.front().start, 0.0);
    EXPECT_EQ(words.back().end, 1.0);
    EXPECT_EQ(spread.segments[1].text(), QStringLiteral("w3 w4")) << "the other captions stay";
}

} // namespace
} // namespace quillet::test
