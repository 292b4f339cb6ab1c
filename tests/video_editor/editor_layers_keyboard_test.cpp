// Every layer the editor opens over itself keeps the keyboard while it is open and gives the
// focus back when it closes: a real editor on a real store, driven by keys.
#include "editor_fixture.h"

#include "l10n/app_localizations.h"
#include "presentation/features/video_editor/editor_sheets.h"
#include "presentation/features/video_editor/render/editor_render.h"
#include "presentation/features/video_editor/render/rendering_overlay.h"
#include "presentation/features/video_editor/render/save_dialog.h"
#include "presentation/features/video_editor/sheets/caption_edit_bottom_sheet.h"
#include "presentation/features/video_editor/sheets/words_per_segment_bottom_sheet.h"
#include "presentation/features/video_editor/sheets/words_per_segment_control.h"
#include "presentation/features/video_editor/style/color_picker_sheet.h"
#include "presentation/features/video_editor/translation/editor_translation.h"
#include "presentation/features/video_editor/translation/translation_modal.h"
#include "presentation/features/video_editor/video_editor_page.h"
#include "presentation/shared/in_window_dialog.h"
#include "presentation/shared/language_direction.h"
#include "presentation/shared/modal_sheet.h"
#include "presentation/theme/app_theme.h"
#include "support/await_task.h"
#include "support/layer_keyboard.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

namespace quillet::test {
namespace {

// Opens each kind of layer over a live editor in a fresh frame, then checks that the keyboard
// stays in it and the focus returns to Back.
class EditorLayersKeyboardTest : public EditorTest
{
protected:
    // The frame, with the editor it owns, goes first, because the editor holds repositories built
    // on the fixture's client and database.
    void TearDown() override
    {
        m_frame.reset();
        EditorTest::TearDown();
    }

