// The runs of the whole program that the end-to-end test asks for, chosen by QUILLET_E2E_RUN.
#include "app_driver.h"
#include "window_tour.h"

#include "platform/plugin_registry.h"
#include "presentation/app/app_routes.h"
#include "presentation/app/navigator.h"
#include "presentation/app/quillet_app.h"
#include "presentation/features/home/home_page.h"
#include "presentation/features/home/project_card.h"
#include "presentation/features/video_editor/caption_timeline.h"
#include "presentation/features/video_editor/render/editor_render.h"
#include "presentation/features/video_editor/render/rendering_overlay.h"
#include "presentation/features/video_editor/render/save_dialog.h"
#include "presentation/features/video_editor/sheets/caption_edit_bottom_sheet.h"
#include "presentation/features/video_editor/style/aspect_grid.h"
#include "presentation/features/video_editor/translation/translation_modal.h"
#include "presentation/features/video_editor/video_editor_page.h"
#include "presentation/features/video_processing/video_processing_page.h"
#include "support/scripted_file_dialogs.h"
#include "video_editor/render_flow_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

namespace quillet::test {
namespace {

// Typed as the phone number on the login screen and sent back in the question for the code, so the
// test knows which number the code belongs to.
const QString kPhone = QStringLiteral("09123456789");
const QString kTitle = QStringLiteral("Trip to the sea");
// Replaces the first word of the first caption. The check after applying expects that caption to
// begin with this word followed by a space.
const QString kEditedWord = QStringLiteral("Howdy");
// An opaque black box with yellow words: the saved frame can be compared with the painter's image.
constexpr int kTextPreset = 3;       // 0xFFFFEB3B
constexpr int kBackgroundPreset = 3; // 0xFF000000
// The style must hold these values after the two preset cells are clicked; editCaptions waits for
// both.
constexpr QRgb kTextColor = 0xFFFFEB3B;
constexpr QRgb kBackgroundColor = 0xFF000000;

// Joins caption texts with " | " so a whole caption list fits in one fact value and two lists can
// be compared as strings. An empty list gives an empty string.
QString joined(const QList<CaptionSegment> &segments)
{
    QStringList texts;
    for (const CaptionSegment &segment : segments)
        texts << segment.text();
    return texts.join(QStringLiteral(" | "));
}

// Holds the scripted runs. Each run is a straight sequence of driver actions and waits, and any
// failed wait or check throws out of it to run().
class Scenarios
{
public:
    Scenarios(AppDriver &driver, std::shared_ptr<ScriptedFileDialogs> dialogs)
        : d(driver), m_dialogs(std::move(dialogs))
    {
    }

    void firstRun();
    void againRun();
    void offlineRun();

private:
    Navigator *navigator() const { return d.navigator(); }
    QString route() const { return d.route(); }
    // Returns the navigator's current page when it is of type Page. It returns null otherwise,
    // including while there is no navigator yet.
    template<class Page>
    Page *top() const
    {
        Navigator *n = navigator();
        return n ? qobject_cast<Page *>(n->currentPage()) : nullptr;
    }
    // An empty name matches any object name, so this returns the first visible HomePage.
    HomePage *home() const { return d.find<HomePage>({}); }
    QList<ProjectCard *> cards() const
    {
        HomePage *page = home();
        return page ? page->findChildren<ProjectCard *>() : QList<ProjectCard *>();
    }

    // Compares against the navigator's current route name, which is empty while no navigator
    // exists.
    void reachRoute(const QString &name, int limitMs = 60000)
    {
        d.waitUntil([&] { return route() == name; }, QStringLiteral("the route ") + name, limitMs);
    }
    void signIn();
    VideoProcessingPage *createProject(const QString &createButton);
    VideoEditorPage *editorWithCaptions();
    void editCaptions(VideoEditorPage *editor);
    void translateAndBack(VideoEditorPage *editor);
    void saveAndRender(VideoEditorPage *editor);
    void backToOneCard(VideoEditorPage *editor);
    void chooseLanguage(VideoEditorPage *editor, LanguageItem::Type type, const QString &code);
    void tapCard(CaptionTimeline *timeline, int index);

