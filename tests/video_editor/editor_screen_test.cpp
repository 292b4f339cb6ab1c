/*
 * Drives the video editor page as it sits in an application frame. It checks how the panels and
 * buttons mirror with the language, the places where outside widgets and actions plug in, the
 * loading placeholders, the fitting of the preview box, and how seeks and play reach the position
 * label, the overlay and the timeline. Every test builds its page through show(), which gives a
 * fresh frame its language, layout direction and dark theme before the page is created as the
 * frame's child. TearDown destroys the frame, and the page with it, before the fixture's own
 * teardown runs.
 */
#include "editor_fixture.h"

#include "core/services/video/mpv_library.h"
#include "l10n/app_localizations.h"
#include "presentation/features/video_editor/caption_overlay.h"
#include "presentation/features/video_editor/caption_timeline.h"
#include "presentation/features/video_editor/video_editor_page.h"
#include "presentation/features/video_editor/video_preview.h"
#include "presentation/shared/language_direction.h"
#include "presentation/theme/app_theme.h"
#include "support/media_clips.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace quillet::test {
namespace {

class EditorScreenTest : public EditorTest
{
protected:
    // An application frame in one language holding the page, 1280 x 800.
    VideoEditorPage *show(const QString &language, VideoEditorInputs inputs, bool start = true)
    {
        // Assigning a new frame destroys any frame from an earlier call, and that call's page with
        // it, so a loop over languages never holds two pages.
        m_frame = std::make_unique<QWidget>();
        // Language and direction are set on the frame before the page exists, so the page is built
        // inside them.
        AppLocalizations::setFrameLanguage(m_frame.get(), language);
        m_frame->setLayoutDirection(LanguageDirection::of(language));
        AppTheme::applyDark(m_frame.get());
        m_frame->resize(1280, 800);
        VideoEditorServices s = services();
        // The caller's start flag reaches the page as the services' startWork; the layout tests
        // pass false.
        s.startWork = start;
        // The frame owns the page as its Qt parent; the returned pointer is valid only until the
        // next show() or TearDown.
        auto *page = new VideoEditorPage(std::move(inputs), s, m_frame.get());
        page->setGeometry(m_frame->rect());
        m_frame->show();
        // A short wait lets the show, resize and layout events run, so the geometry the tests read
        // is settled.
        QTest::qWait(20);
        return page;
    }
    void TearDown() override
    {
        // Dropping the frame first destroys the page before EditorTest::TearDown runs.
        m_frame.reset();
        EditorTest::TearDown();
    }
    // Maps the widget's origin into its top-level window, so x positions of widgets under
    // different parents compare in one coordinate system.
    static int globalX(const QWidget *w) { return w->mapTo(w->window(), QPoint(0, 0)).x(); }

    std::unique_ptr<QWidget> m_frame;
};

TEST_F(EditorScreenTest, LayoutMirrorsByLanguage)
{
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        VideoEditorPage *page = show(language, keyed(QStringLiteral("k")), false);
        const bool persian = language == QLatin1String("fa");
        const std::string label = language.toStdString();
        EXPECT_EQ(page->styleInspectorPlace()->width(), 280) << label;
        EXPECT_EQ(page->styleInspectorPlace()->objectName(), QStringLiteral("styleInspectorPanel"));
        // Persian mirrors the layout: the inspector lands left of the preview and the back button
        // right of the toolbar save, and English gives the reverse of both.
        EXPECT_EQ(globalX(page->styleInspectorPlace()) < globalX(page->preview()), persian) << label;
        EXPECT_EQ(globalX(page->backButton()) > globalX(page->toolbarSaveButton()), persian) << label;
        EXPECT_EQ(page->toolbarSaveButton()->text(), persian ? QStringLiteral("ذخیره") : QStringLiteral("Save"));
        EXPECT_EQ(page->translateButton()->text(), persian ? QStringLiteral("ترجمه") : QStringLiteral("Translate"));
        EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("editorTitle"))->text(), QStringLiteral("Editor"));
        // The control bar runs right to left in both languages: words per segment at the right.
        EXPECT_GT(globalX(page->wordsPerSegmentPlace()), globalX(page->playButton())) << label;
        EXPECT_GT(globalX(page->positionLabel()), globalX(page->playButton())) << label;
        // The bottom buttons follow the language: translate first.
        EXPECT_EQ(globalX(page->translateButton()) > globalX(page->saveButton()), persian) << label;
    }
}

