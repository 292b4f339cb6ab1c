#pragma once

#include "presentation/features/video_editor/video_editor_page_state.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QStackedWidget;
class QToolButton;
class QPushButton;

namespace quillet {

class CaptionTimeline;
class TimelineSkeleton;
class VideoPreview;

// The caption editor screen: top bar, the preview with the caption overlay, the control bar,
// the timeline and the two bottom buttons, and the 280 wide style inspector at the side,
// mirrored by the interface language.
//
// Its logic lives in state() (VideoEditorPageState); the widgets here only show it. Pieces
// built elsewhere plug into the places this screen leaves for them:
// - setStyleInspector(widget): the style inspector's content (styleInspectorPlace(), 280 wide);
// - setWordsPerSegmentControl(widget): at the right end of the control bar
//   (wordsPerSegmentPlace());
// - setCaptionEditOpener(open): what the timeline's edit button does for a caption index
//   (openCaptionEditSheet(index) calls it);
// - setTranslateAction(action) and setSaveAction(action): the bottom buttons (translateButton(),
//   saveButton()) and the top bar's save button (toolbarSaveButton());
// - showSnackBar(message): the editor's short messages;
// - a render overlay is a child of this page raised above everything, sized to rect().
class VideoEditorPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kToolbarHeight = 48;
    static constexpr int kInspectorWidth = 280;

    explicit VideoEditorPage(VideoEditorInputs inputs, VideoEditorServices services = {}, QWidget *parent = nullptr);
    ~VideoEditorPage() override;

    VideoEditorPageState *state() const { return m_state; }

    QWidget *styleInspectorPlace() const { return m_inspector; }
    QWidget *wordsPerSegmentPlace() const { return m_wordsPerSegmentPlace; }
    void setStyleInspector(QWidget *content);
    void setWordsPerSegmentControl(QWidget *control);
    void setCaptionEditOpener(std::function<void(int index)> open) { m_captionEditOpener = std::move(open); }
    void openCaptionEditSheet(int index);
    void setTranslateAction(std::function<void()> action) { m_translateAction = std::move(action); }
    void setSaveAction(std::function<void()> action) { m_saveAction = std::move(action); }
    void showSnackBar(const QString &message);

    QAbstractButton *backButton() const;
    QPushButton *toolbarSaveButton() const { return m_toolbarSave; }
    QAbstractButton *translateButton() const;
    QAbstractButton *saveButton() const;
    QAbstractButton *playButton() const;
    QLabel *positionLabel() const { return m_positionLabel; }
    VideoPreview *preview() const { return m_preview; }
    CaptionTimeline *timeline() const { return m_timeline; }
    bool isTimelineSkeletonShown() const;

protected:
    bool event(QEvent *event) override;

private:
    QWidget *buildToolbar();
    QWidget *buildBottomSection();
    QWidget *buildControlBar();
    QWidget *buildBottomNavigation();
    void applyTexts();
    void refreshPlayButton();
    void refreshTimeline();
    void goBack();

    VideoEditorPageState *m_state;
    QToolButton *m_back = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_toolbarSave = nullptr;
    QWidget *m_inspector = nullptr;
    QWidget *m_wordsPerSegmentPlace = nullptr;
    QToolButton *m_play = nullptr;
    QLabel *m_positionLabel = nullptr;
    QLabel *m_durationLabel = nullptr;
    QToolButton *m_translate = nullptr;
    QToolButton *m_save = nullptr;
    VideoPreview *m_preview = nullptr;
    QStackedWidget *m_timelineStack = nullptr;
    CaptionTimeline *m_timeline = nullptr;
    TimelineSkeleton *m_skeleton = nullptr;
    std::function<void(int)> m_captionEditOpener;
    std::function<void()> m_translateAction;
    std::function<void()> m_saveAction;
    bool m_keyboardPlaced = false; // the focus put on the page as it first shows
};

} // namespace quillet
