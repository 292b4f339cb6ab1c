#pragma once

#include "core/errors/result.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace quillet {

// The file and upload work around a project's media. Every operation answers with a Result and
// never throws.
class VideoRepository
{
public:
    using ProgressCallback = std::function<void(double fraction)>; // 0 to 1, on the event loop

    virtual ~VideoRepository() = default;

    virtual QCoro::Task<Result<QString>> pickVideo() = 0;
    // The uploaded file's storage key.
    virtual QCoro::Task<Result<QString>> uploadAudio(QString audioPath, ProgressCallback onProgress, QString title) = 0;
    virtual QCoro::Task<Result<bool>> saveVideoToGallery(QString videoPath) = 0;
    virtual QCoro::Task<Result<QString>> createSessionDirectory() = 0;
};

} // namespace quillet
