#pragma once

#include "platform/app_entry.h"

#include <QLibrary>
#include <QString>

namespace quillet::host {

// Loads libApp.so from the host's own folder and resolves its entry point.
class AppLibrary
{
public:
    // The folder to look in; the host's own folder when empty.
    explicit AppLibrary(const QString &directory = {});

    bool load();
    QString errorString() const { return m_error; }
    QuilletAppMainFunction entryPoint() const { return m_entry; }

private:
    QLibrary m_library;
    QString m_error;
    QuilletAppMainFunction m_entry = nullptr;
};

} // namespace quillet::host
