// Translation and save-and-render through the real editor, on a real store, against the fake
// service with slow answers and with the real FFmpeg and player.
#include "editor_fixture.h"

#include "core/services/render/overlay_direct_compositor.h"
#include "core/utils/caption_srt_utils.h"
#include "l10n/app_localizations.h"
#include "presentation/features/video_editor/render/editor_render.h"
#include "presentation/features/video_editor/render/rendering_overlay.h"
#include "presentation/features/video_editor/render/save_dialog.h"
#include "presentation/features/video_editor/render/video_render_flow.h"
#include "presentation/features/video_editor/translation/editor_translation.h"
#include "presentation/features/video_editor/translation/translation_modal.h"
#include "presentation/features/video_editor/video_editor_page.h"
#include "presentation/shared/language_direction.h"
#include "presentation/shared/snack_bar.h"
#include "presentation/theme/app_theme.h"
#include "support/media_clips.h"
#include "video_editor/render_flow_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace quillet::test {
namespace {

using namespace std::chrono_literals;

// Path on which answerTranslation registers its POST handler; every translation request the editor
// sends is matched against it.
constexpr char kTranslatePath[] = "/api/v2/video-caption/translate-srt";

// Builds on EditorTest with a shown frame that parents each page, so pages and the snack bars
// found by lastSnack live under one widget whose language, direction and theme are fixed for all
// tests.
class EditorTranslationRenderTest : public EditorTest
{
protected:
    // The base set-up runs first; everything after it adjusts or adds to what the base provides.
    void SetUp() override
    {
        EditorTest::SetUp();
        // No test here waits for a time limit: generous ones keep a busy machine from failing
        // a fetch that the test needs.
        m_client.transport().setDefaultOptions(RequestOptions{10s, 10s, 10s});
        // The frame is English, left-to-right and dark so that the English texts compared by the
        // tests (snack messages, dialog and overlay labels) are the ones shown.
        m_frame = std::make_unique<QWidget>();
        AppLocalizations::setFrameLanguage(m_frame.get(), QStringLiteral("en"));
        m_frame->setLayoutDirection(Qt::LeftToRight);
        AppTheme::applyDark(m_frame.get());
        // openEditor sizes the page to this rect, and the first render test expects the rendering
        // overlay to cover exactly the page's rect.
        m_frame->resize(1280, 800);
        m_frame->show();
    }
    // m_page is a QPointer, so it is null when a test has already deleted the page and the delete
    // does nothing; the page goes before the frame that parents it, and the base tear-down comes
    // last.
    void TearDown() override
    {
        delete m_page;
        m_frame.reset();
        EditorTest::TearDown();
    }

    // Opens the editor as the screen does, without a player unless a video is given.
    VideoEditorPage *openEditor(const QString &key, std::optional<QString> video = std::nullopt)
    {
        // Reopening replaces the page, so any VideoEditorPageState pointer taken from the old page
        // must be fetched again afterwards, as the first test does after its reopen.
        delete m_page;
        m_page = new VideoEditorPage(keyed(key, video), services(), m_frame.get());
        m_page->setGeometry(m_frame->rect());
        m_page->show();
        // Order matters: the video is initialized only when given, then the stored editor state is
        // loaded, then captions are fetched and awaited, so each test starts with captions already
        // in place.
        VideoEditorPageState *state = m_page->state();
        if (video)
            awaitTask(state->initializeVideo());
        state->loadEditorState();
        awaitTask(state->initializeCaptions());
        return m_page;
    }