    AppDriver &d;
    std::shared_ptr<ScriptedFileDialogs> m_dialogs;
};

// Walks from the splash through the welcome, phone and code screens. Each step is marked only
// after the next route is reached, so its time includes that screen's transition.
void Scenarios::signIn()
{
    reachRoute(routes::kWelcome);
    d.step(QStringLiteral("splash"));
    d.click(d.waitFor<QPushButton>(QStringLiteral("welcomeStartButton")));
    reachRoute(routes::kLogin);
    d.step(QStringLiteral("welcome"));

    d.typeInto(d.waitFor<QLineEdit>(QStringLiteral("mobileField")), kPhone);
    d.click(d.find<QPushButton>(QStringLiteral("continueButton")));
    reachRoute(routes::kOtp);
    d.step(QStringLiteral("phone-sign-in"));

    // The code comes from the test as a reply to "ask code <phone>". The run waits, with events
    // flowing, until that line arrives.
    const QString code = d.ask(QStringLiteral("code ") + kPhone);
    // The focus must be in the first box before typing, because type sends its keys to whatever
    // widget has the focus.
    d.waitUntil([] { return QApplication::focusWidget()
                                 && QApplication::focusWidget()->objectName() == QStringLiteral("otpBox0"); },
                QStringLiteral("the focus in the first code box"));
    d.type(code); // the focus moves from box to box as a person types
    reachRoute(routes::kAiPortrait);
    d.step(QStringLiteral("code"));
}

VideoProcessingPage *Scenarios::createProject(const QString &createButton)
{
    // The scripted dialog answers the next open request with the clip path from QUILLET_E2E_CLIP,
    // so clicking create picks that file.
    m_dialogs->answerWith(qEnvironmentVariable("QUILLET_E2E_CLIP"));
    d.click(d.waitFor<QPushButton>(createButton));
    VideoProcessingPage *page = nullptr;
    d.waitUntil([&] { return (page = top<VideoProcessingPage>()) != nullptr; }, QStringLiteral("the processing screen"));
    // If the page is closed during the wait, the guard turns null and the wait times out instead
    // of touching a deleted page.
    QPointer<VideoProcessingPage> guard(page);
    d.waitUntil([&] { return guard && !guard->isPreviewLoading() && guard->uploadButton()->isEnabled(); },
                QStringLiteral("the preview"));
    // Exactly one dialog call means that creating the project asked for a file once.
    AppDriver::check(m_dialogs->calls.size() == 1, QStringLiteral("one open dialog"));
    d.typeInto(page->titleField(), kTitle);
    d.step(QStringLiteral("create-and-pick"));
    return page;
}

VideoEditorPage *Scenarios::editorWithCaptions()
{
    VideoEditorPage *editor = nullptr;
    // The editor and its captions each get up to two minutes, longer than the default limit.
    d.waitUntil([&] { return (editor = top<VideoEditorPage>()) != nullptr; }, QStringLiteral("the editor"), 120000);
    QPointer<VideoEditorPage> guard(editor);
    d.waitUntil([&] { return guard && !guard->state()->captionSegments().isEmpty()
                                 && guard->state()->playback().videoState() == EditorPlayback::VideoState::Ready; },
                QStringLiteral("the captions and the video"), 120000);
    return editor;
}

void Scenarios::tapCard(CaptionTimeline *timeline, int index)
{
    // pillRect is in the timeline's coordinates and may be fractional, so its centre is rounded to
    // a point before the click.
    d.click(timeline, timeline->pillRect(index).center().toPoint());
    d.waitUntil([&] { return timeline->highlightedIndex() == index; }, QStringLiteral("the tapped caption"));
    d.settle(450); // the strip scrolls the card into place
}

void Scenarios::editCaptions(VideoEditorPage *editor)
{
    VideoEditorPageState *state = editor->state();
    CaptionTimeline *timeline = editor->timeline();
    AppDriver::check(state->captionSegments().size() >= 3, QStringLiteral("at least three captions"));

    tapCard(timeline, 0);
    // The first card is tapped and highlighted before its edit button is clicked.
    d.click(timeline, timeline->editButtonRect(0).center().toPoint());
    auto *sheet = d.waitFor<CaptionEditBottomSheet>(QStringLiteral("captionEditSheet"));
    d.typeInto(sheet->wordFields().at(0), kEditedWord);
    d.click(d.find<QPushButton>(QStringLiteral("captionEditApply")));
    d.waitUntil([&] { return state->captionSegments().at(0).text().startsWith(kEditedWord + QLatin1Char(' ')); },
                QStringLiteral("the edited caption"));

    tapCard(timeline, 1);
    d.click(timeline, timeline->visibilityButtonRect(1).center().toPoint());
    d.waitUntil([&] { return state->isHidden(1); }, QStringLiteral("the second caption hidden"));

    // Each colour tab shows its own preset grid, and find returns only visible widgets. That is
    // why the tab is clicked before its grid is looked up.
    d.click(d.find<QAbstractButton>(QStringLiteral("styleColorTab0")));
    d.click(d.find<AspectGrid>(QStringLiteral("styleTextPresets"))->cells().at(kTextPreset));
    d.click(d.find<QAbstractButton>(QStringLiteral("styleColorTab2")));
    d.click(d.find<AspectGrid>(QStringLiteral("styleBackgroundPresets"))->cells().at(kBackgroundPreset));
    d.waitUntil([&] { return state->style().textColor == kTextColor && state->style().backgroundColor == kBackgroundColor; },
                QStringLiteral("the chosen colours"));
    // Reports the first caption after editing; the again run reports the same fact name after a
    // restart.
    d.fact(QStringLiteral("edited"), state->captionSegments().at(0).text());
    d.step(QStringLiteral("edit-hide-style"));
}

// Clicks the first item of the given type whose code matches, or the first of that type when code
// is empty. It then confirms with the action button; when nothing matches, it throws.
void Scenarios::chooseLanguage(VideoEditorPage *editor, LanguageItem::Type type, const QString &code)
{
    d.click(editor->translateButton());
    auto *modal = d.waitFor<TranslationModal>({});
    const QList<LanguageItem> items = modal->items();
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).type == type && (code.isEmpty() || items.at(i).code == code)) {
            d.click(modal->itemButtons().at(i));
            d.click(modal->actionButton());
            return;
        }
    }
    throw DriverFailure("no such language in the chooser");
}

