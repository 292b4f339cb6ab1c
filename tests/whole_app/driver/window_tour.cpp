// The tour of the real program: a person's way from the first start to the settings, with a
// picture of the X server's screen at every stop, saved as <screens>/real-<state>-<language>.png,
// and every readable text on it measured against what is painted behind it.
#include "window_tour.h"

#include "held_file_dialogs.h"
#include "server_keyboard.h"

#include "platform/plugin_registry.h"
#include "presentation/app/app_routes.h"
#include "presentation/app/navigator.h"
#include "presentation/app/quillet_app.h"
#include "presentation/features/splash/app_update_modal.h"
#include "presentation/features/video_editor/caption_timeline.h"
#include "presentation/features/video_editor/render/editor_render.h"
#include "presentation/features/video_editor/render/rendering_overlay.h"
#include "presentation/features/video_editor/render/save_dialog.h"
#include "presentation/features/video_editor/style/aspect_grid.h"
#include "presentation/features/video_editor/translation/translation_modal.h"
#include "presentation/features/video_editor/video_editor_page.h"
#include "presentation/features/video_editor/position_notifier.h"
#include "presentation/features/video_editor/video_editor_page_state.h"
#include "presentation/features/video_processing/video_processing_page.h"
#include "presentation/shared/entrance_animation.h"
#include "presentation/theme/keyboard_focus.h"
#include "support/controls.h"
#include "support/file_dialog_checks.h"
#include "support/stock_icons.h"
#include "support/text_contrast.h"
#include "support/text_ends.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <X11/keysym.h>

namespace quillet::test {
namespace {

const QString kPhone = QStringLiteral("09123456789");

// Counts the presses of a key that reach the application while it lives.
class KeyPresses : public QObject
{
public:
    explicit KeyPresses(Qt::Key key) : m_key(key) { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->isWindowType() && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == m_key)
            ++count;
        return false;
    }

private:
    Qt::Key m_key;
};

std::shared_ptr<platform::FileDialogs> &programFileDialogs()
{
    static std::shared_ptr<platform::FileDialogs> own;
    return own;
}

class WindowTour
{
public:
    WindowTour(AppDriver &driver, std::shared_ptr<ScriptedFileDialogs> dialogs)
        : d(driver), m_dialogs(std::move(dialogs)), m_language(qEnvironmentVariable("QUILLET_E2E_LANGUAGE")),
          m_screens(qEnvironmentVariable("QUILLET_E2E_SCREENS"))
    {
    }

    void run()
    {
        startToProjects();
        programFileDialog();
        VideoEditorPage *editor = processingToEditor();
        strayEnterKeepsTheEditor(editor);
        editorSheets(editor);
        regroupWhilePaused(editor);
        saveAndRender(editor);
        projectsAndSettings(editor);
    }

private:
    Navigator *navigator() const { return d.navigator(); }
    QString route() const { return d.route(); }
    void reachRoute(const QString &name)
    {
        d.waitUntil([&] { return route() == name; }, QStringLiteral("the route ") + name);
    }
    template<class Page>
    Page *top() const
    {
        Navigator *n = navigator();
        return n ? qobject_cast<Page *>(n->currentPage()) : nullptr;
    }

    // What the X server shows, as a person sees it; the texts on it are measured.
    void shoot(const QString &state, int settleMs = 400)
    {
        // A screen that has just opened may still be fading in, however quickly we got here.
        d.waitUntil([&] { return d.root()->window()->findChildren<EntranceAnimation *>().isEmpty(); },
                    QStringLiteral("the screen's entrance to end"));
        d.settle(settleMs);
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        const QImage image = screen.toImage();
        AppDriver::check(!image.isNull(), QStringLiteral("no picture of the screen"));
        QList<QWidget *> windows;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                windows << window;
        }
        const QList<FaintText> faint = faintTexts(image, windows, [](const QWidget *widget) {
            return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        });
        QStringList described;
        for (const FaintText &text : faint)
            described << text.describe();
        if (!described.isEmpty())
            d.fact(QStringLiteral("faint-") + state, described.join(QStringLiteral(" ; ")));
        QStringList stock;
        for (QWidget *window : windows)
            stock << stockIconsIn(window);
        if (!stock.isEmpty())
            d.fact(QStringLiteral("stock-") + state, stock.join(QStringLiteral(" ; ")));
        // The window itself: the screen is larger than the window.
        const QRect window = d.root()->window()->frameGeometry();
        const QString path = QDir(m_screens).filePath(QStringLiteral("real-%1-%2.png").arg(state, m_language));
        AppDriver::check(image.copy(window.intersected(image.rect())).save(path), QStringLiteral("cannot save ") + path);
        d.fact(QStringLiteral("shot-") + state, QStringLiteral("saved"));
    }

