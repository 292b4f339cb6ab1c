/*
 * Asks the platform's open-file dialog for one video file, offering only the extensions in
 * kVideoExtensions, and returns the dialog's answer as the coroutine's result through
 * awaitFileDialog.
 */
#include "core/services/video_picker_service.h"

#include "core/services/file_dialog_answer.h"

namespace quillet {

const QStringList VideoPickerService::kVideoExtensions{
    QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"), QStringLiteral("mkv"),
    QStringLiteral("avi"), QStringLiteral("webm"), QStringLiteral("mpg"), QStringLiteral("mpeg"),
    QStringLiteral("3gp"), QStringLiteral("wmv"), QStringLiteral("flv")};

QCoro::Task<std::optional<QString>> VideoPickerService::pickVideo()
{
    // awaitFileDialog supplies the dialogs object and the answer callback; this lambda only opens
    // the dialog with no starting path.
    const auto askForVideo = [](platform::FileDialogs &dialogs, platform::FileDialogs::Answer answer) {
        dialogs.openFile(QString(), kVideoExtensions, std::move(answer));
    };
    co_return co_await awaitFileDialog(askForVideo);
}

} // namespace quillet