    // A service that keeps what the editor sends: the status answers with the original
    // sentences and the last translation saved; translations come after a delay.
    void serveProject(const QString &key, Json original)
    {
        // Kept in a member so that the status handler reads it at request time rather than at
        // registration.
        m_original = std::move(original);
        // The handler answers under m_savesMutex, the same lock that guards m_translations,
        // because it reads the saves the editor has sent.
        m_service.setHandler("GET", kStatusPrefix + key.toStdString(), [this, key](const RecordedRequest &) {
            std::lock_guard lock(m_savesMutex);
            Json data{{"trackingKey", key.toStdString()}, {"id", "req-1"}, {"status", "completed"},
                      {"captionsSentenced", m_original}};
            // Every save is scanned and later saves overwrite earlier ones, so the newest save
            // that carries translatedCaption wins; for saves [es translation, plain edit, edited
            // es translation] the status returns the edited one, which is how a reopened editor
            // gets "hola amigos" back.
            for (const Json &save : m_saves) {
                if (save.contains("translatedCaption")) {
                    data["translatedCaption"] = save["translatedCaption"];
                    data["translatedLanguage"] = save["translatedLanguage"];
                }
            }
            return FakeReply::json(200, Json{{"success", true}, {"data", data}});
        });
        // Saves must be recorded, or the status answer above would never carry a translation.
        recordSaves();
    }
    // Each request body is kept for later checks; a 200 answer echoes the request's trackingKey
    // and targetLanguage, so translatedLanguage comes back as the English name the editor sent,
    // such as "Spanish".
    void answerTranslation(Json captions, std::chrono::milliseconds delay = 300ms, int status = 200)
    {
        m_service.setHandler("POST", kTranslatePath, [this, captions, delay, status](const RecordedRequest &request) {
            {
                std::lock_guard lock(m_savesMutex);
                m_translations.push_back(request.json());
            }
            // Any status other than 200 gets a failure body with a service message instead of
            // captions.
            const Json body = status == 200
                                  ? Json{{"success", true},
                                         {"data", {{"trackingKey", request.json()["trackingKey"]},
                                                   {"translatedLanguage", request.json()["targetLanguage"]},
                                                   {"translatedCaption", captions}}}}
                                  : Json{{"success", false}, {"message", "Cannot translate this text"}};
            FakeReply reply = FakeReply::json(status, body);
            // The delay keeps the translation in flight long enough for tests to see
            // isTranslating() and to press the chooser's close button before the answer arrives.
            reply.delay = delay;
            return reply;
        });
    }
    // Returns a copy taken under the lock, so callers can index it freely while the handler may
    // still append.
    std::vector<Json> translations()
    {
        std::lock_guard lock(m_savesMutex);
        return m_translations;
    }

    // Both lookups search the page's children and give null when none exists, which is how tests
    // detect that the chooser, dialog or overlay has closed.
    EditorTranslation *translation() const { return m_page->findChild<EditorTranslation *>(); }
    EditorRender *render() const { return m_page->findChild<EditorRender *>(); }

    // Opens the chooser with the Translate button, picks an entry and presses its button.
    void choose(const QString &code, LanguageItem::Type type)
    {
        QTest::mouseClick(m_page->translateButton(), Qt::LeftButton);
        TranslationModal *modal = translation()->modal();
        ASSERT_TRUE(modal);
        const QList<LanguageItem> items = modal->items();
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).code == code && items.at(i).type == type) {
                QTest::mouseClick(modal->itemButtons().at(i), Qt::LeftButton);
                QTest::mouseClick(modal->actionButton(), Qt::LeftButton);
                return;
            }
        }
        FAIL() << "no entry " << code.toStdString();
    }

    // The last snack bar found is taken as the newest; with none, an empty string comes back,
    // which the failure test rejects.
    QString lastSnack() const
    {
        const QList<SnackBar *> bars = m_frame->findChildren<SnackBar *>();
        return bars.isEmpty() ? QString() : bars.last()->message();
    }


    // Two sentences of two words each with a gap between 1 and 1.2 seconds; joined, their texts
    // read "salam donya khoda hafez".
    static Json originalSentences()
    {
        return Json::array({sentence({{"salam", 0, 0.5}, {"donya", 0.5, 1}}),
                            sentence({{"khoda", 1.2, 1.6}, {"hafez", 1.6, 2}})});
    }

    // Three words against the original's four, so a translated caption list is easy to tell from
    // the original.
    static Json spanishSentences()
    {
        return Json::array({sentence({{"hola", 0, 0.5}, {"mundo", 0.5, 1}}),
                            sentence({{"adios", 1.2, 2}})});
    }

    // Parent of every page and of the snack bars.
    std::unique_ptr<QWidget> m_frame;
    // Guarded pointer: it goes null when the page is deleted, which the close-during-translation
    // test checks.
    QPointer<VideoEditorPage> m_page;
    // Sentences the status handler returns as captionsSentenced.
    Json m_original;
    // Bodies of every translation request, in arrival order, guarded by m_savesMutex.
    std::vector<Json> m_translations;
};

} // namespace