TEST_F(EditorScreenTest, PlacesForPluggedInPieces)
{
    VideoEditorPage *page = show(QStringLiteral("en"), keyed(QStringLiteral("k")), false);
    auto *control = new QLabel(QStringLiteral("wps"));
    page->setWordsPerSegmentControl(control);
    EXPECT_EQ(control->parentWidget(), page->wordsPerSegmentPlace());
    auto *inspector = new QLabel(QStringLiteral("style"));
    page->setStyleInspector(inspector);
    EXPECT_EQ(inspector->parentWidget(), page->styleInspectorPlace());

    int translated = 0, saved = 0;
    QList<int> opened;
    page->setTranslateAction([&] { ++translated; });
    page->setSaveAction([&] { ++saved; });
    page->setCaptionEditOpener([&](int index) { opened << index; });
    QTest::mouseClick(page->translateButton(), Qt::LeftButton);
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    // Both save buttons run the one save action, so these three clicks give one translation and
    // two saves.
    QTest::mouseClick(page->toolbarSaveButton(), Qt::LeftButton);
    EXPECT_EQ(translated, 1);
    EXPECT_EQ(saved, 2);

    // One stored caption means index 0 exists and index 5 does not, so the opener is called for
    // the first only.
    storeState(QStringLiteral("k"), json::dumpString(Json::array({CaptionSegment(QStringLiteral("a"), 0, 1).toJson()})));
    page->state()->loadEditorState();
    page->openCaptionEditSheet(0);
    page->openCaptionEditSheet(5); // no such caption
    EXPECT_EQ(opened, QList<int>({0}));
}

TEST_F(EditorScreenTest, LoadingShowsSpinnerAndSkeletonUntilCaptionsArrive)
{
    // The status answer is held back 300 ms, so the loading state is still on right after show().
    answerStatus(QStringLiteral("k"), Json{{"generatedCaption", words({{"a", 0, 1}})}}, std::chrono::milliseconds(300));
    VideoEditorPage *page = show(QStringLiteral("fa"), keyed(QStringLiteral("k")));
    ASSERT_TRUE(page->state()->isLoadingCaptions());
    EXPECT_TRUE(page->isTimelineSkeletonShown());
    EXPECT_TRUE(page->preview()->isCaptionSpinnerShown());
    ASSERT_TRUE(waitUntil([&] { return !page->state()->isLoadingCaptions(); }));
    EXPECT_FALSE(page->isTimelineSkeletonShown());
    EXPECT_FALSE(page->preview()->isCaptionSpinnerShown());
    EXPECT_EQ(page->state()->captionSegments().size(), 1);
}

TEST_F(EditorScreenTest, PreviewBoxFitsTheVideo)
{
    // A 1080:1920 video in an 800 x 600 place is limited by height: width 600 x 0.5625 = 337.5,
    // centred at x 400.
    const QRectF portrait = VideoPreview::fitBox(QRectF(0, 0, 800, 600), 1080.0 / 1920.0);
    EXPECT_DOUBLE_EQ(portrait.width(), 337.5);
    EXPECT_DOUBLE_EQ(portrait.height(), 600);
    EXPECT_DOUBLE_EQ(portrait.center().x(), 400);
    // A 16:9 video is limited by width instead: height 800 / (16 / 9) = 450, centred at y 300.
    const QRectF wide = VideoPreview::fitBox(QRectF(0, 0, 800, 600), 16.0 / 9.0);
    EXPECT_DOUBLE_EQ(wide.width(), 800);
    EXPECT_DOUBLE_EQ(wide.height(), 450);
    EXPECT_DOUBLE_EQ(wide.center().y(), 300);

    // Without a player the box is 16:9 and holds a spinner, or the thumbnail when there is one.
    VideoEditorPage *page = show(QStringLiteral("en"), keyed(QStringLiteral("k")), false);
    // With start false no player is made and no thumbnail is given, so the box keeps 16:9 and
    // shows the spinner.
    EXPECT_DOUBLE_EQ(page->preview()->aspectRatio(), 16.0 / 9.0);
    EXPECT_EQ(page->preview()->playerContent(), VideoPreview::PlayerContent::Spinner);
}

