#pragma once

#include <QDir>
#include <QDirIterator>
#include <QStringList>

namespace quillet::test {

// Every file (links and hidden ones included) under folder and its subfolders whose name
// matches one of patterns (all when none), relative to folder.
inline QStringList filesUnder(const QString &folder, const QStringList &patterns = {})
{
    const QDir root(folder);
    QStringList files;
    QDirIterator it(folder, patterns, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    return files;
}

} // namespace quillet::test
