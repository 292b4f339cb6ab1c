/*
 * Runs the new-project flow: a file dialog through the video repository, then the processing
 * screen opened by the callback given at construction. The picking flag stays set from the dialog
 * until that screen closes or something throws, and start ignores calls meanwhile.
 */
#include "presentation/features/home/state/video_pick_flow.h"

#include "core/errors/error_code.h"
#include "core/utils/log.h"
#include "domain/repositories/video_repository.h"

#include <QPointer>

namespace quillet {

VideoPickFlow::VideoPickFlow(std::shared_ptr<VideoRepository> videos, OpenProcessing openProcessing, QObject *parent)
    : QObject(parent)
    , m_videos(std::move(videos))
    , m_openProcessing(std::move(openProcessing))
{
}

void VideoPickFlow::start()
{
    if (!m_isPicking)
        pickAndProcess();
}

void VideoPickFlow::setPicking(bool picking)
{
    // Emitted even when the value is unchanged.
    m_isPicking = picking;
    emit pickingChanged();
}

QCoro::Task<> VideoPickFlow::pickAndProcess()
{
    QPointer<VideoPickFlow> self(this);
    const auto videos = m_videos;
    setPicking(true);
    try {
        const Result<QString> picked = co_await videos->pickVideo();
        if (!self)
            co_return;
        // A pick that was not a success, a cancelled dialog included, ends quietly without failed.
        if (!picked.isSuccess()) {
            setPicking(false);
            co_return;
        }
        // Made before the await: g++ 12 destroys temporaries of a co_await expression twice.
        QCoro::Task<> processing = m_openProcessing(picked.data());
        co_await std::move(processing);
        if (!self)
            co_return;
        setPicking(false);
        emit processingClosed();
    } catch (...) {
        Log::line(QStringLiteral("[HomePage._pickVideoFromDevice] Error: ") + currentErrorText());
        if (!self)
            co_return;
        setPicking(false);
        emit failed();
    }
}

} // namespace quillet
