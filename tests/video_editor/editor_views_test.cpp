/*
 * Checks the video editor's caption views against editor state loaded from stored caption lists:
 * the right-to-left timeline strip, the caption overlay, the picture cache behind it, the dashed
 * frame and the preview's thumbnail. Each test stores a caption list under a key, opens a
 * VideoEditorPageState on it, moves the play position with at(), and then checks geometry,
 * highlight, keyboard focus, repaint regions or rendered pixels. The pixel tests paint the same
 * content directly with CaptionPainter and compare it with what the view shows. The views read the
 * state through a pointer, so the state must outlive every view built on it.
 */
#include "editor_fixture.h"

#include "core/utils/caption_layout.h"
#include "presentation/features/video_editor/caption_overlay.h"
#include "presentation/features/video_editor/caption_pictures.h"
#include "presentation/features/video_editor/caption_timeline.h"
#include "presentation/features/video_editor/video_preview.h"
#include "presentation/theme/app_theme.h"
#include "support/encoded_picture.h"
#include "support/patience.h"
#include "support/text_ends.h"

#include <QApplication>
#include <QSlider>
#include <QImage>
#include <QPaintEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

#include <functional>

namespace quillet::test {
namespace {

// Collects the regions a widget is asked to repaint.
class PaintRegions : public QObject
{
public:
    // Installs itself as an event filter on the widget and adds the region of each paint event to
    // the caller's region, which must outlive this object.
    PaintRegions(QWidget *widget, QRegion &into) : m_into(into) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_into += static_cast<QPaintEvent *>(event)->region();
        // Returning false lets every paint event reach the widget, so watching never changes what
        // gets drawn.
        return false;
    }

private:
    // Bound to the caller's region, which grows with each paint until the caller resets it between
    // steps.
    QRegion &m_into;
};

// Adds helpers that store a caption list, open an editor on it and move its play position.
class EditorViewsTest : public EditorTest
{
protected:
    // An editor whose captions come from the store: n captions of 1 s, every 2 s.
    std::unique_ptr<VideoEditorPageState> editorWith(int count, const QString &key = QStringLiteral("k"))
    {
        Json list = Json::array();
        for (int i = 0; i < count; ++i) {
            // Caption i spans 2i to 2i + 1 s, split into two words at the half. For example,
            // caption 1 covers 2–3 s, with "caption" at 2–2.5 and "1" at 2.5–3, so 2.7 s falls in
            // its second word and 5.5 s falls after the third caption.
            const double start = i * 2.0;
            list.push_back(CaptionSegment(QStringLiteral("caption %1").arg(i), start, start + 1.0,
                                          {{QStringLiteral("caption"), start, start + 0.5},
                                           {QString::number(i), start + 0.5, start + 1.0}})
                               .toJson());
        }
        // The default key is shared, so a test that opens several editors in one run passes its
        // own key for each.
        return editorFromStored(key, list);
    }
    // An editor opened on the given stored caption list.
    std::unique_ptr<VideoEditorPageState> editorFromStored(const QString &key, const Json &list)
    {
        // The list must be stored before loadEditorState runs, because loading reads whatever is
        // stored under the key at that moment.
        storeState(key, json::dumpString(list));
        auto state = std::make_unique<VideoEditorPageState>(keyed(key), services());
        state->loadEditorState();
        return state;
    }
    // Moves the play position to t seconds by setting the position notifier and then copying it to
    // the display position, the two steps the tests take in place of running playback.
    void at(VideoEditorPageState &state, double t)
    {
        state.playback().positionNotifier()->setValue(t);
        state.playback().copyDisplayPosition();
    }
};

// The ten-caption case overflows a 600-pixel strip by 1340 pixels, while three or no captions fit,
// so no scrolling and no slider. Setting the slider to 500 gives an offset of 670, which is 0.5 ×
// 1340, matching a progress of 0.5.
TEST_F(EditorViewsTest, TimelineExtentAndSlider)
{
    struct Case
    {
        int count;
        double extent;
        bool slider;
    };
    int n = 0;
    // Each case uses its own key, k0, k1 and k2, so it loads only its own list.
    for (const Case &c : {Case{10, 1340, true}, Case{3, 0, false}, Case{0, 0, false}}) {
        auto state = editorWith(c.count, QStringLiteral("k%1").arg(n++));
        CaptionTimeline timeline(state.get());
        timeline.resize(600, timeline.height());
        timeline.show();
        EXPECT_DOUBLE_EQ(timeline.maxScrollExtent(), c.extent) << c.count;
        EXPECT_EQ(timeline.canScroll(), c.slider) << c.count;
        EXPECT_EQ(timeline.slider()->isVisible(), c.slider) << c.count;
        // The height is the same in every case, whether or not the slider shows.
        EXPECT_EQ(timeline.height(), CaptionTimeline::kStripHeight + CaptionTimeline::kSliderHeight);
        if (c.slider) {
            timeline.slider()->setValue(500);
            EXPECT_DOUBLE_EQ(timeline.scrollOffset(), 670);
            EXPECT_DOUBLE_EQ(timeline.scrollProgress(), 0.5);
        }
    }
}

// Of 400 cards, only those meeting the 900-pixel view are painted. With cards 192 pixels apart,
// 900 / 192 ≈ 4.7, so between 4 and 7 whole or cut cards can show.
TEST_F(EditorViewsTest, TimelineDrawsOnlyTheCardsInView)
{
    auto state = editorWith(400);
    CaptionTimeline timeline(state.get());
    timeline.resize(900, timeline.height());
    timeline.show();
    QImage image(timeline.size(), QImage::Format_ARGB32_Premultiplied);
    timeline.render(&image);
    EXPECT_LE(timeline.cardsPaintedLastTime(), 7);
    EXPECT_GE(timeline.cardsPaintedLastTime(), 4);
    // Cards run right to left: the first card is at the right end.
    EXPECT_DOUBLE_EQ(timeline.pillRect(0).right(), 900 - 16);
    EXPECT_DOUBLE_EQ(timeline.pillRect(1).right(), 900 - 16 - 192);
}

TEST_F(EditorViewsTest, ACutCaptionCardEndsInTheEllipsisWhereItsOwnWordsRunTo)
{
    // The cards are laid out right to left, but Latin words still read left to right.
    const QList<QPair<QString, TextEnd>> cases{
        {QStringLiteral("THESE CAPTIONS COME FROM THE SERVICE AND GO ON"), TextEnd::Right},
        {QStringLiteral("کالا طلا کالا طلا کالا طلا کالا طلا کالا طلا"), TextEnd::Left},
        {QStringLiteral("42 THESE CAPTIONS COME FROM THE SERVICE AND GO ON"), TextEnd::Right},
    };
    // One single-word caption per case, each 1 s long and 2 s apart, so the card order matches the
    // order of the cases.
    Json list = Json::array();
    for (qsizetype i = 0; i < cases.size(); ++i)
        list.push_back(CaptionSegment(cases[i].first, i * 2.0, i * 2.0 + 1.0,
                                      {{cases[i].first, i * 2.0, i * 2.0 + 1.0}})
                           .toJson());
    auto state = editorFromStored(QStringLiteral("k"), list);
    CaptionTimeline timeline(state.get());
    timeline.resize(900, timeline.height());
    timeline.show();
    // The grab is converted to RGB32 so the ellipsis scan sees opaque pixels only.
    const QImage picture = timeline.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        // Taking 12 pixels off each side and 8 off top and bottom keeps the scan inside the card's
        // text area.
        const QRect text = timeline.pillRect(int(i)).adjusted(12, 8, -12, -8).toAlignedRect();
        // Both ends are compared as strings so a failure prints the names of the ends.
        EXPECT_STREQ(toString(ellipsisEnd(picture, text)), toString(cases[i].second)) << cases[i].first.toStdString();
    }
}