// Walks one project through translate, edit, re-translate, switch back and reopen, checking at
// each step what is sent and what is shown.
TEST_F(EditorTranslationRenderTest, translationRoundTripKeepsTheOriginalAndOffersTheTranslationAgain)
{
    serveProject(QStringLiteral("k"), originalSentences());
    answerTranslation(spanishSentences());
    openEditor(QStringLiteral("k"));
    VideoEditorPageState *state = m_page->state();
    const QStringList original = texts(state->captionSegments());
    ASSERT_EQ(original.join(QLatin1Char(' ')), QStringLiteral("salam donya khoda hafez"));
    // Taken before any translation, so both translation requests can be checked against the
    // original's SRT.
    const QString originalSrt = CaptionSrtUtils::buildSrtFromSegments(state->captionSegments());

    // Spanish: the original as SRT, the English name and the key go to the service; the code stays.
    choose(QStringLiteral("es"), LanguageItem::Type::NewTranslation);
    // With the answer delayed by 300 ms, the state is still translating right after the choice.
    EXPECT_TRUE(state->isTranslating());
    // The chooser closing is taken as the end of the translation before its result is checked.
    ASSERT_TRUE(waitUntil([&] { return !translation()->modal(); }));
    ASSERT_EQ(translations().size(), 1u);
    EXPECT_EQ(translations()[0]["srtContent"], originalSrt.toStdString());
    EXPECT_EQ(translations()[0]["targetLanguage"], "Spanish");
    EXPECT_EQ(translations()[0]["trackingKey"], "k");
    EXPECT_EQ(state->translatedLanguageCode(), QStringLiteral("es"));
    EXPECT_FALSE(state->showingOriginal());
    EXPECT_EQ(texts(state->captionSegments()).join(QLatin1Char(' ')), QStringLiteral("hola mundo adios"));
    EXPECT_EQ(lastSnack(), QStringLiteral("Captions translated successfully."));

    // An edit of the translation goes out as the translation only.
    state->updateCaptionSegment(0, QStringLiteral("hola amigos"));
    // Waits until the edit has been sent, so saves() holds the save it caused.
    ASSERT_TRUE(waitUntil(state->captionSendsIdle()));
    ASSERT_FALSE(saves().empty());
    EXPECT_FALSE(saves().back().contains("correctedSentences"));
    EXPECT_EQ(saves().back()["translatedLanguage"], "Spanish");
    // The edited word must be in the saved translation and the original's words must not be.
    EXPECT_NE(saves().back()["translatedCaption"].dump().find("amigos"), std::string::npos);
    EXPECT_EQ(saves().back()["translatedCaption"].dump().find("salam"), std::string::npos);

    // Translating again while the translation shows sends the original, not the translation.
    choose(QStringLiteral("fr"), LanguageItem::Type::NewTranslation);
    ASSERT_TRUE(waitUntil([&] { return !translation()->modal(); }));
    ASSERT_EQ(translations().size(), 2u);
    EXPECT_EQ(translations()[1]["srtContent"], originalSrt.toStdString());
    EXPECT_EQ(state->translatedLanguageCode(), QStringLiteral("fr"));

    // Back to the original: unchanged.
    choose(QStringLiteral("fa"), LanguageItem::Type::Original);
    EXPECT_TRUE(state->showingOriginal());
    EXPECT_EQ(texts(state->captionSegments()), original);

    // Closed and reopened: the original intact, the translation offered again with its badge.
    openEditor(QStringLiteral("k"));
    state = m_page->state();
    EXPECT_EQ(texts(state->captionSegments()), original);
    QTest::mouseClick(m_page->translateButton(), Qt::LeftButton);
    TranslationModal *modal = translation()->modal();
    ASSERT_TRUE(modal);
    // The entry after the first is expected to be the stored Spanish translation.
    const LanguageItem existing = modal->items().at(1);
    EXPECT_EQ(existing.type, LanguageItem::Type::Existing);
    EXPECT_EQ(existing.code, QStringLiteral("es"));
    EXPECT_EQ(modal->itemButtons().at(1)->badge(), QStringLiteral("Generated"));
    QTest::mouseClick(modal->itemButtons().at(1), Qt::LeftButton);
    QTest::mouseClick(modal->actionButton(), Qt::LeftButton);
    EXPECT_FALSE(state->showingOriginal());
    EXPECT_TRUE(texts(state->captionSegments()).join(QLatin1Char(' ')).startsWith(QStringLiteral("hola amigos")));
}

