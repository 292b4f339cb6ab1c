#pragma once

#include <QCoroTask>
#include <QString>

namespace quillet {

// Whether a file is a whole, readable video: it opens as media with a video stream, and every
// packet its container lists is in the file. A download cut short, whatever its transport said,
// fails here before it can pass for a cached video.
class WholeVideoCheck
{
public:
    // Read off the UI thread: every packet of the file is read (not decoded).
    static QCoro::Task<bool> check(QString path);
    static bool isWhole(const QString &path);
};

} // namespace quillet
