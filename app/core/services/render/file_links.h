#pragma once

#include <QString>

namespace quillet {

// Hard links for frame files that repeat one picture: one directory entry per frame, one copy of
// the bytes on disk.
class FileLinks
{
public:
    // Makes linkPath a hard link to target (as "ln target linkPath" would); where the file system
    // cannot link, copies target instead. False only when neither worked.
    static bool linkOrCopy(const QString &target, const QString &linkPath);
};

} // namespace quillet