// Closes the chooser while a 600 ms translation is pending and checks that only the chooser goes
// away.
TEST_F(EditorTranslationRenderTest, closingTheChooserDuringASlowTranslationLeavesTheEditorOpen)
{
    serveProject(QStringLiteral("k"), originalSentences());
    answerTranslation(spanishSentences(), 600ms);
    openEditor(QStringLiteral("k"));
    choose(QStringLiteral("es"), LanguageItem::Type::NewTranslation);
    QPointer<TranslationModal> modal = translation()->modal();
    ASSERT_TRUE(modal);
    QTest::mouseClick(modal->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !m_page->state()->isTranslating(); }));
    // Gives queued events a moment to run, so a page deleted by the close would already show as a
    // null m_page.
    QTest::qWait(20);
    ASSERT_TRUE(m_page);
    EXPECT_TRUE(m_page->isVisible());
    // The guarded pointer confirms the chooser itself was destroyed.
    EXPECT_TRUE(modal.isNull());
    // A second press while the first translation ran did nothing; the result still applies.
    EXPECT_EQ(translations().size(), 1u);
    EXPECT_EQ(m_page->state()->translatedLanguageCode(), QStringLiteral("es"));
}

// Each case gets fresh handlers and a fresh page; two cases answer 200 with unusable captions and
// one is refused with status 400.
TEST_F(EditorTranslationRenderTest, aFailedOrEmptyTranslationChangesNothing)
{
    struct Case
    {
        const char *name;
        Json captions;
        int status;
    };
    // A sentence with timing but an empty word list, which must count as no translation.
    const Json withoutWords = Json::array({Json{{"start", 0}, {"end", 1}, {"words", Json::array()}}});
    for (const Case &c : {Case{"empty list", Json::array(), 200}, Case{"sentences without words", withoutWords, 200},
                          Case{"refused", spanishSentences(), 400}}) {
        SCOPED_TRACE(c.name);
        serveProject(QStringLiteral("k"), originalSentences());
        answerTranslation(c.captions, 100ms, c.status);
        openEditor(QStringLiteral("k"));
        VideoEditorPageState *state = m_page->state();
        const QStringList before = texts(state->captionSegments());
        choose(QStringLiteral("es"), LanguageItem::Type::NewTranslation);
        ASSERT_TRUE(waitUntil([&] { return !translation()->modal(); }));
        EXPECT_TRUE(state->showingOriginal());
        EXPECT_FALSE(state->translatedLanguageCode());
        EXPECT_FALSE(state->hasTranslation()) << "offered as the existing translation";
        EXPECT_EQ(texts(state->captionSegments()), before);
        EXPECT_FALSE(lastSnack().isEmpty());
        EXPECT_NE(lastSnack(), QStringLiteral("Captions translated successfully."));
        // Only the 200 cases have a fixed message; the refused case is checked only for showing
        // some snack other than success.
        if (c.status == 200) {
            EXPECT_EQ(lastSnack(), QStringLiteral("Translation failed. Please try again."));
        }
    }
}

// A project whose status is still processing and carries no sentences.
TEST_F(EditorTranslationRenderTest, chooserChecksComeFirst)
{
    // No captions yet.
    m_service.setReply("GET", std::string(kStatusPrefix) + "k",
                       FakeReply::json(200, Json{{"success", true}, {"data", {{"trackingKey", "k"}, {"status", "processing"}}}}));
    openEditor(QStringLiteral("k"));
    QTest::mouseClick(m_page->translateButton(), Qt::LeftButton);
    // The check runs before the chooser opens, so no modal exists.
    EXPECT_FALSE(translation()->modal());
    EXPECT_EQ(lastSnack(), QStringLiteral("No captions available to translate yet."));
}

// Captions restored from the store must become the original, so a translation can later be undone
// back to them.
TEST_F(EditorTranslationRenderTest, captionsRestoredFromTheStoreStayTheOriginalAfterATranslation)
{
    // The service cannot give the status: the editor shows the captions stored earlier.
    m_service.setReply("GET", std::string(kStatusPrefix) + "k", FakeReply::json(500, Json{{"success", false}}));
    // One stored segment, used because the status request answers 500.
    storeState(QStringLiteral("k"), json::dumpString(Json::array({CaptionSegment(QStringLiteral("stored words"), 0, 1).toJson()})));
    // Called directly, since serveProject, which would otherwise record saves, is not used here.
    recordSaves();
    answerTranslation(spanishSentences());
    openEditor(QStringLiteral("k"));
    VideoEditorPageState *state = m_page->state();
    ASSERT_EQ(texts(state->captionSegments()), QStringList{QStringLiteral("stored words")});
    ASSERT_EQ(texts(state->originalSegments()), QStringList{QStringLiteral("stored words")}) << "restored as the original";

    choose(QStringLiteral("es"), LanguageItem::Type::NewTranslation);
    ASSERT_TRUE(waitUntil([&] { return !translation()->modal(); }));
    ASSERT_FALSE(state->showingOriginal());
    // The stored text is what the translation request carries as SRT.
    EXPECT_NE(translations().at(0)["srtContent"].get<std::string>().find("stored words"), std::string::npos);

    choose(QStringLiteral("fa"), LanguageItem::Type::Original);
    EXPECT_EQ(texts(state->captionSegments()), QStringList{QStringLiteral("stored words")});
}

