#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillet::platform {

// Open and save dialogs. The answer arrives later on the event loop: the chosen path, or nothing
// when the user cancels.
class FileDialogs
{
public:
    static constexpr char kPluginName[] = "file_selector";
    virtual ~FileDialogs() = default;

    using Answer = std::function<void(std::optional<QString> path)>;

    // extensions without the dot, e.g. {"mp4", "mov"}; empty means any file.
    virtual void openFile(const QString &title, const QStringList &extensions, Answer answer) = 0;
    virtual void saveFile(const QString &title, const QString &suggestedName, const QStringList &extensions,
                          Answer answer) = 0;
};

} // namespace quillet::platform
