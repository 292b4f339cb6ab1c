#pragma once

#include <QObject>
#include <QPointer>

#include <QCoroTask>

namespace quillet {

class RenderingOverlay;
class SaveDialog;
class VideoEditorPage;
class VideoRenderFlow;

// The caption editor's save: the estimate and its dialog, then the render flow with its overlay
// over the editor. Outcomes that end a render early are shown in the editor's snack bar.
class EditorRender : public QObject
{
    Q_OBJECT
public:
    // Plugs the save into the page's save buttons; the object lives as the page's child.
    static EditorRender *attach(VideoEditorPage *page);

    // The save buttons: the estimate and the dialog it calls for (nothing while a render is shown).
    void showSaveConfirmationDialog();

    VideoRenderFlow *flow() const { return m_flow; }
    RenderingOverlay *overlay() const;
    SaveDialog *dialog() const;

private:
    explicit EditorRender(VideoEditorPage *page);
    void showState();

    QPointer<VideoEditorPage> m_page;
    VideoRenderFlow *m_flow;
    QPointer<RenderingOverlay> m_overlay;
    QPointer<SaveDialog> m_dialog;
};

} // namespace quillet
