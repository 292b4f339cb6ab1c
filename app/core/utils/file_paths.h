#pragma once

#include <QString>

namespace quillet {

// A stored path as the file system takes it: records and thumbnails may carry it as a
// "file://" address.
inline QString withoutFileScheme(const QString &path)
{
    return path.startsWith(QLatin1String("file://")) ? path.mid(7) : path;
}

} // namespace quillet
