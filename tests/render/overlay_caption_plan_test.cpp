/*
 * Tests OverlayCaptionPlan, which turns caption segments into a list of distinct images to paint
 * and, for each frame, an index into that list or a negative value for no caption. The tests cover
 * which segments are kept and in what order, how images are keyed with and without word
 * highlighting, how the frame count is rounded and capped, and which caption or word each frame
 * and each time shows. The helpers build segments whose words share the segment's time span
 * equally.
 */
#include "core/services/render/overlay_caption_plan.h"

#include <gtest/gtest.h>

using namespace quillet;

namespace {

// Splits on single spaces and lets spreadEvenly divide start to end among the words. Over 0 to 3
// s, "one two three" gives each word one second, as the last test relies on.
QList<TimedCaptionWord> wordsOf(const QString &text, double start, double end)
{
    return TimedCaptionWord::spreadEvenly(text.split(QLatin1Char(' ')), start, end);
}

// With withWords false the caption has no timed words, so highlighting paints it as one whole
// image.
CaptionSegment segment(const QString &text, double start, double end, bool withWords = true)
{
    return CaptionSegment(text, start, end, withWords ? wordsOf(text, start, end) : QList<TimedCaptionWord>{});
}

QStringList keys(const OverlayCaptionPlan &plan)
{
    QStringList result;
    // Keys are listed in distinctImages order, so the tests check order as well as content.
    for (const auto &image : plan.distinctImages())
        result << image.key;
    return result;
}

QString key(const QString &text, int index)
{
    return OverlayCaptionPlan::imageKey(text, index);
}

} // namespace

TEST(OverlayCaptionPlan, keepsVisibleCaptionsUntrimmedAndSortedByStart)
{
    const QList<CaptionSegment> segments{
        segment(QStringLiteral(" late "), 5, 6), segment(QStringLiteral("   "), 0, 1), segment(QStringLiteral("hidden"), 0, 1),
        segment(QStringLiteral("early"), 1, 2), segment(QString(), 2, 3)};
    // The list {2, 99} hides the segment at index 2 ("hidden"), and 99 matches no segment. The
    // blank and empty captions are dropped too, leaving "early" (start 1) before " late " (start
    // 5), with its spaces kept.
    const OverlayCaptionPlan plan(segments, {2, 99}, false);

    ASSERT_EQ(plan.entries().size(), 2);
    EXPECT_EQ(plan.entries().at(0).text, QStringLiteral("early"));
    EXPECT_EQ(plan.entries().at(1).text, QStringLiteral(" late "));
}

TEST(OverlayCaptionPlan, distinctImagesWithAndWithoutHighlighting)
{
    const QList<CaptionSegment> segments{segment(QStringLiteral("a b"), 0, 1), segment(QStringLiteral("c"), 1, 2, false),
                                         segment(QStringLiteral("a b"), 3, 4), segment(QStringLiteral("a b c"), 5, 6)};

    // Without highlighting there is one image per distinct text, in first-seen order, so the
    // repeated "a b" at 3 to 4 s adds nothing.
    EXPECT_EQ(keys(OverlayCaptionPlan(segments, {}, false)),
              (QStringList{QStringLiteral("a b"), QStringLiteral("c"), QStringLiteral("a b c")}));
    // Highlighting: one image per word index; a caption without words is painted once, whole.
    EXPECT_EQ(keys(OverlayCaptionPlan(segments, {}, true)),
              (QStringList{key(QStringLiteral("a b"), 0), key(QStringLiteral("a b"), 1), QStringLiteral("c"),
                           key(QStringLiteral("a b c"), 0), key(QStringLiteral("a b c"), 1),
                           key(QStringLiteral("a b c"), 2)}));
    // A highlighted image key is the text, a NUL character and the word index in decimal, for
    // example "x", NUL, "12" for word 12.
    EXPECT_EQ(key(QStringLiteral("x"), 12), QStringLiteral("x") + QChar(u'\0') + QStringLiteral("12"));
}

TEST(OverlayCaptionPlan, equalTextsShareTheEarlierCaptionsWords)
{
    const QList<CaptionSegment> segments{
        CaptionSegment(QStringLiteral("same"), 4, 5, {{QStringLiteral("late"), 4, 5}}),
        CaptionSegment(QStringLiteral("same"), 0, 1, {{QStringLiteral("early"), 0, 1}})};
    // The texts are equal but the words differ. The shared image takes the words of the segment
    // that starts first (0 s), not the one listed first.
    const OverlayCaptionPlan plan(segments, {}, true);

    ASSERT_EQ(plan.distinctImages().size(), 1);
    EXPECT_EQ(plan.distinctImages().at(0).caption.words.at(0).text, QStringLiteral("early"));
    // With highlighting, the single word's image is keyed for word 0 and carries activeWordIndex
    // 0.
    EXPECT_EQ(plan.distinctImages().at(0).caption.activeWordIndex, 0);
}