    void startToProjects()
    {
        // The service offers an update on this start.
        auto *update = d.waitFor<AppUpdateModal>({});
        shoot(QStringLiteral("update"));
        d.click(update->laterButton());

        reachRoute(routes::kWelcome);
        shoot(QStringLiteral("welcome"));
        d.click(d.waitFor<QPushButton>(QStringLiteral("welcomeStartButton")));
        reachRoute(routes::kLogin);

        d.typeInto(d.waitFor<QLineEdit>(QStringLiteral("mobileField")), kPhone);
        // Tab round the screen and back to the number's field, whose outline brightens.
        byKeyboard(QStringLiteral("sign-in"), focusOnNamed(QStringLiteral("mobileField")), QStringLiteral("focus-sign-in"));
        d.click(d.waitFor<QAbstractButton>(QStringLiteral("termsLine")));
        d.waitFor<QWidget>(QStringLiteral("infoSheet"));
        shoot(QStringLiteral("sign-in-terms"));
        d.click(d.waitFor<QAbstractButton>(QStringLiteral("infoSheetClose")));
        d.waitUntil([&] { return !d.find<QWidget>(QStringLiteral("infoSheet")); }, QStringLiteral("the terms closed"));
        d.click(d.find<QPushButton>(QStringLiteral("continueButton")));
        reachRoute(routes::kOtp);

        const QString code = d.ask(QStringLiteral("code ") + kPhone);
        d.waitUntil([] { return QApplication::focusWidget()
                                     && QApplication::focusWidget()->objectName() == QStringLiteral("otpBox0"); },
                    QStringLiteral("the focus in the first code box"));
        // Digit by digit, as the focus moves from box to box.
        for (int i = 0; i < code.size(); ++i) {
            if (i == 2)
                shoot(QStringLiteral("code"));
            d.type(code.mid(i, 1));
        }
        reachRoute(routes::kAiPortrait);
        d.waitFor<QWidget>(QStringLiteral("projectsEmpty"));
        shoot(QStringLiteral("projects-empty"));
    }

    // The program's own open dialog, as the program shows it under this X server (no desktop
    // offers one here, so it is the toolkit's dialog under the application's theme): the clip
    // chosen in it, then cancelled, and the keyboard back on the button that opened it. Facts:
    // "file-dialog-buttons" and "file-dialog-side", the button labels covered and the side
    // panel's entries cut (empty when none).
    void programFileDialog()
    {
        const std::shared_ptr<platform::FileDialogs> own = programFileDialogs();
        AppDriver::check(own != nullptr, QStringLiteral("the program's own file dialogs"));
        auto &registry = platform::PluginRegistry::instance();
        registry.add<platform::FileDialogs>(own);
        // Opened from the keyboard: Tab to the create button, and Enter on the X server's keyboard.
        auto *create = d.waitFor<QPushButton>(QStringLiteral("emptyCreateButton"));
        focusByTab(focusOn(create), QStringLiteral("the create button"));
        m_keyboard.press(XK_Return);
        QFileDialog *dialog = nullptr;
        d.waitUntil([&] { return (dialog = d.find<QFileDialog>({})) != nullptr; }, QStringLiteral("the file dialog"));
        registry.add<platform::FileDialogs>(std::shared_ptr<platform::FileDialogs>(m_dialogs));
        QPointer<QFileDialog> guard(dialog);
        keyboardOn(dialog, QStringLiteral("the open dialog"));
        const QFileInfo clip(qEnvironmentVariable("QUILLET_E2E_CLIP"));
        dialog->setDirectory(clip.absolutePath());
        writeName(dialog, clip.fileName());
        auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        AppDriver::check(box && box->button(QDialogButtonBox::Open) && box->button(QDialogButtonBox::Cancel),
                         QStringLiteral("the dialog's open and cancel buttons"));
        d.waitUntil([&] { return guard && box->button(QDialogButtonBox::Open)->isEnabled(); },
                    QStringLiteral("the clip chosen in the dialog"));
        shootFileDialog(QStringLiteral("file-dialog"), dialog);
        d.fact(QStringLiteral("file-dialog-buttons"), coveredButtonLabels(dialog).join(QStringLiteral(" ; ")));
        d.fact(QStringLiteral("file-dialog-side"), cutSidePanelEntries(dialog).join(QStringLiteral(" ; ")));
        m_keyboard.press(XK_Escape);
        d.waitUntil([&] { return !d.find<QFileDialog>({}); }, QStringLiteral("the file dialog closed"));
        keyboardBackOn(create, QStringLiteral("the open dialog"));
        AppDriver::check(route() == routes::kAiPortrait, QStringLiteral("still on the projects after cancelling"));
    }

