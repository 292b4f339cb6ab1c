/*
 * Tests SavedCaptionMerge::apply, which lays captions saved earlier over freshly built ones. It
 * returns the merged segments and a replaced flag. Fresh lists come from
 * CaptionSegmentation::buildSegments over fixed timed words, and saved lists are copies of them
 * with one caption edited, grouped differently, cut short, or given missing or zero-length words.
 * The expected texts show saved captions standing for the fresh words in their span, with the
 * remaining fresh words following. A second test checks that a saved caption comes back exactly as
 * stored, with or without words of its own.
 */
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

// grouped(2) gives "w1 w2", "w3 w4" and "w5 w6", and grouped(3) gives "w1 w2 w3" and "w4 w5 w6".
QList<CaptionSegment> grouped(int perSegment)
{
    return CaptionSegmentation::buildSegments(sixWords(), perSegment);
}

// The list is taken by value, so byTwo and the other shared lists stay unedited across the cases.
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

TEST(SavedCaptionMerge, SavedCaptionsStandForTheFreshWordsBetweenTheWordsNobodyEdited)
{
    // replaced is false both when nothing is saved and when the saved list matches the fresh one,
    // as the "unchanged" case shows.
    struct Case
    {
        const char *name;
        QList<CaptionSegment> fresh;
        QList<CaptionSegment> saved;
        QStringList expected;
        bool replaced;
    };
    const QList<CaptionSegment> byTwo = grouped(2);
    // Words that share a time and a word of no length, as the service sends them.
    const QList<TimedCaptionWord> tied = {{QStringLiteral("a"), 0.0, 0.5}, {QStringLiteral("b"), 0.5, 1.0},
                                          {QStringLiteral("c"), 1.0, 1.5}, {QStringLiteral("d"), 1.5, 1.5},
                                          {QStringLiteral("e"), 1.5, 2.0}, {QStringLiteral("f"), 2.0, 2.0}};
    // Grouped by three these give "a b c" and "d e f", where "d" and "f" have no length.
    const QList<CaptionSegment> tiedByThree = CaptionSegmentation::buildSegments(tied, 3);
    // The last word has no length and starts where the one before it starts, before that one ends.
    const QList<TimedCaptionWord> shortLast = {{QStringLiteral("a"), 0.0, 0.5}, {QStringLiteral("b"), 0.5, 1.0},
                                               {QStringLiteral("c"), 1.0, 1.5}, {QStringLiteral("d"), 1.5, 2.0},
                                               {QStringLiteral("e"), 2.0, 2.5}, {QStringLiteral("f"), 2.0, 2.0}};
    const QList<CaptionSegment> shortLastByThree = CaptionSegmentation::buildSegments(shortLast, 3);
    const QList<CaptionSegment> shortLastByTwo = CaptionSegmentation::buildSegments(shortLast, 2);
    // An edit spreads its words, and a pick then groups them at the spread times.
    QList<TimedCaptionWord> editedThenPicked = edited(tiedByThree, 0, "x b c")[0].words();
    editedThenPicked += tied.mid(3);
    // The service took a sent list: each caption came back as one phrase spread over its span.
    QList<TimedCaptionWord> received;
    for (const CaptionSegment &caption : edited(byTwo, 1, "y"))
        received += caption.withEditedText(caption.text()).words();
    const std::vector<Case> cases = {
        {"same grouping, edited", byTwo, edited(edited(byTwo, 0, "x"), 2, "y z"), {"x", "w3 w4", "y z"}, true},
        {"same grouping, unchanged", byTwo, byTwo, {"w1 w2", "w3 w4", "w5 w6"}, false},
        {"saved by 3, fresh by 2", byTwo, edited(grouped(3), 0, "x y"), {"x y", "w4 w5 w6"}, true},
        {"saved by 2, fresh by 3", grouped(3), edited(byTwo, 0, "x y"), {"x y", "w3 w4", "w5 w6"}, true},
        {"saved by 1, fresh by 2", byTwo, edited(grouped(1), 1, "x"), {"w1", "x", "w3", "w4", "w5", "w6"}, true},
        {"an emptied caption", byTwo, edited(byTwo, 1, ""), {"w1 w2", "", "w5 w6"}, true},
        {"last word tied and of no length", tiedByThree, edited(tiedByThree, 1, "x y z"), {"a b c", "x y z"}, true},
        {"last caption ends before a word of it ends", shortLastByThree, edited(shortLastByThree, 1, "x y"),
         {"a b c", "x y"}, true},
        {"the next caption starts where the edited last one ends", shortLastByTwo,
         edited(shortLastByTwo, 1, "x").mid(0, 2), {"a b", "x", "e f"}, true},
        {"edited, then picked", tiedByThree, CaptionSegmentation::buildSegments(editedThenPicked, 2),
         {"x b", "c d", "e f"}, true},
        {"the service took the edits", CaptionSegmentation::buildSegments(received, 2), edited(byTwo, 1, "y"),
         {"w1 w2", "y", "w5 w6"}, true},
        {"a word missing from the saved list joins it", byTwo, {CaptionSegment(QStringLiteral("w1 w3"), 0.0, 1.05,
                                                                               {sixWords()[0], sixWords()[2]})},
         {"w1 w2 w3", "w4 w5", "w6"}, true},
        {"saved shorter: later words follow", byTwo, edited(byTwo, 0, "x").mid(0, 1), {"x", "w3 w4", "w5 w6"}, true},
        {"saved longer: all of it stays", byTwo.mid(0, 2), edited(byTwo, 1, "x"), {"w1 w2", "x", "w5 w6"}, true},
        {"fresh caption without words", {CaptionSegment(QStringLiteral("f"), 0.0, 1.0)},
         {CaptionSegment(QStringLiteral("x"), 0.0, 1.0)}, {"x"}, true},
        {"nothing saved", byTwo, {}, {"w1 w2", "w3 w4", "w5 w6"}, false},
    };
    for (const Case &c : cases) {
        // The last argument is the words per segment used for fresh words that no saved caption
        // covers. In the missing-word case, the saved caption takes w1 to w3, and w4 to w6 are
        // regrouped by two into "w4 w5" and "w6".
        const SavedCaptionMerge merge = SavedCaptionMerge::apply(c.fresh, c.saved, 2);
        EXPECT_EQ(texts(merge.segments), c.expected) << c.name;
        EXPECT_EQ(merge.replaced, c.replaced) << c.name;
    }
}

TEST(SavedCaptionMerge, ASavedCaptionStaysAsStoredWithItsOwnWordsOrNone)
{
    const QList<CaptionSegment> fresh = grouped(2);
    const QList<TimedCaptionWord> own = {{QStringLiteral("own"), 0.0, 0.3}, {QStringLiteral("words"), 0.3, 1.0}};
    const CaptionSegment withWords(QStringLiteral("own words"), 0.0, 1.0, own);
    // A saved caption with its own words comes back equal to the stored one, words included.
    EXPECT_EQ(SavedCaptionMerge::apply(fresh, {withWords}, 2).segments[0], withWords);

    // Without words it stands for its text spread over its span: w1 and w2.
    const CaptionSegment textOnly(QStringLiteral("a b c"), 0.0, 1.0);
    const SavedCaptionMerge spread = SavedCaptionMerge::apply(fresh, {textOnly}, 2);
    EXPECT_EQ(spread.segments[0], textOnly);
    // Its span, 0 to 1, covers w1 and w2, so the fresh captions follow from w3.
    EXPECT_EQ(texts(spread.segments), QStringList({"a b c", "w3 w4", "w5 w6"}));
}

} // namespace
} // namespace quillet::test