TEST_F(EditorViewsTest, TapLatchHighlightsOnlyTheTappedCaptionOnceItIsActive)
{
    auto state = editorWith(10);
    CaptionTimeline timeline(state.get());
    timeline.resize(600, timeline.height());
    timeline.show();
    at(*state, 0.5);
    EXPECT_EQ(timeline.highlightedIndex(), 0);

    timeline.tapCard(8);
    EXPECT_EQ(timeline.highlightedIndex(), std::nullopt) << "nothing lights up while the seek is under way";
    at(*state, 0.6);
    EXPECT_EQ(timeline.highlightedIndex(), std::nullopt);
    at(*state, 16.5);
    EXPECT_EQ(timeline.highlightedIndex(), 8);
    at(*state, 18.5); // the next caption becomes active
    EXPECT_EQ(timeline.highlightedIndex(), std::nullopt);
    // Running queued events releases the latch, so the pending tap clears and the caption at the
    // play position, 9, is lit.
    QCoreApplication::processEvents(); // one frame later the latch lets go
    EXPECT_EQ(timeline.pendingTapIndex(), std::nullopt);
    EXPECT_EQ(timeline.highlightedIndex(), 9);

    // A press on a pill taps it; the highlighted card's buttons hide it and open the edit sheet.
    QList<int> edits;
    QObject::connect(&timeline, &CaptionTimeline::editRequested, [&](int index) { edits << index; });
    // Scrolls back to the start, so cards 1 and 2 lie under the clicks below.
    timeline.jumpTo(0);
    at(*state, 2.5);
    ASSERT_EQ(timeline.highlightedIndex(), 1);
    QTest::mouseClick(&timeline, Qt::LeftButton, {}, timeline.editButtonRect(1).center().toPoint());
    EXPECT_EQ(edits, QList<int>({1}));
    QTest::mouseClick(&timeline, Qt::LeftButton, {}, timeline.visibilityButtonRect(1).center().toPoint());
    EXPECT_TRUE(state->isHidden(1));
    // At 2.5 s the hidden caption 1 would be active, and caption 2 does not start until 4 s, so
    // nothing is lit.
    EXPECT_EQ(timeline.highlightedIndex(), std::nullopt) << "a hidden caption is never active";
    QTest::mouseClick(&timeline, Qt::LeftButton, {}, timeline.visibilityButtonRect(1).center().toPoint());
    EXPECT_FALSE(state->isHidden(1)) << "the hidden card keeps its show button";
    // A click on a pill body starts the same pending tap that tapCard does.
    QTest::mouseClick(&timeline, Qt::LeftButton, {}, timeline.pillRect(2).center().toPoint());
    EXPECT_EQ(timeline.pendingTapIndex(), 2);
}

