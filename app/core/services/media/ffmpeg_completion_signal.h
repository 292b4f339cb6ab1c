#pragma once

#include "platform/ffmpeg_session_runner.h"

#include <QObject>

namespace quillet {

// Turns a session runner's completion callback into a signal that a coroutine can await.
class FfmpegCompletionSignal : public QObject
{
    Q_OBJECT

signals:
    void completed(const platform::FfmpegSessionResult &result);
};

} // namespace quillet
