#pragma once

#include "platform/file_dialogs.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace quillet {

// Opens a platform file dialog through ask and waits, on the event loop, for its answer: the
// chosen path, or none when the user cancelled. Throws FileException when no dialogs exist.
QCoro::Task<std::optional<QString>> awaitFileDialog(
    std::function<void(platform::FileDialogs &, platform::FileDialogs::Answer)> ask);

} // namespace quillet