    // An editor with three captions in an application frame, its back button focused.
    VideoEditorPage *openEditor(const QString &language)
    {
        // Each call makes a new frame, replacing any earlier one, so every layer starts on an
        // editor of its own.
        m_frame = std::make_unique<QWidget>();
        // Language and layout direction are set on the frame before the page is made, so the page
        // is built under them; the test runs once per language.
        AppLocalizations::setFrameLanguage(m_frame.get(), language);
        m_frame->setLayoutDirection(LanguageDirection::of(language));
        AppTheme::applyDark(m_frame.get());
        m_frame->resize(1280, 800);
        // The frame parents the page, so resetting m_frame also deletes the editor.
        auto *page = new VideoEditorPage(keyed(QStringLiteral("k")), services(), m_frame.get());
        page->setGeometry(m_frame->rect());
        m_frame->show();
        // Key presses reach the focus widget only once the frame is the active window.
        QApplication::setActiveWindow(m_frame.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
        // The inspector's sections come one per turn of the event loop.
        EXPECT_TRUE(QTest::qWaitFor([page] { return page->findChild<EditorSheets *>()->isComplete(); }, kPatienceMs));
        // Captions must be loaded before a layer opens, since the caption edit sheet opens on
        // index 1.
        awaitTask(page->state()->initializeCaptions());
        // Back is the widget each layer must hand the focus back to when it closes.
        page->backButton()->setFocus();
        return page;
    }

    // The first descendant of the frame of type T; a missing one records a failure and yields
    // null.
    template <class T>
    T *shown() const
    {
        T *widget = m_frame->findChild<T *>();
        EXPECT_NE(widget, nullptr);
        return widget;
    }

    std::unique_ptr<QWidget> m_frame;
};

// A rendering overlay over the editor in the state that set makes of a render under way.
std::function<QWidget *(VideoEditorPage *)> renderingOverlay(std::function<void(RenderState &)> set)
{
    // A factory for the layers table: the overlay is a child of the page, marked as rendering,
    // adjusted by set, and raised above the editor.
    return [set](VideoEditorPage *page) -> QWidget * {
        auto *overlay = new RenderingOverlay(page);
        RenderState state;
        state.isRendering = true;
        set(state);
        overlay->setState(state);
        overlay->show();
        overlay->raise();
        return overlay;
    };
}

} // namespace

// Runs every layer in both languages, each on a freshly opened editor.
TEST_F(EditorLayersKeyboardTest, EveryLayerHoldsTheKeyboardAndGivesTheFocusBack)
{
    answerStatus(QStringLiteral("k"), Json{{"generatedCaption", words({{"a", 0, 1}, {"b", 1, 2}, {"c", 2, 3}, {"d", 3, 4},
                                                                        {"e", 4, 5}, {"f", 5, 6}, {"g", 6, 7}})}});
    struct Layer
    {
        const char *name;
        std::function<QWidget *(VideoEditorPage *)> open;
        bool escapeCloses;
        std::function<void(QWidget *)> close; // for a layer that Escape leaves open
    };
    // escapeCloses tells whether Escape should close the layer; when it should not, close ends the
    // layer by other means.
    const Layer layers[] = {
        {"save dialog",
         [](VideoEditorPage *page) -> QWidget * {
             QTest::mouseClick(page->saveButton(), Qt::LeftButton);
             // The layer checked is the dialog the render controller holds after the save button
             // is clicked.
             return page->findChild<EditorRender *>()->dialog();
         },
         false,
         [](QWidget *layer) { static_cast<SaveDialog *>(layer)->button(SaveDialog::Cancel)->click(); }},
        // Placed and shown as the editor does while it renders, and as it ends: Tab stops on
        // "Close" alone past "Video saved successfully", and on a failure's long output too,
        // which scrolls by the keys then.
        {"rendering overlay", renderingOverlay([](RenderState &s) { s.isCompositing = true; }), false,
         [](QWidget *layer) { layer->deleteLater(); }},
        {"rendering overlay, saved",
         renderingOverlay([](RenderState &s) {
             s.renderSuccessMessage = lookupAppLocalizations(QStringLiteral("en")).videoSavedSuccessfully();
         }),
         false, [](QWidget *layer) { layer->deleteLater(); }},
        {"rendering overlay, failed at length",
         renderingOverlay([](RenderState &s) {
             // Two hundred lines of output make the error long enough that the overlay must
             // scroll.
             s.renderError = QStringLiteral("Error rendering video:\n")
                             + QStringLiteral("frame= 1 fps=0.0 q=0.0 size= 0kB time=00:00:00.00\n").repeated(200);
         }),
         false, [](QWidget *layer) { layer->deleteLater(); }},
        {"colour picker",
         [this](VideoEditorPage *) -> QWidget * {
             // The colour picker opens from the custom colour button, found by its object name.
             m_frame->findChild<QAbstractButton *>(QStringLiteral("styleCustomColor"))->click();
             return shown<InWindowDialog>();
         },
         true, {}},
        {"caption edit sheet",
         [this](VideoEditorPage *page) -> QWidget * {
             page->openCaptionEditSheet(1);
             // The layer checked is the modal that wraps the sheet's content, not the content
             // itself.
             return ModalSheet::of(shown<CaptionEditBottomSheet>());
         },
         true, {}},
        {"words-per-segment sheet",
         [this](VideoEditorPage *page) -> QWidget * {
             page->findChild<EditorSheets *>()->wordsPerSegmentControl()->click();
             return ModalSheet::of(shown<WordsPerSegmentBottomSheet>());
         },
         true, {}},
        {"translation chooser",
         [](VideoEditorPage *page) -> QWidget * {
             QTest::mouseClick(page->translateButton(), Qt::LeftButton);
             return page->findChild<EditorTranslation *>()->modal();
         },
         true, {}},
    };
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("en")}) {
        for (const Layer &layer : layers) {
            SCOPED_TRACE(std::string(layer.name) + " " + language.toStdString());
            VideoEditorPage *page = openEditor(language);
            // A QPointer turns null if the layer is deleted, so the checks below can tell a
            // deleted layer from a hidden one.
            QPointer<QWidget> opened = layer.open(page);
            ASSERT_TRUE(opened);
            // Back is passed as the widget the focus should return to.
            expectLayerHoldsKeyboard(opened, page, page->backButton());

            // Escape is sent to the frame, as a user's key press would be.
            pressInWindow(m_frame.get(), Qt::Key_Escape);
            // Widgets queued with deleteLater are deleted now, so opened reflects whether Escape
            // destroyed the layer.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The layer is still visible after Escape exactly when it is one that Escape does not
            // close.
            EXPECT_EQ(opened && opened->isVisible(), !layer.escapeCloses);
            if (opened && opened->isVisible() && layer.close)
                layer.close(opened);
            // The close functions for the overlays use deleteLater, so queued deletions are
            // flushed again before the layer is checked as gone.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(opened && opened->isVisible());
            EXPECT_EQ(m_frame->focusWidget(), page->backButton());
            // Destroys the frame and the editor, so the next layer starts from a new one.
            m_frame.reset();
        }
    }
}

} // namespace quillet::test
