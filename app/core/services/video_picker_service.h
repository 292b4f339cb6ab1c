#pragma once

#include <QCoroTask>
#include <QStringList>

#include <optional>

namespace quillet {

// The open dialog for one video file.
class VideoPickerService
{
public:
    // Extensions the dialog offers, without the dot.
    static const QStringList kVideoExtensions;

    // The chosen file's path, or none when the dialog was cancelled; raises what the dialog raises.
    static QCoro::Task<std::optional<QString>> pickVideo();
};

} // namespace quillet