TEST_F(EditorViewsTest, HidingTheActiveCaptionPassesTheHighlightToANeighbour)
{
    // Caption b starts 0.1 s after a ends. At 0.95 s, hiding a moves the highlight to b.
    Json list = Json::array({CaptionSegment(QStringLiteral("a"), 0, 1).toJson(), CaptionSegment(QStringLiteral("b"), 1.1, 2).toJson()});
    auto state = editorFromStored(QStringLiteral("near"), list);
    CaptionTimeline timeline(state.get());
    timeline.resize(600, timeline.height());
    timeline.show();
    at(*state, 0.95);
    ASSERT_EQ(timeline.highlightedIndex(), 0);
    state->toggleSegmentVisibility(0);
    EXPECT_EQ(timeline.highlightedIndex(), 1);
}

// The strip by keyboard: one Tab stop that walks the highlighted card and its two buttons, the
// arrow keys moving from card to card (the strip runs right to left), Space and Enter pressing.
TEST_F(EditorViewsTest, TimelineCardsAndTheirButtonsAreReachedAndPressedByTheKeyboard)
{
    // Twelve cards overflow the 600-pixel strip, so its slider shows and joins the tab chain.
    auto state = editorWith(12);
    QWidget window;
    auto *before = new QPushButton(QStringLiteral("before"), &window);
    auto *timeline = new CaptionTimeline(state.get(), &window);
    auto *after = new QPushButton(QStringLiteral("after"), &window);
    auto *column = new QVBoxLayout(&window);
    // The order in the column sets the tab chain: before, strip, slider, after.
    for (QWidget *widget : {static_cast<QWidget *>(before), static_cast<QWidget *>(timeline), static_cast<QWidget *>(after)})
        column->addWidget(widget);
    window.resize(600, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    // Key clicks reach the focus widget only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QList<int> edits;
    QObject::connect(timeline, &CaptionTimeline::editRequested, [&](int index) { edits << index; });
    at(*state, 2.5);
    ASSERT_EQ(timeline->highlightedIndex(), 1);
    using Part = CaptionTimeline::Part;
    // Each key goes to the current focus widget, so the presses follow focus as it moves between
    // widgets.
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window.focusWidget(), key, modifiers);
    };

    before->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    ASSERT_EQ(window.focusWidget(), timeline) << "Tab reaches the strip";
    // At 2.5 s caption 1 is active, and Tab into the strip lands on its card.
    EXPECT_EQ(timeline->keyFocus(), (CaptionTimeline::KeyFocus{1, Part::Card})) << "at the caption being played";
    press(Qt::Key_Tab);
    EXPECT_EQ(timeline->keyFocus(), (CaptionTimeline::KeyFocus{1, Part::Edit}));
    press(Qt::Key_Return);
    EXPECT_EQ(edits, QList<int>({1}));
    press(Qt::Key_Tab);
    EXPECT_EQ(timeline->keyFocus(), (CaptionTimeline::KeyFocus{1, Part::Visibility}));
    press(Qt::Key_Space);
    EXPECT_TRUE(state->isHidden(1));
    // Hiding a caption keeps focus on its visibility button, which now shows it again.
    EXPECT_EQ(timeline->keyFocus(), (CaptionTimeline::KeyFocus{1, Part::Visibility})) << "the show button stays";
    press(Qt::Key_Enter);
    EXPECT_FALSE(state->isHidden(1));
    press(Qt::Key_Tab);
    EXPECT_EQ(window.focusWidget(), timeline->slider()) << "Tab leaves the cards for their slider after the buttons";
    press(Qt::Key_Tab);
    EXPECT_EQ(window.focusWidget(), after);
    // From after, the first Shift+Tab reaches the slider and the second reaches the strip.
    press(Qt::Key_Tab, Qt::ShiftModifier);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(window.focusWidget(), timeline);
    // Shift+Tab entered the strip at the visibility button, so two more steps back pass Edit and
    // reach the card.
    press(Qt::Key_Tab, Qt::ShiftModifier);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(timeline->keyFocus(), (CaptionTimeline::KeyFocus{1, Part::Card})) << "Shift+Tab walks back";

    // The next card lies to the left; End reaches the last one and scrolls it into view.
    press(Qt::Key_Left);
    EXPECT_EQ(timeline->keyFocus(), (CaptionTimeline::KeyFocus{2, Part::Card}));
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_EQ(timeline->keyFocus(), (CaptionTimeline::KeyFocus{0, Part::Card}));
    // End moves to the last index, 11, and the strip scrolls until that pill is wholly inside the
    // view.
    press(Qt::Key_End);
    EXPECT_EQ(timeline->keyFocus(), (CaptionTimeline::KeyFocus{11, Part::Card}));
    EXPECT_TRUE(QRectF(timeline->rect()).contains(timeline->pillRect(11)));
    press(Qt::Key_Space);
    EXPECT_EQ(timeline->pendingTapIndex(), 11) << "Space taps the card, as a click does";
}

