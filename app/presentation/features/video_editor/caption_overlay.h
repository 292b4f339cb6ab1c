#pragma once

#include "core/utils/caption_painter.h"
#include "presentation/features/video_editor/caption_pictures.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillet {

class EditorPlayback;
class VideoEditorPageState;

// The active caption drawn over the preview box in the editor's style, scaled from the
// 1080 x 1920 design canvas to the box. It follows the editor's display position and asks the
// editor which caption is active, so it always agrees with the timeline.
class CaptionOverlay : public QWidget
{
    Q_OBJECT
public:
    CaptionOverlay(VideoEditorPageState *state, QWidget *parent = nullptr);

    // Re-evaluates what is shown at display time t (called on every display tick).
    void showTime(double t);

    std::optional<int> shownSegmentIndex() const;
    std::optional<int> shownWordIndex() const;
    // Where the shown caption lands in this widget; none when nothing is shown.
    std::optional<CaptionGeometry> shownGeometry() const;
    // How many times the caption picture was laid out and painted (not merely copied).
    int layoutCount() const { return m_pictures.layoutCount(); }
    // Called with the nanoseconds each paint event took.
    void setPaintTimeRecorder(std::function<void(qint64)> recorder) { m_recorder = std::move(recorder); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Shown
    {
        int index = -1;
        quint64 generation = 0;
        QString text;
        std::optional<int> word;
        friend bool operator==(const Shown &, const Shown &) = default;
    };
    std::optional<Shown> shownAt(double t) const;
    CaptionContent content(int index, std::optional<int> word) const;
    void syncCanvas();
    // The shown caption's picture, laid out now unless it was made before.
    CaptionPictures::Picture shownPicture();
    // Repaints where the caption was and where it is now, not the whole video under it.
    void repaintShown();
    // While playing: the pictures of the captions about to show are made on a worker.
    void prepareAhead(double t);

    QPointer<VideoEditorPageState> m_state;
    QPointer<EditorPlayback> m_playback;
    std::optional<Shown> m_shown;
    CaptionPictures m_pictures;
    QRect m_onScreen; // where caption pixels painted so far may still show
    std::function<void(qint64)> m_recorder;
};

} // namespace quillet
