/*
 * Aborts a reply whose body would exceed a byte limit. The announced Content-Length is compared
 * with the limit once metadata arrives, and the unread buffered bytes on each readyRead. The first
 * breach sets the exceeded flag and aborts the reply.
 */
#include "core/services/http/answer_size_limit.h"

#include <QNetworkReply>

namespace quillet {

AnswerSizeLimit::AnswerSizeLimit(QNetworkReply *reply, qint64 limitBytes)
    : QObject(reply), m_reply(reply), m_limit(limitBytes)
{
    // With no limit no signal is connected, so exceeded() stays false.
    if (m_limit <= 0)
        return;
    connect(reply, &QNetworkReply::metaDataChanged, this, &AnswerSizeLimit::checkAnnouncedLength);
    connect(reply, &QNetworkReply::readyRead, this, &AnswerSizeLimit::checkReceived);
}

QString AnswerSizeLimit::sizeText(qint64 bytes)
{
    constexpr qint64 kKiB = 1024;
    constexpr qint64 kMiB = 1024 * kKiB;
    if (bytes >= kMiB && bytes % kMiB == 0)
        return QStringLiteral("%1 MiB").arg(bytes / kMiB);
    if (bytes >= kKiB && bytes % kKiB == 0)
        return QStringLiteral("%1 KiB").arg(bytes / kKiB);
    return QStringLiteral("%1 bytes").arg(bytes);
}

void AnswerSizeLimit::checkAnnouncedLength()
{
    bool known = false;
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > m_limit)
        refuse();
}

void AnswerSizeLimit::checkReceived()
{
    // Only bytes still unread in the reply count; bytes the caller has already read are not
    // included.
    if (m_reply->bytesAvailable() > m_limit)
        refuse();
}

void AnswerSizeLimit::refuse()
{
    if (m_exceeded || m_reply->isFinished())
        return;
    m_exceeded = true;
    m_reply->abort();
}

} // namespace quillet