void Scenarios::translateAndBack(VideoEditorPage *editor)
{
    VideoEditorPageState *state = editor->state();
    const QString original = joined(state->captionSegments());
    chooseLanguage(editor, LanguageItem::Type::NewTranslation, QStringLiteral("en"));
    // The translation counts as done once the original is no longer shown, nothing is still
    // translating and the modal has closed.
    d.waitUntil([&] { return !state->showingOriginal() && !state->isTranslating() && !d.find<TranslationModal>({}); },
                QStringLiteral("the translation"));
    d.fact(QStringLiteral("translated"), joined(state->captionSegments()));
    d.step(QStringLiteral("translate"));

    chooseLanguage(editor, LanguageItem::Type::Original, {});
    d.waitUntil([&] { return state->showingOriginal() && !d.find<TranslationModal>({}); },
                QStringLiteral("the original again"));
    // Switching back must restore exactly the caption text from before the translation.
    AppDriver::check(joined(state->captionSegments()) == original, QStringLiteral("the original captions unchanged"));
    d.step(QStringLiteral("back-to-original"));
}

void Scenarios::saveAndRender(VideoEditorPage *editor)
{
    const QString target = qEnvironmentVariable("QUILLET_E2E_OUTPUT");
    // The save dialog is answered with QUILLET_E2E_OUTPUT, the same file whose frame is compared
    // after rendering.
    m_dialogs->answerWith(target);
    d.click(editor->saveButton());
    // A missing renderer ends the run here instead of being dereferenced in the waits below.
    auto *render = editor->findChild<EditorRender *>();
    AppDriver::check(render, QStringLiteral("the editor renders"));
    d.waitUntil([&] { return render->dialog(); }, QStringLiteral("the save dialog"));
    d.click(render->dialog()->button(SaveDialog::Confirm));
    const auto ended = [&] {
        return render->overlay() && (render->overlay()->panel() == RenderingOverlay::Panel::Success
                                     || render->overlay()->panel() == RenderingOverlay::Panel::Error);
    };
    // Either end panel stops the wait, which has a limit of 400 seconds. The check after it tells
    // success from error and carries the error text.
    d.waitUntil(ended, QStringLiteral("the end of the render"), 400000);
    AppDriver::check(render->overlay()->panel() == RenderingOverlay::Panel::Success,
                     QStringLiteral("the render failed: ") + render->overlay()->messageLabel()->text());
    d.step(QStringLiteral("save-and-render"));

    // The first caption as the painter draws it against the saved frame at its middle.
    VideoEditorPageState *state = editor->state();
    // The frame size for the comparison is the playback controller's size, rounded to whole
    // pixels.
    const QSize frame = state->playback().controller()->size().toSize();
    const double parity = captionParity(target, state->captionSegments().at(0), state->style(), frame,
                                        QFileInfo(target).absolutePath());
    // The parity score is sent out as a fact; this run does not judge it.
    d.fact(QStringLiteral("parity"), QString::number(parity));
    d.click(render->overlay()->closeButton());
    d.waitUntil([&] { return !render->overlay(); }, QStringLiteral("the render overlay closed"));
}

