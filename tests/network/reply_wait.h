#pragma once

#include "support/patience.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QTimer>

namespace quillet::test {

// Runs the event loop until reply finishes or timeoutMs pass; true when it finished.
inline bool waitForFinished(QNetworkReply &reply, int timeoutMs = kPatienceMs)
{
    if (!reply.isFinished()) {
        QEventLoop loop;
        QObject::connect(&reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return reply.isFinished();
}

} // namespace quillet::test
