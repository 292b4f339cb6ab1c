/*
 * Finds the App library file in the given folder, or in the executable's own folder when none is
 * given. It then loads the library and looks up its entry function, keeping a readable message in
 * m_error when either step fails.
 */
#include "host/app_library.h"

#include <QCoreApplication>
#include <QDir>

namespace quillet::host {

AppLibrary::AppLibrary(const QString &directory)
{
    const QString folder = directory.isEmpty() ? QCoreApplication::applicationDirPath() : directory;
    m_library.setFileName(QDir(folder).filePath(QString::fromLatin1(platform::kAppLibraryName)));
}

bool AppLibrary::load()
{
    if (!m_library.load()) {
        m_error = QStringLiteral("Could not load the App library: %1").arg(m_library.errorString());
        return false;
    }
    // A missing symbol leaves m_entry null, which load reports as failure with QLibrary's own
    // message appended.
    m_entry = reinterpret_cast<QuilletAppMainFunction>(m_library.resolve(platform::kAppEntryPointName));
    if (!m_entry) {
        m_error = QStringLiteral("The App library has no entry point %1: %2")
                      .arg(QString::fromLatin1(platform::kAppEntryPointName), m_library.errorString());
        return false;
    }
    return true;
}

} // namespace quillet::host
