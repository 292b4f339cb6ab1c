#pragma once

#include "core/services/video/app_video_controller.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace quillet {

class AppLocalizations;
class CaptionRepository;
class CaptionUploadJob;
class NetworkReachability;
class ProgressRing;
class ProjectRepository;
class VideoRepository;

// What the processing screen works with. Empty members are the application's own services.
struct VideoProcessingServices
{
    std::shared_ptr<VideoRepository> videoRepository;
    std::shared_ptr<CaptionRepository> captionRepository;
    std::shared_ptr<ProjectRepository> projects;
    std::shared_ptr<NetworkReachability> reachability;
    VideoPlayerSettings playerSettings;
    // The screen that takes this one's place once the captions are requested.
    std::function<QWidget *(const QString &videoUrl, const QString &trackingKey)> editorFactory;
};

// Between picking a video and editing its captions: makes the application's copy of the picked
// video, plays it muted as a preview, asks for a title, watches the network, and uploads the
// video's audio for captioning, after which the caption editor replaces this screen.
class VideoProcessingPage : public QWidget
{
    Q_OBJECT
public:
    VideoProcessingPage(const AppLocalizations &texts, QString videoPath, VideoProcessingServices services = {},
                        QWidget *parent = nullptr);
    ~VideoProcessingPage() override;

    const QString &videoPath() const { return m_videoPath; }

    // The upload button's action; a second call while one runs does nothing.
    QCoro::Task<> onConfirmUploadPressed();

    bool isConnected() const { return m_isConnected; }
    bool isPreviewLoading() const { return m_isPreviewLoading; }
    bool isProcessing() const { return m_isProcessing; }
    double progress() const { return m_progress; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<QString> &persistedVideoPath() const { return m_persistedVideoPath; }
    const AppVideoController *videoController() const { return m_videoController.get(); }
    QPushButton *uploadButton() const { return m_upload; }
    QPushButton *closeButton() const { return m_close; }
    QLineEdit *titleField() const { return m_title; }

    // "My video on " and today's date in the screen's language.
    static QString defaultTitle(const AppLocalizations &texts, QDate today);
    // yyyy/MM/dd, in the Solar Hijri calendar for "fa", Western digits, the year unpadded.
    static QString todayDateString(const QString &languageCode, QDate today);

signals:
    void stateChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The constructor's steps, in the order the screen is built.
    void buildPreview();
    void buildTitleField();
    QWidget *buildConnectionNotice();
    void buildErrorNotice();
    void buildUploadButton();
    QWidget *buildColumn(QWidget *connectionNotice);
    void placeInScrollArea(QWidget *column);
    void buildUploadOverlay();
    void buildOfflineBanner();
    void buildCloseButton();

    QCoro::Task<> initVideoPreview();
    void initConnectivity();
    void setConnectedFrom(const QStringList &types);
    void refresh();
    void layOverlays();
    void fitPreview();
    QString currentVideoPath() const;
    QString titleForUpload() const;
    void setProgress(double value);
    void failWith(const QString &message);

    const AppLocalizations &m_texts;
    QString m_videoPath;
    VideoProcessingServices m_services;

    bool m_isConnected = true;
    bool m_isPreviewLoading = true;
    bool m_isProcessing = false;
    double m_progress = 0;
    std::optional<QString> m_errorMessage;
    std::unique_ptr<AppVideoController> m_videoController;
    std::optional<QString> m_persistedVideoPath;
    std::shared_ptr<CaptionUploadJob> m_uploadJob;

    QWidget *m_previewBox;
    QWidget *m_placeholder;
    QWidget *m_videoView;
    QWidget *m_dimmer;
    QLineEdit *m_title;
    QVBoxLayout *m_columnItems;
    QWidget *m_errorBox;
    QLabel *m_errorText;
    QPushButton *m_upload;
    QWidget *m_processingOverlay;
    ProgressRing *m_ring;
    QWidget *m_offlineBanner;
    QPushButton *m_close;
};

} // namespace quillet