// A regrouping while paused puts other captions at the strip's old offset (at 44:54 of 45
// minutes, one word a caption instead of three showed those around 14:57): the strip shows the
// caption at the play position, highlighted, as it does while playing, or when that one is
// hidden the nearest shown one.
TEST_F(EditorViewsTest, AfterARegroupingWhilePausedTheStripShowsThePlayPosition)
{
    // 45 minutes of words of half a second, "w0" to "w5399", three to a caption.
    constexpr int kWords = 5400;
    // 5400 words of 0.5 s give 2700 s (45 minutes) in 1800 captions. Caption k holds words 3k to
    // 3k + 2 and spans 1.5k to 1.5k + 1.5 s; for example, caption 1796 spans 2694–2695.5 s.
    Json list = Json::array();
    for (int first = 0; first < kWords; first += 3) {
        QList<TimedCaptionWord> spoken;
        for (int i = first; i < first + 3; ++i)
            spoken.append({QStringLiteral("w%1").arg(i), i * 0.5, (i + 1) * 0.5});
        list.push_back(CaptionSegment(QStringLiteral("w%1 w%2 w%3").arg(first).arg(first + 1).arg(first + 2),
                                      spoken.first().start, spoken.last().end, spoken)
                           .toJson());
    }
    struct Case
    {
        const char *name;
        QString hidden; // of the three-word captions
        double t;
        // Every pick but the last is applied before the strip is placed, and the last one after. A
        // single pick therefore places the strip on the three-word layout.
        QList<int> picks; // words per caption, the last picked where the strip shows t
        std::optional<QString> highlighted;
        QString inView;
    };
    QStringList hiddenStretch; // 44:30 to 44:57
    // Captions 1780 to 1797 run from 1.5 × 1780 = 2670 s (44:30) to 1.5 × 1798 = 2697 s (44:57).
    for (int i = 1780; i <= 1797; ++i)
        hiddenStretch << QString::number(i);
    // At 2694.2 s the play position is in word floor(2694.2 / 0.5) = 5388. At 1200.2 s it is in
    // word 2400, which opens a five-word group because 2400 is a multiple of 5. With the stretch
    // hidden, the next shown word, w5394, starts at 2697 s, 2.8 s on, while the last shown one
    // ended at 2670 s, 24.2 s back, so w5394 must come into view with nothing lit.
    const Case cases[] = {
        {"one word a caption at 44:54", QStringLiteral("[]"), 2694.2, {1}, QStringLiteral("w5388"), QStringLiteral("w5388")},
        {"five after one, at 20:00", QStringLiteral("[]"), 1200.2, {1, 5}, QStringLiteral("w2400 w2401 w2402 w2403 w2404"),
         QStringLiteral("w2400 w2401 w2402 w2403 w2404")},
        // The next shown word, 2.8 s on, is nearer than the last one before, 24.2 s back.
        {"one word a caption, 44:54 hidden", QLatin1Char('[') + hiddenStretch.join(QLatin1Char(',')) + QLatin1Char(']'),
         2694.2, {1}, std::nullopt, QStringLiteral("w5394")},
    };
    int project = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh key per case keeps each case's hidden list apart.
        const QString key = QStringLiteral("long%1").arg(project++);
        // The third argument is the stored list of hidden caption indices, here as a JSON array.
        storeState(key, json::dumpString(list), c.hidden);
        VideoEditorPageState state(keyed(key), services());
        state.loadEditorState();
        // 5400 / 3 = 1800 captions.
        ASSERT_EQ(state.captionSegments().size(), kWords / 3);
        CaptionTimeline timeline(&state);
        timeline.resize(1000, timeline.height());
        timeline.show();
        at(state, c.t);
        for (qsizetype pick = 0; pick + 1 < c.picks.size(); ++pick)
            state.updateWordsPerSegment(c.picks.at(pick));
        // The strip centred on the caption holding the play position, as a seek there leaves it.
        const QList<CaptionSegment> &before = state.captionSegments();
        // The first caption ending after t holds t. This list has no gaps, so it is always found.
        const auto holding = std::find_if(before.begin(), before.end(), [&](const CaptionSegment &s) { return s.end() > c.t; });
        // The offset comes from the same scrollTargetFor the playback uses, so the strip sits as a
        // seek to that caption leaves it.
        timeline.jumpTo(EditorPlayback::scrollTargetFor(int(holding - before.begin()), timeline.width()));

        state.updateWordsPerSegment(c.picks.last());
        const QStringList shownTexts = texts(state.captionSegments());
        const qsizetype wanted = shownTexts.indexOf(c.inView);
        ASSERT_GE(wanted, 0);
        const auto inView = [&](qsizetype index) { return QRectF(timeline.rect()).contains(timeline.pillRect(int(index))); };
        const auto firstInView = [&] {
            for (qsizetype i = 0; i < shownTexts.size(); ++i) {
                if (inView(i))
                    return shownTexts.at(i);
            }
            return QString();
        };
        // qWaitFor runs events for up to 2000 ms, because the strip may move after the regrouping
        // returns. On failure, the message names the first caption the strip does show.
        EXPECT_TRUE(QTest::qWaitFor([&] { return inView(wanted); }, 2000))
            << "the strip shows " << firstInView().toStdString() << " onwards";
        // The expected highlight is looked up by text in the regrouped list, because regrouping
        // changes the indices.
        EXPECT_EQ(timeline.highlightedIndex(),
                  c.highlighted ? std::optional<int>(int(shownTexts.indexOf(*c.highlighted))) : std::nullopt);
    }
}