    // A file dialog has opened: the X server sends keys into it, so that what a person types goes there.
    void keyboardOn(QFileDialog *dialog, const QString &which)
    {
        const QPointer<QFileDialog> guard(dialog);
        d.waitUntil([&] { return guard && m_keyboard.sendsKeysTo(guard); }, QStringLiteral("the keyboard on ") + which);
    }

    // The name written in a file dialog's name field, which has the keyboard (the dialog's own
    // selectFile leaves a focused field as it is).
    static void writeName(QFileDialog *dialog, const QString &name)
    {
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        AppDriver::check(field, QStringLiteral("the dialog's name field"));
        field->setText(name);
    }

    // A file dialog has closed over the window, which has no window manager to give it the
    // keyboard back: the X server sends keys into the window again, where control has the focus.
    void keyboardBackOn(const QWidget *control, const QString &dialog)
    {
        const QWidget *window = d.root()->window();
        d.waitUntil([&] { return m_keyboard.sendsKeysTo(window) && QApplication::focusWidget() == control; },
                    QStringLiteral("the keyboard back on %1 after %2").arg(describe(control), dialog));
    }

    // A stop with the toolkit's dialog over the window: the same picture and measures as shoot()
    // for the dialog's texts (the window's own were measured at the stop before, and the dialog
    // covers them now). The dialog's desktop icons (its tool buttons, folders and button icons
    // are the toolkit's by design) are not counted as the program's stock icons. The picture
    // spans the window and the dialog.
    void shootFileDialog(const QString &state, QFileDialog *dialog)
    {
        d.settle(400);
        const QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        AppDriver::check(!image.isNull(), QStringLiteral("no picture of the screen"));
        const QRect shown = d.root()->window()->frameGeometry() | dialog->frameGeometry();
        QStringList faint;
        for (const FaintText &text : faintTexts(image, {dialog}, [](const QWidget *widget) {
                 return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
             }))
            faint << text.describe();
        if (!faint.isEmpty())
            d.fact(QStringLiteral("faint-") + state, faint.join(QStringLiteral(" ; ")));
        // The dialog is a child of the program's window: its icons are taken out of the window's.
        QStringList stock;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window != dialog)
                stock << stockIconsIn(window);
        }
        for (const QString &own : stockIconsIn(dialog))
            stock.removeOne(own);
        if (!stock.isEmpty())
            d.fact(QStringLiteral("stock-") + state, stock.join(QStringLiteral(" ; ")));
        const QString path = QDir(m_screens).filePath(QStringLiteral("real-%1-%2.png").arg(state, m_language));
        AppDriver::check(image.copy(shown.intersected(image.rect())).save(path), QStringLiteral("cannot save ") + path);
        d.fact(QStringLiteral("shot-") + state, QStringLiteral("saved"));
    }

    VideoEditorPage *processingToEditor()
    {
        m_dialogs->answerWith(qEnvironmentVariable("QUILLET_E2E_CLIP"));
        // Enter on the X server's keyboard presses the create button, which has had the focus
        // since the dialog closed.
        m_keyboard.press(XK_Return);
        VideoProcessingPage *page = nullptr;
        d.waitUntil([&] { return (page = top<VideoProcessingPage>()) != nullptr; }, QStringLiteral("the processing screen"));
        QPointer<VideoProcessingPage> guard(page);
        d.waitUntil([&] { return guard && !guard->isPreviewLoading() && guard->uploadButton()->isEnabled(); },
                    QStringLiteral("the preview"));
        d.typeInto(page->titleField(), QStringLiteral("Trip to the sea"));
        shoot(QStringLiteral("processing-portrait"), 800);
        // Tab round the screen and back to the title, whose outline brightens as the sign-in field's does.
        byKeyboard(QStringLiteral("processing"), focusOn(page->titleField()), QStringLiteral("focus-processing-title"));
        uploadByEnterInTitle(page);
        shoot(QStringLiteral("processing-upload"), 300);

        VideoEditorPage *editor = nullptr;
        d.waitUntil([&] { return (editor = top<VideoEditorPage>()) != nullptr; }, QStringLiteral("the editor"), 120000);
        QPointer<VideoEditorPage> editorGuard(editor);
        d.waitUntil([&] { return editorGuard && !editorGuard->state()->captionSegments().isEmpty()
                                     && editorGuard->state()->playback().videoState() == EditorPlayback::VideoState::Ready; },
                    QStringLiteral("the captions and the video"), 120000);
        return editor;
    }

    // Enter on the X server's keyboard in the title, the screen's one field, starts the upload as
    // "Okay, Upload" does.
    void uploadByEnterInTitle(VideoProcessingPage *page)
    {
        AppDriver::check(QApplication::focusWidget() == page->titleField(), QStringLiteral("the keyboard in the title"));
        m_keyboard.press(XK_Return);
        d.waitFor<QWidget>(QStringLiteral("processingProgressRing"));
        d.fact(QStringLiteral("processing-enter"), QStringLiteral("uploading"));
    }

    void closeWith(const QString &button, const QString &overlay)
    {
        d.click(d.waitFor<QAbstractButton>(button));
        d.waitUntil([&] { return !d.find<QWidget>(overlay); }, overlay + QStringLiteral(" closed"));
        d.settle(300);
    }

    void editorSheets(VideoEditorPage *editor)
    {
        d.click(editor->playButton());
        d.waitUntil([&] { return editor->state()->playback().isPlaying() && editor->state()->playback().positionNotifier()->value() > 1.2; },
                    QStringLiteral("the video playing"));
        shoot(QStringLiteral("editor-playing"), 0);
        d.click(editor->playButton());
        d.waitUntil([&] { return !editor->state()->playback().isPlaying(); }, QStringLiteral("the video paused"));

        d.click(d.waitFor<QAbstractButton>(QStringLiteral("styleColorTab2")));
        shoot(QStringLiteral("style-sheet"));
        positionByKeys();
        ringsOnChosenTabAndSwatch();
        d.click(d.waitFor<QAbstractButton>(QStringLiteral("styleCustomColor")));
        d.waitFor<QWidget>(QStringLiteral("colorPicker"));
        shoot(QStringLiteral("color-picker"));
        closeWith(QStringLiteral("pickerCancel"), QStringLiteral("colorPicker"));

        d.click(d.waitFor<QAbstractButton>(QStringLiteral("wordsPerSegmentControl")));
        d.waitFor<QWidget>(QStringLiteral("wordsPerSegmentSheet"));
        shoot(QStringLiteral("words-per-segment"));
        closeWith(QStringLiteral("wordsPerSegmentClose"), QStringLiteral("wordsPerSegmentSheet"));

        CaptionTimeline *timeline = editor->timeline();
        d.click(timeline, timeline->pillRect(0).center().toPoint());
        d.waitUntil([&] { return timeline->highlightedIndex() == 0; }, QStringLiteral("the tapped caption"));
        d.settle(450);
        d.click(timeline, timeline->editButtonRect(0).center().toPoint());
        d.waitFor<QWidget>(QStringLiteral("captionEditSheet"));
        shoot(QStringLiteral("caption-edit"));
        closeWith(QStringLiteral("captionEditClose"), QStringLiteral("captionEditSheet"));

        d.click(editor->translateButton());
        auto *chooser = d.waitFor<TranslationModal>({});
        shoot(QStringLiteral("translation-chooser"));
        // By keyboard to the row's last language, which scrolls the row to its end.
        focusByTab([&] { return chooser->itemButtons().contains(QApplication::focusWidget()); },
                   QStringLiteral("the language row"));
        d.press(Qt::Key_End);
        d.waitUntil([&] { return QApplication::focusWidget() == chooser->itemButtons().last(); },
                    QStringLiteral("the last language"));
        shoot(QStringLiteral("translation-row-end"));
        closeWith(QStringLiteral("translationClose"), QStringLiteral("translationModal"));

        // The caption strip by keyboard: the highlighted card's pencil wears the ring.
        focusByTab([&] { return QApplication::focusWidget() == timeline; }, QStringLiteral("the caption strip"));
        d.press(Qt::Key_Tab);
        shoot(QStringLiteral("focus-rings-editor"));
    }

    // The caption's place by the keys on its slider, reached back from the chosen colour tab:
    // Down moves it down as the ▼ button beside it does. Fact: "position-keys", the percentage
    // before and after two presses.
    void positionByKeys()
    {
        auto *slider = d.waitFor<QWidget>(QStringLiteral("stylePositionSlider"));
        auto *shown = d.waitFor<QLabel>(QStringLiteral("stylePositionValue"));
        for (int press = 0; press < 10 && QApplication::focusWidget() != slider; ++press)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        AppDriver::check(QApplication::focusWidget() == slider, QStringLiteral("Shift+Tab never reaches the position slider"));
        const QString before = shown->text();
        m_keyboard.press(XK_Down);
        m_keyboard.press(XK_Down);
        d.waitUntil([&] { return shown->text() != before; }, QStringLiteral("the caption moved by the keys"));
        d.fact(QStringLiteral("position-keys"), before + QLatin1Char(' ') + shown->text());
        shoot(QStringLiteral("style-position-keys"));
    }

    // Tab on to the chosen colour tab, whose ring must stand out on its accent fill, and on to the
    // chosen background swatch, whose ring must stand out on its accent border whatever its
    // colour. Facts: "ring-contrast-chosen-tab" and "ring-contrast-chosen-swatch".
    void ringsOnChosenTabAndSwatch()
    {
        ringByTab(d.waitFor<QAbstractButton>(QStringLiteral("styleColorTab2")), QStringLiteral("chosen-tab"));
        const QList<QWidget *> swatches = d.waitFor<AspectGrid>(QStringLiteral("styleBackgroundPresets"))->cells();
        const auto chosen = std::find_if(swatches.begin(), swatches.end(),
                                         [](const QWidget *swatch) { return swatch->property("selected").toBool(); });
        AppDriver::check(chosen != swatches.end(), QStringLiteral("no background swatch is chosen"));
        ringByTab(*chosen, QStringLiteral("chosen-swatch"));
    }

    // Tab on to control, shot as "focus-<name>"; fact "ring-contrast-<name>", the ring's contrast
    // with the control as the X server shows both.
    void ringByTab(QWidget *control, const QString &name)
    {
        d.waitFor<QScrollArea>(QStringLiteral("styleScroll"))->ensureWidgetVisible(control); // seen bare where Tab leaves it
        d.settle(100);
        const auto seen = [control] {
            const QPoint at = control->mapToGlobal(QPoint(0, 0));
            return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), control->width(), control->height()).toImage();
        };
        const QImage bare = seen();
        focusByTab(focusOn(control), QStringLiteral("the ") + name);
        shoot(QStringLiteral("focus-") + name);
        d.fact(QStringLiteral("ring-contrast-") + name, QString::number(ringContrast(control, bare, seen()), 'f', 2));
    }

    // Presses Tab until reached holds.
    void focusByTab(const std::function<bool()> &reached, const QString &what)
    {
        for (int press = 0; press < 40 && !reached(); ++press)
            pressTab();
        AppDriver::check(reached(), QStringLiteral("Tab never reaches ") + what);
    }

    // The render, saved through the program's own save dialog, which closes with the keyboard
    // back on the render's panel.
    void saveAndRender(VideoEditorPage *editor)
    {
        auto &registry = platform::PluginRegistry::instance();
        const auto saveDialog = std::make_shared<HeldFileDialogs>(programFileDialogs());
        registry.add<platform::FileDialogs>(saveDialog);
        d.click(editor->saveButton());
        auto *render = editor->findChild<EditorRender *>();
        AppDriver::check(render, QStringLiteral("the editor renders"));
        d.waitUntil([&] { return render->dialog(); }, QStringLiteral("the save dialog"));
        shoot(QStringLiteral("save-confirmation"));
        d.click(render->dialog()->button(SaveDialog::Confirm));
        d.waitUntil([&] { return render->overlay() && render->overlay()->panel() != RenderingOverlay::Panel::Preparing; },
                    QStringLiteral("the render started"), 60000);
        // The progress panel with its animation: compositing, or saving when that went quicker.
        const RenderingOverlay::Panel stage = render->overlay()->panel();
        if (stage == RenderingOverlay::Panel::Compositing || stage == RenderingOverlay::Panel::Saving)
            shoot(QStringLiteral("rendering"), 300);
        d.waitUntil([&] { return saveDialog->asked(); }, QStringLiteral("the save dialog asked for"), 300000);
        registry.add<platform::FileDialogs>(std::shared_ptr<platform::FileDialogs>(m_dialogs));
        saveInProgramDialog(QFileInfo(qEnvironmentVariable("QUILLET_E2E_OUTPUT")).dir().filePath(
            QStringLiteral("saved-%1.mp4").arg(m_language)), [&] { saveDialog->letThrough(); },
                            render->overlay()->closeButton());
        d.waitUntil([&] { return render->overlay() && (render->overlay()->panel() == RenderingOverlay::Panel::Success
                                                       || render->overlay()->panel() == RenderingOverlay::Panel::Error); },
                    QStringLiteral("the end of the render"), 300000);
        shoot(QStringLiteral("render-success"));
        // Tab on "Video saved successfully": the ring goes to Close, never round the text.
        byKeyboard(QStringLiteral("render-success"), focusOn(render->overlay()->closeButton()),
                   QStringLiteral("focus-render-success"));
        closeOutcomeByEnter(render);
    }

    // Enter on the X server's keyboard closes the outcome panel: its Close has had the keyboard
    // since the panel opened.
    void closeOutcomeByEnter(EditorRender *render)
    {
        m_keyboard.press(XK_Return);
        d.waitUntil([&] { return !render->overlay(); }, QStringLiteral("the render overlay closed by Enter"));
    }

    // The toolkit's save dialog that open brings up, with path chosen in it and saved: once it
    // closes, the keyboard is back in the window, on after (the saved video's panel gives its
    // Close the keyboard as it opens).
    void saveInProgramDialog(const QString &path, const std::function<void()> &open, const QWidget *after)
    {
        AppDriver::check(QApplication::focusWidget(), QStringLiteral("the keyboard somewhere before the save dialog"));
        open();
        QFileDialog *dialog = d.waitFor<QFileDialog>({});
        QPointer<QFileDialog> guard(dialog);
        auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        AppDriver::check(box && box->button(QDialogButtonBox::Save), QStringLiteral("the dialog's save button"));
        keyboardOn(dialog, QStringLiteral("the save dialog"));
        writeName(dialog, path);
        d.waitUntil([&] { return guard && box->button(QDialogButtonBox::Save)->isEnabled(); }, QStringLiteral("a name to save"));
        m_keyboard.press(XK_Return);
        d.waitUntil([&] { return !d.find<QFileDialog>({}); }, QStringLiteral("the save dialog closed"));
        keyboardBackOn(after, QStringLiteral("the save dialog"));
    }

    // The main thread's wake-ups per second over ms of the program's own kind of waiting, while
    // nothing is touched.
    static double wakeUpsPerSecond(int ms)
    {
        int wakeUps = 0;
        const QMetaObject::Connection counting = QObject::connect(
            QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] { ++wakeUps; });
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(counting);
        return std::max(0, wakeUps - 1) * 1000.0 / ms; // less the wake-up that ends the wait
    }

    // A stray Enter after the mouse leaves the editor open: a click on a card's hide button,
    // then Enter on the X server's keyboard, both as the editor opened (the keyboard on the
    // editor itself) and with the keyboard put on Back before the click, where that Enter only
    // shows Back's ring. The card shows again after.
    void strayEnterKeepsTheEditor(VideoEditorPage *editor)
    {
        CaptionTimeline *timeline = editor->timeline();
        d.waitUntil([&] { return timeline->highlightedIndex() == 0; }, QStringLiteral("the first caption highlighted"));
        const auto clickVisibility = [&](bool hidden) {
            d.click(timeline, timeline->visibilityButtonRect(0).center().toPoint());
            d.waitUntil([&] { return editor->state()->isHidden(0) == hidden; }, QStringLiteral("the card's eye pressed"));
        };
        const auto strayEnter = [&](const QString &after) {
            const QString focus = describe(QApplication::focusWidget());
            KeyPresses enter(Qt::Key_Return);
            m_keyboard.press(XK_Return);
            d.waitUntil([&] { return enter.count > 0; }, QStringLiteral("Enter on the X server's keyboard"));
            d.settle(300);
            AppDriver::check(top<VideoEditorPage>() == editor,
                             QStringLiteral("Enter closed the editor after %1 (the focus on %2)").arg(after, focus));
        };
        clickVisibility(true);
        strayEnter(QStringLiteral("a click on a card's hide button"));
        focusByTab(focusOn(editor->backButton()), QStringLiteral("the back button"));
        clickVisibility(false);
        strayEnter(QStringLiteral("Tab to Back and a click on a card's show button"));
        AppDriver::check(KeyboardFocus::isRingShownOn(editor->backButton()), QStringLiteral("Enter shows the ring on Back"));
        shoot(QStringLiteral("editor-stray-enter"));
    }

    // Max words changed while paused near the clip's end: the strip shows the caption at the
    // play position, highlighted, not the cards its old offset holds.
    void regroupWhilePaused(VideoEditorPage *editor)
    {
        CaptionTimeline *timeline = editor->timeline();
        VideoEditorPageState *state = editor->state();
        const int last = int(state->captionSegments().size()) - 1;
        d.click(timeline, timeline->pillRect(last).center().toPoint());
        d.waitUntil([&] { return timeline->highlightedIndex() == last && !state->playback().isPlaying(); },
                    QStringLiteral("the last caption, paused"));
        d.click(d.waitFor<QAbstractButton>(QStringLiteral("wordsPerSegmentControl")));
        d.click(d.waitFor<QAbstractButton>(QStringLiteral("wordsPerSegmentValue1")));
        closeWith(QStringLiteral("wordsPerSegmentClose"), QStringLiteral("wordsPerSegmentSheet"));
        AppDriver::check(state->wordsPerSegment() == 1 && state->captionSegments().size() > last + 1,
                         QStringLiteral("one word a caption"));
        const auto playPositionInView = [&] {
            const std::optional<int> highlighted = timeline->highlightedIndex();
            return highlighted && *highlighted > last && QRectF(timeline->rect()).contains(timeline->pillRect(*highlighted));
        };
        d.waitUntil(playPositionInView, QStringLiteral("the strip at the play position after regrouping"), 5000);
        shoot(QStringLiteral("editor-regrouped"));
    }

    void projectsAndSettings(VideoEditorPage *editor)
    {
        d.click(editor->backButton());
        reachRoute(routes::kAiPortrait);
        // After a render, at rest: nothing on the projects page moves, so the program sleeps.
        shoot(QStringLiteral("projects-after-render"), 1500);
        d.fact(QStringLiteral("rest-wake-ups"), QString::number(wakeUpsPerSecond(3000), 'f', 1));
        d.click(d.waitFor<QAbstractButton>(QStringLiteral("deleteProjectButton")));
        d.waitFor<QWidget>(QStringLiteral("deleteMediaDialog"));
        shoot(QStringLiteral("projects-delete"));
        closeWith(QStringLiteral("deleteCancelButton"), QStringLiteral("deleteMediaDialog"));

        d.click(d.waitFor<QWidget>(QStringLiteral("sidebarSettingsItem")));
        auto *chevron = d.waitFor<QWidget>(QStringLiteral("menuLogout"))->findChild<QWidget *>(QStringLiteral("menuChevron"));
        shoot(QStringLiteral("settings"));
        // Which way the menu's chevron points, as the X server shows it.
        AppDriver::check(chevron, QStringLiteral("the menu's chevron"));
        const QImage seen = QGuiApplication::primaryScreen()
                                ->grabWindow(0, chevron->mapToGlobal(QPoint(0, 0)).x(), chevron->mapToGlobal(QPoint(0, 0)).y(),
                                             chevron->width(), chevron->height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
        d.fact(QStringLiteral("chevron-tip"), QString::fromLatin1(toString(chevronTip(seen))));
        // Tab round the settings and to "I need help", whose ring keeps clear of its icon and letters.
        byKeyboard(QStringLiteral("settings"), focusOnNamed(QStringLiteral("helpButton")), QStringLiteral("focus-settings-help"));
        d.click(d.waitFor<QAbstractButton>(QStringLiteral("helpButton")));
        d.waitFor<QWidget>(QStringLiteral("telegramHelpDialog"));
        shoot(QStringLiteral("settings-help"));
        closeWith(QStringLiteral("helpClose"), QStringLiteral("telegramHelpDialog"));
        // The settings offer the privacy policy's sheet in English only.
        if (m_language == QStringLiteral("en")) {
            d.click(d.waitFor<QAbstractButton>(QStringLiteral("menuPrivacyPolicy")));
            d.waitFor<QWidget>(QStringLiteral("infoSheet"));
            shoot(QStringLiteral("info-sheet"));
            closeWith(QStringLiteral("infoSheetClose"), QStringLiteral("infoSheet"));
        }
        d.click(d.waitFor<QAbstractButton>(QStringLiteral("menuLogout")));
        d.waitFor<QWidget>(QStringLiteral("logoutDialog"));
        shoot(QStringLiteral("settings-logout"));
        // The keyboard's way out: Tab to "Cancel", whose ring shows, and Enter presses it.
        focusByTab([] { return QApplication::focusWidget()
                               && QApplication::focusWidget()->objectName() == QStringLiteral("logoutCancel"); },
                   QStringLiteral("the cancel button"));
        shoot(QStringLiteral("focus-rings"));
        d.press(Qt::Key_Return);
        d.waitUntil([&] { return !d.find<QWidget>(QStringLiteral("logoutDialog")); }, QStringLiteral("the dialog closed by Enter"));
    }

    // ---- The keyboard's stops: Tab stops on controls only, and each shows that it has the focus ----

    static QString describe(const QWidget *widget)
    {
        return widget ? QStringLiteral("%1:%2").arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
                      : QStringLiteral("nothing");
    }

    void pressTab()
    {
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : d.root()->window(), Qt::Key_Tab);
    }

    // Tab once round the screen from where the focus is: "tab-stops-<screen>" says how many
    // stops it made, and "no-control-<screen>" names those that are no control.
    void walkTabStops(const QString &screen)
    {
        QList<QWidget *> reached;
        QStringList wrong;
        for (int press = 0; press < 60; ++press) {
            pressTab();
            QWidget *focus = QApplication::focusWidget();
            if (reached.contains(focus))
                break;
            reached << focus;
            if (!isControl(focus))
                wrong << describe(focus);
        }
        d.fact(QStringLiteral("tab-stops-") + screen, QString::number(reached.size()));
        if (!wrong.isEmpty())
            d.fact(QStringLiteral("no-control-") + screen, wrong.join(QStringLiteral(" ; ")));
    }

    // Tab once round the screen, then on to the control that has the focus when focused says
    // so, and a picture of it as shot.
    void byKeyboard(const QString &screen, const std::function<bool()> &focused, const QString &shot)
    {
        walkTabStops(screen);
        focusByTab(focused, QStringLiteral("the control of ") + shot);
        shoot(shot);
    }
    static std::function<bool()> focusOn(const QWidget *control)
    {
        return [control] { return QApplication::focusWidget() == control; };
    }
    static std::function<bool()> focusOnNamed(const QString &name)
    {
        return [name] { return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == name; };
    }

    AppDriver &d;
    ServerKeyboard m_keyboard;
    std::shared_ptr<ScriptedFileDialogs> m_dialogs;
    QString m_language;
    QString m_screens;
};

} // namespace

void keepProgramFileDialogs(std::shared_ptr<platform::FileDialogs> own)
{
    programFileDialogs() = std::move(own);
}

void runWindowTour(AppDriver &driver, std::shared_ptr<ScriptedFileDialogs> dialogs)
{
    WindowTour(driver, std::move(dialogs)).run();
}

} // namespace quillet::test
