/*
 * Makes a frame file share another file's bytes through a hard link, or falls back to a copy.
 */
#include "core/services/render/file_links.h"

#include <QFile>

#include <unistd.h>

namespace quillet {

bool FileLinks::linkOrCopy(const QString &target, const QString &linkPath)
{
    // link() fails when linkPath already exists.
    if (::link(QFile::encodeName(target).constData(), QFile::encodeName(linkPath).constData()) == 0)
        return true;
    // QFile::copy never overwrites.
    QFile::remove(linkPath);
    return QFile::copy(target, linkPath);
}

} // namespace quillet