TEST_F(EditorViewsTest, SkeletonOpacityRunsAsAWave)
{
    // Every expected value has the form 0.1 + 0.3 × w, so the opacity stays between 0.1 and 0.4
    // for any w from 0 to 1. Here w is 1 for the first bar at phase 0, 0.8 for the next bar, and
    // back to 0.9 at phase 0.9.
    EXPECT_DOUBLE_EQ(TimelineSkeleton::barOpacity(0, 0), 0.4);
    EXPECT_NEAR(TimelineSkeleton::barOpacity(0, 1), 0.8 * 0.3 + 0.1, 1e-12);
    EXPECT_NEAR(TimelineSkeleton::barOpacity(0.9, 1), 0.9 * 0.3 + 0.1, 1e-12) << "wraps around";
    EXPECT_NEAR(TimelineSkeleton::pillOpacity(0.5, 2), 0.2 * 0.3 + 0.1, 1e-12);
}

TEST_F(EditorViewsTest, OverlayGeometryAtAPortraitPreview)
{
    CaptionStyle style{.fontFamily = QStringLiteral("Kalameh"),
                       .fontSize = 60,
                       .textColor = 0xFFFFFFFF,
                       .backgroundColor = 0x99000000,
                       .activeWordColor = std::nullopt,
                       .verticalPosition = 0.5};
    const CaptionContent content{QStringLiteral("سلام دنیا، این یک زیرنویس بسیار بلند است که باید بپیچد و در جعبه بماند"), {}, std::nullopt};
    // The numbers are the style's values scaled by 600 / 1920 = 0.3125. A font size of 60 gives
    // 18.75, and the padding of 12.5 and 7.8125 and the radius of 9.375 correspond to 40, 25 and
    // 30. The box width stays within 0.85 × 337.5 = 286.875, and a vertical position of 0.5
    // centres the box at y = 300.
    const std::optional<CaptionGeometry> g =
        CaptionPainter(style, CaptionWidthRule::LimitBox).geometry(QSizeF(337.5, 600), content);
    ASSERT_TRUE(g);
    EXPECT_DOUBLE_EQ(g->fontSize, 18.75);
    EXPECT_DOUBLE_EQ(g->paddingH, 12.5);
    EXPECT_DOUBLE_EQ(g->paddingV, 7.8125);
    EXPECT_DOUBLE_EQ(g->borderRadius, 9.375);
    EXPECT_LE(g->box.width(), 286.875 + 1e-9);
    EXPECT_NEAR(g->box.center().y(), 300, 1e-9);
    EXPECT_NEAR(g->box.center().x(), 337.5 / 2, 1e-9);

    style.fontSize = 48;
    style.verticalPosition = 1.0;
    // At 1080 × 1920 the scale is 1, and position 1.0 puts the box's bottom 40 pixels above the
    // lower edge, at 1880.
    const std::optional<CaptionGeometry> bottom =
        CaptionPainter(style, CaptionWidthRule::LimitBox).geometry(QSizeF(1080, 1920), {QStringLiteral("پایین"), {}, std::nullopt});
    ASSERT_TRUE(bottom);
    EXPECT_NEAR(bottom->box.bottom(), 1920 - 40, 1e-9);
}

TEST_F(EditorViewsTest, OverlayShowsTheActiveCaptionAndWord)
{
    auto state = editorWith(3);
    CaptionOverlay overlay(state.get());
    overlay.resize(338, 600);
    overlay.show();
    // The third caption ends at 5 s, so 5.5 s shows nothing and no geometry.
    at(*state, 5.5); // between captions: nothing
    EXPECT_EQ(overlay.shownSegmentIndex(), std::nullopt);
    EXPECT_FALSE(overlay.shownGeometry());

    at(*state, 2.7);
    EXPECT_EQ(overlay.shownSegmentIndex(), 1);
    // At 2.7 s caption 1 shows, but no active-word colour is set, so no word index is tracked.
    EXPECT_EQ(overlay.shownWordIndex(), std::nullopt) << "no active-word colour, no highlighting";
    ASSERT_TRUE(overlay.shownGeometry());
    EXPECT_DOUBLE_EQ(overlay.shownGeometry()->fontSize, 18.75) << "scaled by the height";

    // The third argument is the active-word colour. Setting it, even to the text colour, turns on
    // word tracking, and 2.7 s falls in word 1 (2.5–3 s).
    state->onStylingChanged(0xFFFFFFFF, 0x00000000, 0xFFFFFFFF, 60, QStringLiteral("Kalameh"));
    EXPECT_EQ(overlay.shownWordIndex(), 1) << "highlighting is on whenever a colour is set, even the text colour";
    // Rendering is what lays the caption out, so layoutCount is read only after a render.
    QImage first(overlay.size(), QImage::Format_ARGB32_Premultiplied);
    first.fill(Qt::transparent);
    overlay.render(&first);
    const int layouts = overlay.layoutCount();
    // 2.75 s is still word 1 of caption 1, so rendering again reuses the layout.
    at(*state, 2.75);
    overlay.render(&first);
    EXPECT_EQ(overlay.layoutCount(), layouts) << "the same caption and word are not laid out again";
    // At 2.2 s word 0 is active, which needs exactly one more layout.
    at(*state, 2.2);
    EXPECT_EQ(overlay.shownWordIndex(), 0);
    overlay.render(&first);
    EXPECT_EQ(overlay.layoutCount(), layouts + 1);
}