void Scenarios::backToOneCard(VideoEditorPage *editor)
{
    d.click(editor->backButton());
    reachRoute(routes::kAiPortrait);
    ProjectCard *card = nullptr;
    // Each poll rebuilds the card list and accepts only a single card that is visible, has its
    // picture loaded and shows preview text; otherwise card stays null.
    d.waitUntil([&] {
        const QList<ProjectCard *> all = cards();
        card = all.size() == 1 ? all.first() : nullptr;
        return card && card->isVisible() && card->thumbnail()->state() == ThumbnailView::State::Picture
               && !card->previewText().isEmpty();
    }, QStringLiteral("one card with its thumbnail and preview"));
    d.fact(QStringLiteral("card-title"), card->values().title);
    d.fact(QStringLiteral("card-info"), card->values().infoLine);
    d.fact(QStringLiteral("card-preview"), card->previewText());
    d.fact(QStringLiteral("card-thumbnail"), QStringLiteral("picture")); // waited for above
    d.step(QStringLiteral("projects-with-one-card"));
}

void Scenarios::firstRun()
{
    signIn();
    d.waitFor<QWidget>(QStringLiteral("projectsEmpty"));
    d.step(QStringLiteral("projects-empty"));

    VideoProcessingPage *processing = createProject(QStringLiteral("emptyCreateButton"));
    QList<double> progress;
    // Records each progress value while processing is under way, skipping a value equal to the
    // previous one. The connection's context is the page, so it goes away with the page.
    QObject::connect(processing, &VideoProcessingPage::stateChanged, processing, [&progress, processing] {
        if (processing->isProcessing() && (progress.isEmpty() || progress.last() != processing->progress()))
            progress << processing->progress();
    });
    d.click(processing->uploadButton());
    d.waitUntil([&] { return d.find<QWidget>(QStringLiteral("processingProgressRing")); },
                QStringLiteral("the upload progress"));
    VideoEditorPage *editor = editorWithCaptions();
    QStringList shown;
    // Each value is printed with three decimals, for example 0.5 as 0.500, and the values are
    // separated by spaces.
    for (double p : progress)
        shown << QString::number(p, 'f', 3);
    d.fact(QStringLiteral("progress"), shown.join(QLatin1Char(' ')));
    d.fact(QStringLiteral("captions"), joined(editor->state()->captionSegments()));
    d.step(QStringLiteral("upload-to-editor"));

    editCaptions(editor);
    translateAndBack(editor);
    saveAndRender(editor);
    backToOneCard(editor);
}

void Scenarios::againRun()
{
    // Signed in still: the splash leads to the projects, never to the welcome screen.
    d.waitUntil([&] { return route() == routes::kAiPortrait || route() == routes::kWelcome; },
                QStringLiteral("the splash screen's decision"));
    // Because the wait also accepts the welcome route, a signed-out start fails here with a clear
    // message instead of timing out.
    AppDriver::check(route() == routes::kAiPortrait, QStringLiteral("signed out after a restart"));
    d.step(QStringLiteral("splash-to-projects"));
    ProjectCard *card = nullptr;
    d.waitUntil([&] {
        const QList<ProjectCard *> all = cards();
        // Accepts a card only when it is the only one and it is visible.
        card = all.size() == 1 && all.first()->isVisible() ? all.first() : nullptr;
        return card != nullptr;
    }, QStringLiteral("the project's card"));
    d.fact(QStringLiteral("card-title"), card->values().title);
    d.click(card);
    VideoEditorPage *editor = editorWithCaptions();
    VideoEditorPageState *state = editor->state();
    d.fact(QStringLiteral("edited"), state->captionSegments().at(0).text());
    QStringList hidden;
    // The hidden indices form a space-separated list, for example 1 when only the second caption
    // is hidden.
    for (int index : state->hiddenSegmentIndices())
        hidden << QString::number(index);
    d.fact(QStringLiteral("hidden"), hidden.join(QLatin1Char(' ')));
    // Each colour is printed as eight hexadecimal digits padded with zeros, text colour first.
    d.fact(QStringLiteral("colours"), QStringLiteral("%1 %2").arg(state->style().textColor, 8, 16, QLatin1Char('0'))
                                          .arg(state->style().backgroundColor, 8, 16, QLatin1Char('0')));
    d.step(QStringLiteral("editor-restored"));
}

