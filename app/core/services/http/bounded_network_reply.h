#pragma once

#include "core/services/http/http_answer_parser.h"

#include <QAbstractNetworkCache>
#include <QAbstractSocket>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <memory>
#include <optional>

namespace quillet {

class AnswerCacheWriter;
class HttpConnection;
class HttpConnectionPool;
class HttpRequestSender;

// One HTTP/1.1 exchange over a connection of its own or one kept from an earlier exchange with
// the same origin, on the thread that made it, read no further
// ahead than the reader's buffer: the answer is pulled from the socket only while the reply's
// read buffer has room, and the socket's own buffer is small, so a fast sender is held back by
// the kernel's flow control instead of filling memory. Qt's own replies, even with a small read
// buffer, took in an endless chunked body well past it and past the answer's limit, and cannot
// tell a cut answer from a whole one (docs/architecture.md); here abort() closes the connection
// at once. Signals, attributes and errors follow QNetworkAccessManager's replies;
// Content-Encoding is left to the reader, and redirects are followed here by the request's
// policy (the manager's by default), at most kMaxRedirects times.
class BoundedNetworkReply : public QNetworkReply
{
    Q_OBJECT
public:
    // What the socket may hold before it stops reading from the kernel; as only the event loop
    // refills it, this also bounds what one turn moves (the reader decodes about as much per turn).
    static constexpr qint64 kSocketBufferBytes = 256 << 10;
    static constexpr int kMaxRedirects = 5;

    // A GET's answer goes into cache (when given) as it is read, as Qt's replies store it. A
    // connection comes from pool (when given) if it keeps one for the origin, and goes back to
    // it when the answer leaves it open.
    BoundedNetworkReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
                        QIODevice *outgoingData, QNetworkRequest::RedirectPolicy managerPolicy,
                        QAbstractNetworkCache *cache, HttpConnectionPool *pool, QObject *parent);
    ~BoundedNetworkReply() override;

    // What the reply refused of the server, when that ended it. Qt's errors cannot tell a refused
    // renegotiation from a certificate that failed its check, and a refused redirect carries the
    // redirect's status, so callers that name a failure ask this first.
    enum class Refusal { None, InsecureRedirect, TooManyRedirects, Renegotiation };
    Refusal refusal() const { return m_refusal; }

    void abort() override;
    void close() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    void setReadBufferSize(qint64 size) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    void startExchange();
    QAbstractSocket *socket() const;
    void listenForAnswer();
    void sendOnKeptConnection();
    void sendRequest();
    void pull();
    bool fill();
    bool ended();
    void queuePull();
    bool takeHead(); // false when the reply has ended or moved on to a redirect
    struct Refused
    {
        Refusal refusal;
        NetworkError error; // as Qt's replies give it
        QString text;
    };
    std::optional<Refused> redirectRefusal(const QUrl &target) const;
    void followRedirect(const QUrl &target, int status);
    void onSocketError(QAbstractSocket::SocketError socketError);
    void failOnConnection(NetworkError code, const QString &text);
    void refuse(const Refused &refused);
    void fail(NetworkError code, const QString &text);
    bool retryOnFreshConnection();
    void releaseConnection();
    void complete();
    void dropConnection();
    bool isWellFormed() const;
    QByteArray requestHead(qint64 bodyLength) const;
    bool rewindBody();

    QByteArray m_method;
    QNetworkRequest m_current; // the request as sent, after any redirects
    QPointer<QIODevice> m_outgoing;
    qint64 m_outgoingStart = 0;
    QNetworkRequest::RedirectPolicy m_policy;
    int m_redirects = 0;
    HttpConnection *m_connection = nullptr;
    bool m_reusedConnection = false;
    bool m_freshConnectionsOnly = false; // after a failed reuse
    bool m_requestSent = false;
    qint64 m_answerBytes = 0; // from the present connection
    HttpRequestSender *m_sender = nullptr;
    std::unique_ptr<HttpAnswerParser> m_parser;
    QByteArray m_body; // the answer's body the reader has yet to read, from m_bodyRead on
    qsizetype m_bodyRead = 0;
    bool m_pullQueued = false;
    QPointer<QAbstractNetworkCache> m_cache;
    QPointer<HttpConnectionPool> m_pool;
    std::unique_ptr<AnswerCacheWriter> m_cacheWriter;
    Refusal m_refusal = Refusal::None;
};

} // namespace quillet