TEST_F(EditorViewsTest, OverlayCopiesTheCaptionExactlyAsPainted)
{
    auto state = editorWith(3);
    state->onStylingChanged(0xFFFFFFFF, 0x99000000, 0xFFFFD60A, 60, QStringLiteral("Kalameh"));
    CaptionOverlay overlay(state.get());
    overlay.resize(338, 600);
    overlay.show();
    // 2.2 s and 2.7 s light different words of caption 1, so both highlight states are compared.
    for (double t : {2.2, 2.7}) {
        at(*state, t);
        ASSERT_TRUE(overlay.shownSegmentIndex());
        QImage shown(overlay.size(), QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::transparent);
        overlay.render(&shown);

        QImage painted(overlay.size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        // Painting the whole overlay size with the same render hints gives the reference that the
        // overlay's copied picture must match pixel for pixel.
        QPainter painter(&painted);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const CaptionSegment &segment = state->captionSegments().at(*overlay.shownSegmentIndex());
        CaptionPainter(state->style(), CaptionWidthRule::LimitBox)
            .paint(painter, QSizeF(overlay.size()), {segment.text(), segment.words(), overlay.shownWordIndex()});
        painter.end();
        EXPECT_EQ(shown, painted) << "at " << t << " s: the cropped picture lands where the painter put it";
    }
}

TEST_F(EditorViewsTest, CaptionPicturesMadeAheadAreTheOnesPaintingWouldMake)
{
    CaptionStyle style{.fontFamily = QStringLiteral("Kalameh"),
                       .fontSize = 60,
                       .textColor = 0xFFFFFFFF,
                       .backgroundColor = 0x99000000,
                       .activeWordColor = 0xFFFFD60A,
                       .verticalPosition = 0.5};
    const QList<TimedCaptionWord> words{{QStringLiteral("یک"), 0, 0.5}, {QStringLiteral("دو"), 0.5, 1}};
    const CaptionContent first{QStringLiteral("یک دو"), words, 0};
    const CaptionContent second{QStringLiteral("یک دو"), words, 1};

    // The reference makes each picture on demand, while ahead is filled in advance by prepare, on
    // the same canvas.
    CaptionPictures reference;
    reference.setCanvas(style, QSize(338, 600), 1.0, 1);
    CaptionPictures ahead;
    ahead.setCanvas(style, QSize(338, 600), 1.0, 1);
    ahead.prepare({{{0, 0}, first}, {{0, 1}, second}});
    // prepare finishes later, so the test waits up to kPatienceMs for both keys.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ahead.contains({0, 0}) && ahead.contains({0, 1}); }, kPatienceMs));
    for (const auto &[key, content] : {std::pair{CaptionPictures::Key{0, 0}, first}, std::pair{CaptionPictures::Key{0, 1}, second}}) {
        const CaptionPictures::Picture made = ahead.picture(key, content);
        const CaptionPictures::Picture now = reference.picture(key, content);
        EXPECT_EQ(made.image, now.image);
        EXPECT_EQ(made.offset, now.offset);
    }
    // A layout count of 0 shows that both pictures came from the advance work rather than being
    // laid out on request.
    EXPECT_EQ(ahead.layoutCount(), 0) << "painting only copied what was made ahead";
    EXPECT_NE(ahead.picture({0, 0}, first).image, ahead.picture({0, 1}, second).image) << "the word is part of the key";

    // Anything a picture depends on drops what was made: a new style, size or caption list.
    ahead.setCanvas(style, QSize(338, 600), 1.0, 2);
    EXPECT_FALSE(ahead.contains({0, 0}));
    // This request is queued for the old style, which is replaced before events run, so the queued
    // work must not store a picture.
    ahead.prepare({{{0, 0}, first}});
    style.fontSize = 40;
    ahead.setCanvas(style, QSize(338, 600), 1.0, 2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ahead.contains({0, 0})) << "a wish for the old style is dropped";
    // The picture made on request now uses the 40-point style, so it differs from the 60-point
    // reference and counts one layout.
    EXPECT_NE(ahead.picture({0, 0}, first).image, reference.picture({0, 0}, first).image);
    EXPECT_EQ(ahead.layoutCount(), 1);
}

TEST_F(EditorViewsTest, ACaptionPictureHoldsWhatPaintingTheWholeOverlayWouldAtEverySizeRatioAndPlace)
{
    const QString longText = QStringLiteral("این یک زیرنویس بلند است که در چند خط شکسته می‌شود تا لبه‌ها را بیازماید");
    const QList<TimedCaptionWord> words{{QStringLiteral("یک"), 0, 0.5}, {QStringLiteral("دو"), 0.5, 1}};
    struct Case
    {
        const char *name;
        QSize size;
        qreal ratio;
        double fontSize;
        double position;
        QRgb background;
        CaptionContent content;
    };
    const Case cases[] = {
        {"portrait, highlighted word", {338, 600}, 1.0, 60, 0.5, 0x99000000, {QStringLiteral("یک دو"), words, 1}},
        {"landscape, at the top, wrapped", {862, 485}, 1.0, 90, 0.0, 0xFF000000, {longText, {}, std::nullopt}},
        {"fractional ratio, at the bottom, shadows only", {338, 600}, 1.25, 70, 1.0, 0x00000000,
         {QStringLiteral("یک دو"), words, 0}},
        {"double ratio, largest font, wrapped", {273, 485}, 2.0, 250, 0.8, 0x99000000, {longText, {}, std::nullopt}},
    };
    for (const Case &c : cases) {
        const CaptionStyle style{.fontFamily = QStringLiteral("Kalameh"),
                                 .fontSize = c.fontSize,
                                 .textColor = 0xFFFFFFFF,
                                 .backgroundColor = c.background,
                                 .activeWordColor = 0xFFFFD60A,
                                 .verticalPosition = c.position};
        // The image holds size × ratio pixels, and with the device pixel ratio set, the painter
        // works in the same logical units as the overlay. The ratio is reset to 1 afterwards so
        // the raw pixels are compared.
        QImage whole(c.size * c.ratio, QImage::Format_ARGB32_Premultiplied);
        whole.setDevicePixelRatio(c.ratio);
        whole.fill(Qt::transparent);
        {
            QPainter painter(&whole);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            CaptionPainter(style, CaptionWidthRule::LimitBox).paint(painter, QSizeF(c.size), c.content);
        }
        whole.setDevicePixelRatio(1.0);

        CaptionPictures pictures;
        pictures.setCanvas(style, c.size, c.ratio, 1);
        CaptionPictures::Picture picture = pictures.picture({0, -1}, c.content);
        ASSERT_FALSE(picture.image.isNull()) << c.name;
        // The offset is in logical units, so multiplying by the ratio gives device pixels. For
        // example, at ratio 1.25 an offset of 8 lands on pixel 10, and it must be whole so that
        // copying the picture needs no resampling.
        const QPointF at = picture.offset * c.ratio;
        EXPECT_EQ(at, at.toPoint()) << c.name << ": the picture starts on a whole pixel";
        QImage copied(c.size * c.ratio, QImage::Format_ARGB32_Premultiplied);
        copied.fill(Qt::transparent);
        {
            // With a ratio of 1, drawImage places the picture's pixels one to one at the
            // device-pixel offset.
            picture.image.setDevicePixelRatio(1.0);
            QPainter painter(&copied);
            painter.drawImage(at.toPoint(), picture.image);
        }
        EXPECT_EQ(copied, whole) << c.name;
    }
}

TEST_F(EditorViewsTest, TheDashedFrameShowsTheOutlineAStrokeOfItsWholeEdgeDraws)
{
    for (const QSize size : {QSize(862, 485), QSize(273, 485), QSize(20, 20)}) {
        QImage stroked(size, QImage::Format_ARGB32_Premultiplied);
        stroked.fill(Qt::transparent);
        {
            QPainter painter(&stroked);
            painter.setRenderHint(QPainter::Antialiasing);
            // Half the stroke width inside each edge keeps the whole stroke within the widget.
            const double inset = DashedFrame::kStrokeWidth / 2;
            QPainterPath outline;
            outline.addRoundedRect(QRectF(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset),
                                   DashedFrame::kRadius, DashedFrame::kRadius);
            // int(0.08 × 255) truncates 20.4 to an alpha of 20.
            QPen pen(AppTheme::color(AppTheme::Color::Text, int(0.08 * 255)), DashedFrame::kStrokeWidth, Qt::CustomDashLine,
                     Qt::RoundCap);
            // QPen dash patterns are given in multiples of the pen width, so the pixel lengths of
            // the dash and gap are divided by the stroke width.
            pen.setDashPattern({DashedFrame::kDash / DashedFrame::kStrokeWidth, DashedFrame::kGap / DashedFrame::kStrokeWidth});
            painter.setPen(pen);
            painter.drawPath(outline);
        }
        // Twice: drawn the first time, copied the second.
        for (int paint = 0; paint < 2; ++paint) {
            DashedFrame frame;
            frame.resize(size);
            QImage shown(size, QImage::Format_ARGB32_Premultiplied);
            shown.fill(Qt::transparent);
            // Empty render flags leave out the widget's background, so only the stroke lands on
            // the transparent image.
            frame.render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
            EXPECT_EQ(shown, stroked) << size.width() << "x" << size.height() << " paint " << paint;
        }
    }
}

TEST_F(EditorViewsTest, TimelineCardsFollowEditsHidingAndTheFont)
{
    auto state = editorWith(3);
    CaptionTimeline timeline(state.get());
    timeline.resize(600, timeline.height());
    timeline.show();
    at(*state, 0.5);
    // Renders the strip over black and crops card index's pill, with the crop extended 40 pixels
    // below the pill so anything drawn just under it is compared too.
    const auto card = [&](int index) {
        QImage image(timeline.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        timeline.render(&image);
        return image.copy(timeline.pillRect(index).toAlignedRect().adjusted(0, 0, 0, 40));
    };
    const QImage before = card(1);
    state->updateCaptionSegment(1, QStringLiteral("ویرایش شده"));
    const QImage edited = card(1);
    EXPECT_NE(edited, before) << "an edited text is drawn anew";
    state->toggleSegmentVisibility(1);
    const QImage hidden = card(1);
    EXPECT_NE(hidden, edited) << "a hidden card is dimmed and shows its show button";
    state->toggleSegmentVisibility(1);
    // Showing the caption again must restore exactly the edited card.
    EXPECT_EQ(card(1), edited);
    state->onStylingChanged(0xFFFFFFFF, 0x99000000, std::nullopt, 60, QStringLiteral("Vazirmatn"));
    const QImage restyled = card(1);
    EXPECT_NE(restyled, edited) << "cards are written in the caption font";
    // At 2.5 s caption 1 is the active card.
    at(*state, 2.5);
    EXPECT_NE(card(1), restyled) << "the active card is white, with its buttons";
    at(*state, 0.5);
    EXPECT_EQ(card(1), restyled);
    // The edit's send outlives the editor: it ends before the test's client goes.
    EXPECT_TRUE(waitUntil(state->captionSendsIdle()));
}

TEST_F(EditorViewsTest, TimelineRedrawsForTheFontAloneAmongStyleChanges)
{
    auto state = editorWith(3);
    CaptionTimeline timeline(state.get());
    timeline.resize(600, timeline.height());
    timeline.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&timeline));
    // Windows of earlier tests in this process go first; their going is not a style change.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    int paints = 0;
    // The recorder is called once per paint, so counting its calls counts repaints.
    timeline.setPaintTimeRecorder([&](qint64) { ++paints; });
    const QString family = state->style().fontFamily;
    struct Case
    {
        const char *change;
        std::function<void()> apply;
        bool redraws;
    };
    // The changes build on each other. Only the last, which keeps size and colours but swaps the
    // font family, must repaint the strip.
    const QList<Case> cases{
        {"size", [&] { state->onStylingChanged(0xFFFFFFFF, 0x99000000, std::nullopt, 90, family); }, false},
        {"colours", [&] { state->onStylingChanged(0xFFFFD60A, 0x00000000, 0xFF00FF00, 90, family); }, false},
        {"position", [&] { state->onVerticalPositionChanged(0.2); }, false},
        {"font", [&] { state->onStylingChanged(0xFFFFD60A, 0x00000000, 0xFF00FF00, 90, QStringLiteral("Vazirmatn")); }, true},
    };
    for (const Case &c : cases) {
        // Events still queued from the previous step run before the count is reset, so they are
        // not counted.
        QCoreApplication::processEvents();
        paints = 0;
        c.apply();
        QCoreApplication::processEvents();
        EXPECT_EQ(paints > 0, c.redraws) << c.change;
    }
}

