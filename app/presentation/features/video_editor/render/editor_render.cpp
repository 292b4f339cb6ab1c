/*
 * Connects the caption editor's save buttons to a VideoRenderFlow. The constructor gives the flow
 * lambdas that read the page state each time they are called, so the flow always sees the current
 * player, captions and style. A save press opens a SaveDialog with a duration estimate, and
 * confirming it starts the flow. Each stateChanged from the flow goes through showState, which
 * copies the render onto the page state and creates, updates or removes the RenderingOverlay. The
 * flow's notices go straight to the page's snack bar.
 */
#include "presentation/features/video_editor/render/editor_render.h"

#include "presentation/features/video_editor/editor_texts.h"
#include "presentation/features/video_editor/render/rendering_overlay.h"
#include "presentation/features/video_editor/render/save_dialog.h"
#include "presentation/features/video_editor/render/video_render_flow.h"
#include "presentation/features/video_editor/video_editor_page.h"

namespace quillet {

EditorRender::EditorRender(VideoEditorPage *page) : QObject(page), m_page(page)
{
    VideoEditorPageState *state = page->state();
    VideoRenderFlow::Editor editor;
    // Every field of the editor is a lambda rather than a value, so the flow reads the player,
    // inputs and captions as they are when it asks, not as they were at construction.
    editor.player = [state] { return state->playback().controller(); };
    editor.videoSource = [state] {
        AppVideoController *player = state->playback().controller();
        return RenderVideoSource::Known{
            state->localVideoPath(), state->inputs().videoUrl, state->inputs().trackingKey,
            player && player->isInitialized() ? std::optional<QString>(player->dataSource()) : std::nullopt};
    };
    editor.captions = [state] {
        return VideoRenderFlow::Captions{state->captionSegments(), state->hiddenSegmentSet()};
    };
    editor.style = [state] { return state->style(); };
    editor.texts = [page] { return std::cref(editorTexts(page)); };
    // The flow is this object's child, so it is deleted together with it.
    m_flow = new VideoRenderFlow(std::move(editor), state->videoRepository(), state->projects(), this);
    connect(m_flow, &VideoRenderFlow::stateChanged, this, &EditorRender::showState);
    connect(m_flow, &VideoRenderFlow::notice, page, &VideoEditorPage::showSnackBar);
}

EditorRender *EditorRender::attach(VideoEditorPage *page)
{
    auto *render = new EditorRender(page);
    // The raw pointer is enough here: the render object is the page's QObject child and lives as
    // long as the page that holds this action.
    page->setSaveAction([render] { render->showSaveConfirmationDialog(); });
    return render;
}

RenderingOverlay *EditorRender::overlay() const
{
    return m_overlay;
}

SaveDialog *EditorRender::dialog() const
{
    return m_dialog;
}

void EditorRender::showSaveConfirmationDialog()
{
    if (m_flow->state().isRendering || (m_dialog && !m_dialog->isClosed()))
        return; // a second press while a save is asked for or runs does nothing
    VideoEditorPageState *state = m_page->state();
    std::optional<std::chrono::milliseconds> playerDuration;
    if (AppVideoController *player = state->playback().controller())
        playerDuration = player->duration();
    // Guarded pointer: if the flow is gone when the dialog is confirmed, the callback does nothing
    // instead of touching a deleted object.
    QPointer<VideoRenderFlow> flow(m_flow);
    // The estimate gets both the state's playback duration and, when a player exists, the player's
    // own duration.
    m_dialog = SaveDialog::show(m_page, SaveEstimate::forDuration(state->playback().duration(), playerDuration), [flow] {
        if (flow)
            flow->startSaveAfterConfirmation();
    });
}

void EditorRender::showState()
{
    const RenderState &render = m_flow->state();
    VideoEditorPageState *state = m_page->state();
    state->setRenderCompositor(m_flow->compositor());
    // The editor cancels its compositor on closing only while it composes: cancelling stops
    // every FFmpeg session, and a render past its composition has none of its own left.
    state->setRendering(render.isCompositing);
    if (render.isRendering) {
        if (!m_overlay) {
            m_overlay = new RenderingOverlay(m_page);
            connect(m_overlay, &RenderingOverlay::closeRequested, m_flow, &VideoRenderFlow::cancelRendering);
        }
        m_overlay->setState(render);
        m_overlay->show();
        m_overlay->raise();
    } else if (m_overlay) {
        // The overlay is removed with deleteLater because it may still be on the call stack: its
        // Close click calls cancelRendering, which may emit stateChanged back into this method.
        m_overlay->deleteLater();
        m_overlay = nullptr;
    }
}

} // namespace quillet
