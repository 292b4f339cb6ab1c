#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace quillet {

class VideoRepository;

// A new project's first step: the user picks a video, and the processing screen opens on it.
// Picking lasts until that screen closes; the create buttons wait meanwhile.
class VideoPickFlow : public QObject
{
    Q_OBJECT
public:
    // Shows the processing screen for a picked video until it closes; throws when it cannot.
    using OpenProcessing = std::function<QCoro::Task<>(QString videoPath)>;

    VideoPickFlow(std::shared_ptr<VideoRepository> videos, OpenProcessing openProcessing, QObject *parent = nullptr);

    bool isPicking() const { return m_isPicking; }
    // Asks for a video, unless one is being picked or processed.
    void start();

signals:
    void pickingChanged();
    // The processing screen closed: it may have stored a project.
    void processingClosed();
    // Picking or opening the processing screen failed (a cancelled dialog is no failure).
    void failed();

private:
    QCoro::Task<> pickAndProcess();
    void setPicking(bool picking);

    std::shared_ptr<VideoRepository> m_videos;
    OpenProcessing m_openProcessing;
    bool m_isPicking = false;
};

} // namespace quillet