TEST(OverlayCaptionPlan, frameCountRoundsUpWithinItsLimits)
{
    const struct
    {
        qint64 ms;
        int frames;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {1000, 30}, {1001, 31}, {2000, 60}, {8300, 249}, {10'000, 300},
                 {40'000'000, 999'999}};
    // By default the count is ms times 30 / 1000 rounded up, at least 1 and capped at 999,999. For
    // example 1001 ms gives 30.03 and so 31, 8300 ms gives exactly 249, and 0 or negative
    // durations still give 1 frame.
    for (const auto &c : cases)
        EXPECT_EQ(OverlayCaptionPlan::frameCount(c.ms), c.frames) << c.ms << " ms";
    // The three-argument form takes its own rate and cap: 2000 ms at 15 fps is 30 frames, and
    // 100,000,000 ms stops at the 1,000,000 cap.
    EXPECT_EQ(OverlayCaptionPlan::frameCount(2000, 15, 1'000'000), 30);
    EXPECT_EQ(OverlayCaptionPlan::frameCount(100'000'000, 15, 1'000'000), 1'000'000);
}

TEST(OverlayCaptionPlan, eachFrameShowsTheEarliestStartingCaptionCoveringItsTime)
{
    // At 30 frames per second frame k is at k / 30 s: frame 30 is at exactly 1 s.
    const QList<CaptionSegment> segments{segment(QStringLiteral("first"), 0.0, 1.0, false),
                                         segment(QStringLiteral("second"), 1.0, 2.0, false),
                                         segment(QStringLiteral("overlap"), 1.5, 3.0, false)};
    const OverlayCaptionPlan plan(segments, {}, false);
    // 120 frames span 4 s, so every frame after "overlap" ends at 3 s is empty.
    const std::vector<int> frames = plan.frameImages(120);
    // A negative index in the table means no caption at that frame.
    const auto imageAt = [&](int frame) {
        const int image = frames.at(static_cast<size_t>(frame));
        return image < 0 ? QStringLiteral("<empty>") : plan.distinctImages().at(image).key;
    };

    // Ends are inclusive: frame 60 (2.0 s) still shows "second" and frame 90 (3.0 s) shows
    // "overlap", while frame 91 (about 3.03 s) is past every caption's end.
    const struct
    {
        int frame;
        const char *shown;
    } cases[] = {
        {0, "first"},    {29, "first"},
        {30, "first"},   // "first" ends exactly here and still shows; "second" starts here
        {31, "second"},  {45, "second"}, // both cover 1.5 s: the earlier start wins
        {60, "second"},  {61, "overlap"}, {90, "overlap"}, {91, "<empty>"}, {119, "<empty>"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(imageAt(c.frame), QString::fromLatin1(c.shown)) << "frame " << c.frame;
        // keyAt looks up by seconds and must agree with the frame table at the same instant.
        const std::optional<QString> byTime = plan.keyAt(c.frame / 30.0);
        EXPECT_EQ(byTime.value_or(QStringLiteral("<empty>")), QString::fromLatin1(c.shown)) << "time of " << c.frame;
    }
}

TEST(OverlayCaptionPlan, highlightedFramesFollowTheSpokenWord)
{
    const QList<CaptionSegment> segments{segment(QStringLiteral("one two three"), 0.0, 3.0)};
    const OverlayCaptionPlan plan(segments, {}, true);
    // 91 frames reach 3.0 s. Frames 0, 45 and 90 fall at 0, 1.5 and 3.0 s, which lie in words 0, 1
    // and 2; the last word includes the caption's end.
    const std::vector<int> frames = plan.frameImages(91);

    EXPECT_EQ(plan.distinctImages().at(frames.at(0)).key, key(QStringLiteral("one two three"), 0));
    EXPECT_EQ(plan.distinctImages().at(frames.at(45)).key, key(QStringLiteral("one two three"), 1));
    EXPECT_EQ(plan.distinctImages().at(frames.at(90)).key, key(QStringLiteral("one two three"), 2));
}