// Runs a real render of a 10-second clip and checks the overlay stages, the saved file and the
// burned-in caption.
TEST_F(EditorTranslationRenderTest, saveRendersTheEditorsCaptionsThroughItsStagesIntoTheChosenFile)
{
    QTemporaryDir clips;
    const QString video = MediaClips(clips.path()).make({QStringLiteral("clip.mp4"), 720, 1280, 10.0, true, 0});
    ASSERT_FALSE(video.isEmpty());
    serveProject(QStringLiteral("k"), Json::array({sentence({{"salam", 0.5, 1.5}, {"donya", 1.5, 2.5}}),
                                                   sentence({{"khoda", 5, 6}, {"hafez", 6, 7}})}));
    openEditor(QStringLiteral("k"), video);
    VideoEditorPageState *state = m_page->state();
    // Rendering needs the player ready, so this is checked before styling.
    ASSERT_EQ(state->playback().videoState(), EditorPlayback::VideoState::Ready);
    ASSERT_EQ(state->captionSegments().size(), 2);
    // An opaque box, so that the whole box can be compared with the painter's image.
    state->onStylingChanged(0xFFFFFFFF, 0xFF303030, 0xFFFFD700, 56, persianTestFamily());
    const QString target = m_dir.filePath(QStringLiteral("saved.mp4"));
    // The dialogs fake answers the file choice with this path.
    m_dialogs->answerWith(target);

    QTest::mouseClick(m_page->saveButton(), Qt::LeftButton);
    SaveDialog *dialog = render()->dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->kind(), SaveDialog::Kind::Confirmation);
    EXPECT_EQ(dialog->messageLabel()->text(),
              QStringLiteral("To save this video, please keep the app open and wait about 1 minute."));
    QList<RenderingOverlay::Panel> panels;
    // Records the overlay panel on each state change, skipping repeats of the last one, so the
    // list holds each stage once in order; the page is the context, so the connection goes with
    // the page.
    QObject::connect(render()->flow(), &VideoRenderFlow::stateChanged, m_page, [&] {
        if (render()->overlay() && (panels.isEmpty() || panels.last() != render()->overlay()->panel()))
            panels << render()->overlay()->panel();
    });
    QTest::mouseClick(dialog->button(SaveDialog::Confirm), Qt::LeftButton);
    // A generous limit of 180000 ms, since real FFmpeg encodes the clip.
    ASSERT_TRUE(waitUntil([&] { return render()->overlay() && render()->overlay()->panel() == RenderingOverlay::Panel::Success; },
                          180000));
    EXPECT_EQ(panels, (QList{RenderingOverlay::Panel::Preparing, RenderingOverlay::Panel::Compositing,
                             RenderingOverlay::Panel::Saving, RenderingOverlay::Panel::Success}));
    EXPECT_EQ(render()->overlay()->messageLabel()->text(), QStringLiteral("Video saved successfully"));
    EXPECT_TRUE(render()->overlay()->geometry() == m_page->rect());

    // The saved file is probed for its length, which must stay about 10 seconds, and for an audio
    // stream.
    const std::optional<Json> saved = MediaClips::probe(target);
    ASSERT_TRUE(saved);
    EXPECT_NEAR(formatDuration(*saved), 10.0, 0.1);
    EXPECT_TRUE(streamOf(*saved, "audio"));
    // Compares the second caption, "khoda hafez" at 5 to 7 seconds, against the video; values from
    // 0 up to below 3.0 are accepted as a match.
    const double parity = captionParity(target, state->captionSegments().at(1), state->style(), QSize(720, 1280), m_dir.path());
    EXPECT_GE(parity, 0.0);
    EXPECT_LT(parity, 3.0);
    const QString session = render()->flow()->compositor()->settings().workDir;
    // The frames folder of the render session must be gone after a successful save.
    EXPECT_FALSE(QFileInfo::exists(session + QStringLiteral("/frames")));

    // Close hides the overlay.
    QTest::mouseClick(render()->overlay()->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !render()->overlay(); }));
    EXPECT_FALSE(state->isRendering());
}