TEST_F(EditorScreenTest, PausedSamplersRestAndSeeksAndPlayStillReachTheViews)
{
    ASSERT_TRUE(MpvLibrary::isAvailable()) << MpvLibrary::loadError().toStdString();
    const QString clip = MediaClips(m_dir.path()).make({QStringLiteral("clip.mp4"), 320, 240, 6.0, false, 0});
    ASSERT_FALSE(clip.isEmpty());
    // Captions from the store alone (no tracking key): caption i runs from 2i to 2i + 1 s.
    Json list = Json::array();
    for (int i = 0; i < 3; ++i)
        list.push_back(CaptionSegment(QStringLiteral("caption %1").arg(i), 2.0 * i, 2.0 * i + 1, {}).toJson());
    // Without a tracking key the stored state is looked up by the video's identifier, so it is
    // stored under that.
    storeState(VideoEditorPageState::videoIdentifier(clip), json::dumpString(list));
    VideoEditorInputs inputs;
    inputs.videoUrl = clip;
    VideoEditorPage *page = show(QStringLiteral("en"), inputs);
    VideoEditorPageState *state = page->state();
    ASSERT_TRUE(waitUntil([&] { return state->playback().videoState() == EditorPlayback::VideoState::Ready; }));
    ASSERT_TRUE(waitUntil([&] { return !state->playback().areSamplersRunning(); })) << "paused at rest";

    const auto shows = [&](const QString &clock, int caption) {
        return page->positionLabel()->text() == clock && page->preview()->overlay()->shownSegmentIndex() == caption
            && page->timeline()->highlightedIndex() == caption;
    };
    // 4.5 s falls in caption 2 (4 to 5 s) and shows 00:04; 2.25 s falls in caption 1 (2 to 3 s)
    // and shows 00:02, whole seconds only.
    for (const auto &[seconds, clock, caption] :
         {std::tuple{4.5, QStringLiteral("00:04"), 2}, std::tuple{2.25, QStringLiteral("00:02"), 1}}) {
        // The seek is not awaited; the wait below polls until all three views agree.
        state->playback().seekTo(seconds);
        EXPECT_TRUE(waitUntil([&] { return shows(clock, caption); })) << seconds;
        EXPECT_FALSE(state->playback().isPlaying());
        EXPECT_TRUE(waitUntil([&] { return !state->playback().areSamplersRunning(); })) << "at rest again after " << seconds;
    }

    awaitTask(state->playback().togglePlayPause());
    // Play starts from 2.25 s, so a display position past 2.5 s shows that the samplers run again.
    EXPECT_TRUE(waitUntil([&] { return state->playback().displayPositionNotifier()->value() > 2.5; })) << "play wakes them";
    awaitTask(state->playback().togglePlayPause());
    EXPECT_TRUE(waitUntil([&] { return !state->playback().isPlaying() && !state->playback().areSamplersRunning(); }));
    const double stopped = state->playback().displayPositionNotifier()->value();
    // The controller gives its position in milliseconds; divided by 1000 it must equal the shown
    // seconds.
    EXPECT_NEAR(stopped, state->playback().controller()->position().count() / 1000.0, 1e-9) << "the pause position is shown";
}

} // namespace
} // namespace quillet::test
