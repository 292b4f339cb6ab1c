/*
 * Tests which caption index ActiveCaptionLookup gives for a time, through three entry points: the
 * static find, the memoised lookup, and the static findNearest. The cases show the rules: a
 * caption containing the time wins, with the later start winning among overlaps. Failing that, the
 * nearest edge counts if it lies within a small tolerance. Hidden indices and blank texts are
 * never returned. The memo answers a nearby time until the generation changes, the remembered
 * caption is hidden, or forget is called.
 */
#include "presentation/features/video_editor/state/active_caption_lookup.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillet::test {
namespace {

// A caption with visible text, so only hiding can keep it from being chosen.
CaptionSegment seg(double start, double end)
{
    return CaptionSegment(QStringLiteral("x"), start, end);
}

// Text of only a space and a newline, which the lookup treats as blank and never returns.
CaptionSegment blank(double start, double end)
{
    return CaptionSegment(QStringLiteral(" \n"), start, end);
}

// Which caption a rule gives at t.
struct LookupCase
{
    const char *name;
    QList<CaptionSegment> segments;
    // Indices into segments that must be skipped.
    QSet<int> hidden;
    double t;
    // Index into segments, or nullopt when no caption qualifies.
    std::optional<int> expected;
};

TEST(ActiveCaptionLookup, ContainmentThenNearestEdgeWithinTheToleranceNeverHiddenNorBlank)
{
    // Worked edges for seg(1, 2): 0.85 is 0.15 before the start and is found, 0.75 is 0.25 before
    // and is not. 2.2 is 0.2 past the end and is found, 2.25 is not. At 1.99 the first caption
    // contains t, so it wins though the second starts only 0.02 away.
    const std::vector<LookupCase> cases = {
        {"no captions", {}, {}, 1.0, std::nullopt},
        {"inside one", {seg(1, 2), seg(3, 4)}, {}, 3.5, 1},
        {"start is inclusive", {seg(1, 2)}, {}, 1.0, 0},
        {"two overlapping: the later start", {seg(1, 3), seg(2, 4)}, {}, 2.5, 1},
        {"two overlapping: the earlier before the later starts", {seg(1, 3), seg(2, 4)}, {}, 1.5, 0},
        {"within the tolerance before the start", {seg(1, 2)}, {}, 0.85, 0},
        {"just beyond the tolerance before the start", {seg(1, 2)}, {}, 0.75, std::nullopt},
        {"within the tolerance after the end", {seg(1, 2)}, {}, 2.2, 0},
        {"just beyond the tolerance after the end", {seg(1, 2)}, {}, 2.25, std::nullopt},
        {"containment beats a nearer edge", {seg(1, 2), seg(2.01, 3)}, {}, 1.99, 0},
        {"hidden container, nothing near", {seg(1, 2)}, {0}, 1.5, std::nullopt},
        {"hidden container, visible one within the tolerance", {seg(1, 2), seg(2.1, 3)}, {0}, 1.95, 1},
        {"hidden within the tolerance", {seg(1, 2)}, {0}, 2.1, std::nullopt},
        {"equal distance: the lower index", {seg(1, 2), seg(1, 2)}, {}, 1.5, 0},
        // A render draws the caption under a blank one, and so does the preview.
        {"a blank caption never covers a shown one", {seg(1, 3), blank(2, 4)}, {}, 2.5, 0},
        {"a blank caption is never active", {seg(1, 2), blank(2, 3)}, {}, 2.5, std::nullopt},
    };
    // A fresh lookup is asked twice with the same time and generation, so the second answer must
    // come from its memo and still match the static find.
    for (const LookupCase &c : cases) {
        EXPECT_EQ(ActiveCaptionLookup::find(c.segments, c.hidden, c.t), c.expected) << c.name;
        ActiveCaptionLookup lookup;
        EXPECT_EQ(lookup.lookup(c.segments, 1, c.hidden, c.t), c.expected) << c.name;
        EXPECT_EQ(lookup.lookup(c.segments, 1, c.hidden, c.t), c.expected) << c.name << " (from the memo)";
    }
}

// Where the timeline goes when no caption is active: the shown caption nearest the time.
TEST(ActiveCaptionLookup, TheNearestShownCaptionIsTheActiveOneElseTheShownOneWhoseTimesLieNearest)
{
    // In the hidden stretch, t = 4 lies in hidden caption 1; the blank caption at 5 is skipped,
    // and caption 3 at 6 is 2 away against 3 for caption 0's end, so 3 wins. In the last case, 1.5
    // is 0.5 from both caption 0's end and caption 2's start, and the earlier index is taken.
    const std::vector<LookupCase> cases = {
        {"no captions", {}, {}, 1.0, std::nullopt},
        {"all hidden or blank", {seg(1, 2), blank(3, 4)}, {0}, 1.5, std::nullopt},
        {"the active one, though a hidden one holds t too", {seg(1, 3), seg(2, 4)}, {1}, 2.5, 0},
        {"in a gap, the nearer edge", {seg(1, 2), seg(5, 6)}, {}, 4.0, 1},
        {"in a hidden stretch, past a blank one", {seg(0, 1), seg(1, 5), blank(5, 6), seg(6, 7)}, {1}, 4.0, 3},
        {"before the first", {seg(10, 11), seg(12, 13)}, {}, 0.0, 0},
        {"after the last", {seg(0, 1), seg(2, 3)}, {}, 60.0, 1},
        {"as near either way: the earlier", {seg(0, 1), seg(1, 2), seg(2, 3)}, {1}, 1.5, 0},
    };
    for (const LookupCase &c : cases)
        EXPECT_EQ(ActiveCaptionLookup::findNearest(c.segments, c.hidden, c.t), c.expected) << c.name;
}

TEST(ActiveCaptionLookup, TheMemoHoldsForANearbyTimeUntilTheCaptionsChange)
{
    // At 2.0 only the first caption holds t; from 2.02 the second, which started later, wins.
    // An answer that came from the memo is therefore still the first.
    const QList<CaptionSegment> segments = {seg(1, 3), seg(2.02, 4)};
    // What happens between the first lookup and the second.
    enum class Between { Nothing, NewGeneration, HideFirst, Forget };
    struct Case
    {
        const char *name;
        Between between;
        double second;
        std::optional<int> expected;
    };
    // A fresh answer at 2.03 is caption 1, so getting 0 there proves the memo was used. 2.06 lies
    // outside the window and is answered afresh.
    const std::vector<Case> cases = {
        {"reused within the window", Between::Nothing, 2.03, 0},
        {"asked again outside the window", Between::Nothing, 2.06, 1},
        {"dropped on a new generation", Between::NewGeneration, 2.03, 1},
        {"dropped when the remembered caption is hidden", Between::HideFirst, 2.03, 1},
        {"dropped when told to forget", Between::Forget, 2.03, 1},
    };
    for (const Case &c : cases) {
        ActiveCaptionLookup lookup;
        QSet<int> hidden;
        quint64 generation = 1;
        // The first lookup fills the memo with caption 0; without that, the case tells nothing.
        ASSERT_EQ(lookup.lookup(segments, generation, hidden, 2.0), 0) << c.name;
        switch (c.between) {
        case Between::Nothing:
            break;
        case Between::NewGeneration:
            // A new generation means the captions changed, so the memo may not be trusted.
            ++generation;
            break;
        case Between::HideFirst:
            // Hiding the remembered caption must drop the memo even though the generation stays
            // the same.
            hidden.insert(0);
            break;
        case Between::Forget:
            lookup.forget();
            break;
        }
        EXPECT_EQ(lookup.lookup(segments, generation, hidden, c.second), c.expected) << c.name;
    }
}

} // namespace
} // namespace quillet::test