// Renders while the Spanish translation is shown and checks that the video carries it rather than
// the original.
TEST_F(EditorTranslationRenderTest, aRenderWhileTheTranslationShowsBurnsInTheTranslation)
{
    QTemporaryDir clips;
    const QString video = MediaClips(clips.path()).make({QStringLiteral("clip.mp4"), 360, 640, 3.0, false, 0});
    ASSERT_FALSE(video.isEmpty());
    serveProject(QStringLiteral("k"), Json::array({sentence({{"salam", 0.5, 1.5}, {"donya", 1.5, 2.5}})}));
    // No delay, so the translation applies as soon as it is chosen.
    answerTranslation(Json::array({sentence({{"hola", 0.5, 1.5}, {"mundo", 1.5, 2.5}})}), 0ms);
    openEditor(QStringLiteral("k"), video);
    VideoEditorPageState *state = m_page->state();
    ASSERT_EQ(state->playback().videoState(), EditorPlayback::VideoState::Ready);
    // Copied before translating, to be compared against the rendered video later.
    const CaptionSegment original = state->captionSegments().at(0);
    choose(QStringLiteral("es"), LanguageItem::Type::NewTranslation);
    ASSERT_TRUE(waitUntil([&] { return !translation()->modal(); }));
    ASSERT_EQ(texts(state->captionSegments()), QStringList{QStringLiteral("hola mundo")});
    state->onStylingChanged(0xFFFFFFFF, 0xFF303030, std::nullopt, 56, persianTestFamily());
    const QString target = m_dir.filePath(QStringLiteral("translated.mp4"));
    m_dialogs->answerWith(target);

    QTest::mouseClick(m_page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(render()->dialog());
    QTest::mouseClick(render()->dialog()->button(SaveDialog::Confirm), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return render()->overlay() && render()->overlay()->panel() == RenderingOverlay::Panel::Success; },
                          120000));

    const CaptionStyle &style = state->style();
    const double translated = captionParity(target, state->captionSegments().at(0), style, QSize(360, 640), m_dir.path());
    const double untranslated = captionParity(target, original, style, QSize(360, 640), m_dir.path());
    EXPECT_GE(translated, 0.0);
    EXPECT_LT(translated, 3.0);
    // The original's text must match far worse than the translation's: for a translated score of
    // 0.5 the original must score above 4.5.
    EXPECT_GT(untranslated, 3 * translated + 3.0) << "the original's text is not in the video";
}

// Deletes the page mid-render and checks that FFmpeg stops, the frames are removed and no file is
// written.
TEST_F(EditorTranslationRenderTest, closingTheEditorDuringARenderStopsFfmpegAndRemovesTheFrames)
{
    QTemporaryDir clips;
    // A 20-second clip keeps the render running long enough to interrupt.
    const QString video = MediaClips(clips.path()).make({QStringLiteral("clip.mp4"), 720, 1280, 20.0, true, 0});
    ASSERT_FALSE(video.isEmpty());
    serveProject(QStringLiteral("k"), Json::array({sentence({{"salam", 0.5, 1.5}, {"donya", 1.5, 2.5}})}));
    openEditor(QStringLiteral("k"), video);
    m_dialogs->answerWith(m_dir.filePath(QStringLiteral("never.mp4")));
    QTest::mouseClick(m_page->saveButton(), Qt::LeftButton);
    QTest::mouseClick(render()->dialog()->button(SaveDialog::Confirm), Qt::LeftButton);
    VideoRenderFlow *flow = render()->flow();
    // Waits until compositing is past about a third, so frames already exist on disk when the page
    // is deleted.
    ASSERT_TRUE(waitUntil([&] { return flow->state().compositeProgress > 0.32; }, 120000));
    const QString session = flow->compositor()->settings().workDir;
    ASSERT_TRUE(QFileInfo::exists(session + QStringLiteral("/frames")));

    // Deleting the page is the only action that stops the render here.
    delete m_page;
    ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(session + QStringLiteral("/frames")); }, 30000));
    EXPECT_TRUE(waitUntil([&] { return runningFfmpegChildren() == 0; }));
    // No call may reach the dialogs fake, and the target path must not exist.
    EXPECT_TRUE(m_dialogs->calls.empty());
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("never.mp4"))));
}

} // namespace quillet::test
