#pragma once

#include "platform/file_dialogs.h"

namespace quillet::host {

// Non-blocking QFileDialogs: the answer comes from the dialog's own signals, never from exec().
class QtFileDialogs : public platform::FileDialogs
{
public:
    void openFile(const QString &title, const QStringList &extensions, Answer answer) override;
    void saveFile(const QString &title, const QString &suggestedName, const QStringList &extensions,
                  Answer answer) override;
};

} // namespace quillet::host
