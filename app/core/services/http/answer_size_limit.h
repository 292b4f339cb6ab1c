#pragma once

#include <QObject>

class QNetworkReply;

namespace quillet {

// Keeps one reply's answer body within a limit, since the body is held in memory whole: an
// announced length beyond it is refused as soon as the headers arrive, and a body sent without
// a length is aborted once more than the limit has come in.
class AnswerSizeLimit : public QObject
{
    Q_OBJECT
public:
    AnswerSizeLimit(QNetworkReply *reply, qint64 limitBytes); // a limit of 0 or less: none

    bool exceeded() const { return m_exceeded; }
    qint64 limitBytes() const { return m_limit; }

    // "16 MiB", "64 KiB" or a count of bytes.
    static QString sizeText(qint64 bytes);

private:
    void checkAnnouncedLength();
    void checkReceived();
    void refuse();

    QNetworkReply *m_reply;
    qint64 m_limit;
    bool m_exceeded = false;
};

} // namespace quillet