TEST_F(EditorViewsTest, OverlayRepaintsOnlyWhereTheCaptionWasAndIs)
{
    // A dragged style slider repaints the caption, not the whole video under it.
    auto state = editorWith(3);
    CaptionOverlay overlay(state.get());
    overlay.resize(338, 600);
    overlay.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
    at(*state, 0.5);
    // The filter adds every repainted region here, and each case resets it.
    QRegion repainted;
    PaintRegions paints(&overlay, repainted);
    const QString family = state->style().fontFamily;
    struct Case
    {
        const char *change;
        std::function<void()> apply;
    };
    const QList<Case> cases{
        {"larger", [&] { state->onStylingChanged(0xFFFFFFFF, 0x99000000, std::nullopt, 120, family); }},
        {"lower", [&] { state->onVerticalPositionChanged(0.9); }},
        {"shadowed", [&] { state->onStylingChanged(0xFFFFFFFF, 0x00000000, std::nullopt, 120, family); }},
        {"gone", [&] { at(*state, 5.5); }},
        {"back", [&] { at(*state, 0.5); }},
    };
    const auto shown = [&] {
        QImage image(overlay.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        overlay.render(&image);
        return image;
    };
    for (const Case &c : cases) {
        // Paints still queued from the previous case run first, so they don't count toward this
        // one.
        QCoreApplication::processEvents();
        const QImage before = shown();
        repainted = QRegion();
        c.apply();
        QCoreApplication::processEvents();
        const QRegion changed = repainted;
        const QImage after = shown();
        ASSERT_NE(after, before) << c.change;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                // Every pixel that changed must lie inside a region that was repainted, or the
                // widget would leave it showing the old content.
                if (after.pixel(x, y) != before.pixel(x, y)) {
                    ASSERT_TRUE(changed.contains(QPoint(x, y))) << c.change << " leaves " << x << "," << y << " stale";
                }
            }
        }
        // Each repaint stays below half of the 600-pixel height, so no case repaints the whole
        // overlay.
        EXPECT_LT(changed.boundingRect().height(), overlay.height() / 2) << c.change;
    }
}

