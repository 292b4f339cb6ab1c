#pragma once

#include "core/services/video/app_video_controller.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLayout;
class QProgressBar;
class QPushButton;

namespace quillet {

class OverlayViewModel;
class VideoRepository;

// The development screen of the older overlay renderer: pick a video, render an empty overlay
// over it, save the result. Persian whatever the interface language. The page makes its view
// model as its own child, and with it the player, and releases both when it closes.
class OverlayPage : public QWidget
{
    Q_OBJECT
public:
    explicit OverlayPage(std::shared_ptr<VideoRepository> videoRepository,
                         AppVideoController::Settings playerSettings = {}, QWidget *parent = nullptr);

    OverlayViewModel *viewModel() const { return m_viewModel; }

private:
    QLayout *buildTopBar();
    QWidget *buildErrorPanel();
    void styleButtons();
    void refresh();

    OverlayViewModel *m_viewModel;
    QWidget *m_preview;
    QWidget *m_errorPanel;
    QLabel *m_errorText;
    QWidget *m_renderRow;
    QProgressBar *m_renderBar;
    QLabel *m_renderText;
    QWidget *m_compositeRow;
    QProgressBar *m_compositeBar;
    QLabel *m_compositeText;
    QLabel *m_output;
    QPushButton *m_pick;
    QPushButton *m_render;
    QPushButton *m_cancel;
};

} // namespace quillet