void Scenarios::offlineRun()
{
    reachRoute(routes::kAiPortrait);
    d.waitUntil([&] { return cards().size() == 1; }, QStringLiteral("the project's card"));
    d.step(QStringLiteral("splash-to-projects"));
    VideoProcessingPage *processing = createProject(QStringLiteral("toolbarCreateButton"));
    // The run blocks until the test replies to stop-service, so whatever the test does first
    // happens before the upload click.
    d.ask(QStringLiteral("stop-service"));
    d.click(processing->uploadButton());
    // Waits until an error message is set and processing has stopped.
    d.waitUntil([&] { return processing->errorMessage() && !processing->isProcessing(); },
                QStringLiteral("the failed upload"));
    auto *message = d.find<QLabel>(QStringLiteral("processingErrorText"));
    AppDriver::check(message, QStringLiteral("the error shown"));
    d.fact(QStringLiteral("offline-message"), message->text());
    d.fact(QStringLiteral("title-kept"), processing->titleField()->text());
    // value_or gives an empty path when no copy was kept, and QFileInfo::exists on an empty path
    // is false, so the fact reads no.
    d.fact(QStringLiteral("copy-kept"), QFileInfo::exists(processing->persistedVideoPath().value_or(QString()))
                                            ? QStringLiteral("yes") : QStringLiteral("no"));
    d.fact(QStringLiteral("upload-enabled"), processing->uploadButton()->isEnabled() ? QStringLiteral("yes") : QStringLiteral("no"));
    d.step(QStringLiteral("upload-offline"));
    d.click(processing->closeButton());
    reachRoute(routes::kAiPortrait);
    // The card list is rebuilt on each call, so both conditions are checked against the current
    // card.
    d.waitUntil([&] { return cards().size() == 1 && cards().first()->isVisible(); }, QStringLiteral("the one card still there"));
    d.step(QStringLiteral("back-to-projects"));
}

// Runs the scenario named by QUILLET_E2E_RUN inside the event loop. Any exception becomes a fail
// fact and exit status 3. On success the run reports done and closes the window.
void run(AppDriver *driver, std::shared_ptr<ScriptedFileDialogs> dialogs)
{
    Scenarios scenarios(*driver, dialogs);
    const QString which = qEnvironmentVariable("QUILLET_E2E_RUN");
    int status = 0;
    try {
        if (which == QStringLiteral("first"))
            scenarios.firstRun();
        else if (which == QStringLiteral("again"))
            scenarios.againRun();
        else if (which == QStringLiteral("offline"))
            scenarios.offlineRun();
        else if (which == QStringLiteral("tour"))
            runWindowTour(*driver, dialogs);
        else
            throw DriverFailure("unknown run");
        // Reached only when the scenario returns without throwing.
        driver->fact(QStringLiteral("done"), which);
    } catch (const std::exception &failure) {
        driver->fact(QStringLiteral("fail"), QString::fromUtf8(failure.what()));
        status = 3;
    }
    if (status != 0) {
        // Ends the event loop with status 3 and leaves the window open.
        QApplication::exit(status);
        return;
    }
    // Done as a person is done: the tooltip under the pointer goes, then the window is closed.
    QToolTip::hideText();
    // Gives the tooltip time to disappear before the window is closed.
    driver->settle(300);
    if (QWidget *root = driver->root())
        root->window()->close();
}

} // namespace
} // namespace quillet::test

// Entry point with C linkage, so it can be found by its plain name. It replaces the registered
// file dialogs with scripted ones before the driver starts, so every file dialog the program asks
// for is answered by the script.
extern "C" Q_DECL_EXPORT void quillet_dev_driver_start(QWidget *root)
{
    using namespace quillet;
    // The one stand-in for a person: the file dialogs answer from the driver's script.
    auto dialogs = std::make_shared<test::ScriptedFileDialogs>();
    // Receives the file dialogs that are registered at this moment, before the registry entry is
    // replaced by the scripted ones.
    test::keepProgramFileDialogs(platform::PluginRegistry::instance().get<platform::FileDialogs>());
    platform::PluginRegistry::instance().add<platform::FileDialogs>(dialogs);
    // Parented to the application object, so the driver lives as long as the application.
    auto *driver = new test::AppDriver(root, qApp);
    driver->fact(QStringLiteral("driver"), QStringLiteral("started"));
    // Driven once the program's event loop runs; each wait inside keeps its events flowing.
    QTimer::singleShot(0, driver, [driver, dialogs] { test::run(driver, dialogs); });
}