TEST_F(EditorViewsTest, ThumbnailTexts)
{
    // The base64 form of a 64 × 36 picture is checked to be longer than 100 characters, the third
    // case's length class.
    const QString base64 = QString::fromLatin1(test::encodedPicture(test::filledPicture({64, 36}, Qt::red)).toBase64());
    ASSERT_GT(base64.size(), 100);
    // 119 letters and a dash make 120 characters, long like base64 text, yet the case expects no
    // decode.
    const QString dashed = QString(119, QLatin1Char('A')) + QLatin1Char('-');

    struct Case
    {
        const char *name;
        QString thumbnail;
        int decodes;
    };
    for (const Case &c : {Case{"base64 image", base64, 1}, Case{"120 characters with a dash", dashed, 0},
                          Case{"short text", QStringLiteral("abc"), 0}}) {
        // The same key in every case is harmless here, because nothing is stored or loaded.
        auto state = std::make_unique<VideoEditorPageState>(keyed(QStringLiteral("k")), services());
        VideoPreview preview(state.get(), c.thumbnail);
        preview.resize(800, 600);
        // Three rebuilds must still decode the picture at most once, because the count stays 1 for
        // the image and 0 for the others.
        for (int i = 0; i < 3; ++i)
            Q_EMIT state->playback().videoStateChanged(); // rebuilds
        EXPECT_EQ(preview.playerContent(), VideoPreview::PlayerContent::Thumbnail) << c.name;
        EXPECT_EQ(preview.thumbnailDecodeCount(), c.decodes) << c.name << ": decoded once however often it rebuilds";
    }
}

} // namespace
} // namespace quillet::test
