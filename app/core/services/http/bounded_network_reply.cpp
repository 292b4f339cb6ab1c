#include "core/services/http/bounded_network_reply.h"

#include "core/services/http/answer_cache_writer.h"
#include "core/services/http/http_connection.h"
#include "core/services/http/http_connection_pool.h"
#include "core/services/http/http_request_sender.h"
#include "core/services/http/http_syntax.h"
#include "core/utils/network_address.h"

#include <QSslSocket>

#include <algorithm>
#include <cstring>

namespace quillet {

namespace {

const QString kMalformedRequest = QStringLiteral("The request's method or a header of it is malformed");
const QString kClosedEarly = QStringLiteral("Connection closed before the answer was complete");
const QString kRenegotiationRefused =
    QStringLiteral("The server asked to renegotiate the secure connection, which is refused");

bool isSecure(const QUrl &url)
{
    return HttpConnection::isSecure(url);
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return HttpConnection::sameOrigin(a, b);
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QByteArray methodOf(QNetworkAccessManager::Operation operation, const QNetworkRequest &request)
{
    switch (operation) {
    case QNetworkAccessManager::HeadOperation: return QByteArrayLiteral("HEAD");
    case QNetworkAccessManager::GetOperation: return QByteArrayLiteral("GET");
    case QNetworkAccessManager::PutOperation: return QByteArrayLiteral("PUT");
    case QNetworkAccessManager::PostOperation: return QByteArrayLiteral("POST");
    case QNetworkAccessManager::DeleteOperation: return QByteArrayLiteral("DELETE");
    default: return request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
    }
}

// The error QNetworkAccessManager gives an answer of this status (4xx and 5xx only).
QNetworkReply::NetworkError errorForStatus(int status)
{
    switch (status) {
    case 400:
    case 418: return QNetworkReply::ProtocolInvalidOperationError;
    case 401: return QNetworkReply::AuthenticationRequiredError;
    case 403: return QNetworkReply::ContentAccessDenied;
    case 404: return QNetworkReply::ContentNotFoundError;
    case 405: return QNetworkReply::ContentOperationNotPermittedError;
    case 407: return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409: return QNetworkReply::ContentConflictError;
    case 410: return QNetworkReply::ContentGoneError;
    case 500: return QNetworkReply::InternalServerError;
    case 501: return QNetworkReply::OperationNotImplementedError;
    case 503: return QNetworkReply::ServiceUnavailableError;
    default: return status > 500 ? QNetworkReply::UnknownServerError : QNetworkReply::UnknownContentError;
    }
}

QNetworkReply::NetworkError errorForSocket(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError: return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError: return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError: return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError: return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyConnectionRefusedError: return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError: return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyConnectionTimeoutError: return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyNotFoundError: return QNetworkReply::ProxyNotFoundError;
    case QAbstractSocket::ProxyAuthenticationRequiredError: return QNetworkReply::ProxyAuthenticationRequiredError;
    case QAbstractSocket::ProxyProtocolError: return QNetworkReply::UnknownProxyError;
    default: return QNetworkReply::UnknownNetworkError;
    }
}

// Methods that mean the same when sent twice, as a request retried after a failed reuse is.
bool isIdempotent(const QByteArray &method)
{
    for (const char *safe : {"GET", "HEAD", "OPTIONS", "TRACE", "PUT", "DELETE"}) {
        if (method == safe)
            return true;
    }
    return false;
}

// Fields the reply writes itself, whatever the request says.
bool isFramingField(const QByteArray &name)
{
    for (const char *own : {"Host", "Connection", "Content-Length", "Transfer-Encoding"}) {
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

BoundedNetworkReply::BoundedNetworkReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
                                         QIODevice *outgoingData, QNetworkRequest::RedirectPolicy managerPolicy,
                                         QAbstractNetworkCache *cache, HttpConnectionPool *pool, QObject *parent)
    : QNetworkReply(parent), m_method(methodOf(operation, request)), m_current(request), m_outgoing(outgoingData),
      m_policy(QNetworkRequest::RedirectPolicy(
          request.attribute(QNetworkRequest::RedirectPolicyAttribute, int(managerPolicy)).toInt())),
      m_cache(cache), m_pool(pool)
{
    setRequest(request);
    setUrl(request.url());
    setOperation(operation);
    if (m_outgoing && !m_outgoing->isSequential())
        m_outgoingStart = m_outgoing->pos();
    QNetworkReply::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // Started from the event loop, as Qt's replies are, so that the caller connects first. A
    // malformed request ends there too, before any connection is opened or taken.
    if (isWellFormed())
        QMetaObject::invokeMethod(this, &BoundedNetworkReply::startExchange, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(this, [this] { fail(ProtocolInvalidOperationError, kMalformedRequest); },
                                  Qt::QueuedConnection);
}

BoundedNetworkReply::~BoundedNetworkReply()
{
    dropConnection();
}

qint64 BoundedNetworkReply::bytesAvailable() const
{
    return m_body.size() - m_bodyRead + QNetworkReply::bytesAvailable();
}

void BoundedNetworkReply::setReadBufferSize(qint64 size)
{
    QNetworkReply::setReadBufferSize(size);
    queuePull();
}

qint64 BoundedNetworkReply::readData(char *data, qint64 maxSize)
{
    const qint64 taken = std::min<qint64>(maxSize, m_body.size() - m_bodyRead);
    if (taken == 0)
        return isFinished() ? -1 : 0;
    std::memcpy(data, m_body.constData() + m_bodyRead, size_t(taken));
    m_bodyRead += taken;
    if (m_bodyRead == m_body.size()) { // keeps the memory for the next fill
        m_body.resize(0);
        m_bodyRead = 0;
    }
    queuePull(); // there is room again; never read the socket, nor signal, from inside a read
    return taken;
}

void BoundedNetworkReply::abort()
{
    if (isFinished())
        return;
    dropConnection();
    m_body.clear();
    m_bodyRead = 0;
    QNetworkReply::close();
    fail(OperationCanceledError, QStringLiteral("Operation canceled"));
}

void BoundedNetworkReply::close()
{
    if (isFinished())
        QNetworkReply::close();
    else
        abort();
}

void BoundedNetworkReply::startExchange()
{
    if (isFinished())
        return;
    m_parser = std::make_unique<HttpAnswerParser>(m_method == "HEAD");
    m_answerBytes = 0;
    m_requestSent = false;
    const QSslConfiguration tls = m_current.sslConfiguration();
    m_connection = m_pool && !m_freshConnectionsOnly ? m_pool->take(m_current.url(), tls) : nullptr;
    m_reusedConnection = m_connection != nullptr;
    if (m_connection) {
        m_connection->setParent(this);
    } else {
        m_connection = new HttpConnection(m_current.url(), tls, this);
        if (m_pool)
            m_pool->countOpened();
    }
    if (m_reusedConnection) { // from the event loop, as a fresh connection's request goes
        QMetaObject::invokeMethod(this, [this, connection = QPointer<HttpConnection>(m_connection)] {
            if (connection && connection == m_connection && !isFinished())
                sendOnKeptConnection();
        }, Qt::QueuedConnection);
        return;
    }
    connect(m_connection, &HttpConnection::ready, this, [this] {
        const QPointer<BoundedNetworkReply> alive(this);
        if (m_connection->isSecure())
            emit encrypted();
        if (alive && !isFinished())
            sendRequest();
    });
    listenForAnswer();

    const QPointer<BoundedNetworkReply> alive(this);
    emit socketStartedConnecting();
    if (!alive || isFinished())
        return;
    m_connection->open();
}

// From here on what comes on the connection, and its end, belong to this request.
void BoundedNetworkReply::listenForAnswer()
{
    QAbstractSocket *socket = m_connection->socket();
    // When this is full the socket stops reading, and the kernel's window closes on the sender.
    socket->setReadBufferSize(kSocketBufferBytes);
    connect(socket, &QIODevice::readyRead, this, &BoundedNetworkReply::pull);
    connect(socket, &QAbstractSocket::disconnected, this, &BoundedNetworkReply::queuePull);
    connect(socket, &QAbstractSocket::errorOccurred, this, &BoundedNetworkReply::onSocketError);
}

// Nothing that comes before the request's first byte is its answer: another request's, an idle
// time-out's, or the end of the connection. Then nothing of it was sent, so it goes on a fresh
// connection whatever its method. A close that comes after this check is a failed reuse.
void BoundedNetworkReply::sendOnKeptConnection()
{
    if (!m_connection->isQuiet()) {
        m_freshConnectionsOnly = true;
        dropConnection();
        startExchange();
        return;
    }
    listenForAnswer();
    sendRequest();
}

void BoundedNetworkReply::sendRequest()
{
    qint64 length = 0;
    if (m_outgoing) {
        bool announced = false;
        length = m_current.header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
        if (!announced)
            length = m_outgoing->isSequential() ? m_outgoing->bytesAvailable() : m_outgoing->size() - m_outgoing->pos();
    }
    const QByteArray head = requestHead(length);
    m_sender = new HttpRequestSender(socket(), head, m_outgoing, length, m_connection);
    connect(m_sender, &HttpRequestSender::bodyProgress, this, &QNetworkReply::uploadProgress);
    connect(m_sender, &HttpRequestSender::sent, this, [this] {
        m_requestSent = true;
        emit requestSent();
    });
    connect(m_sender, &HttpRequestSender::bodyEndedEarly, this, [this] {
        fail(UnknownContentError, QStringLiteral("The request body ended before its announced length"));
    });
    m_sender->start();
}

// Whether the method and every field keep to their own lines and cannot pass for another field
// (a request or a header smuggled in), whoever built the request.
bool BoundedNetworkReply::isWellFormed() const
{
    if (!http_syntax::isToken(m_method))
        return false;
    const QList<QByteArray> names = m_current.rawHeaderList();
    return std::all_of(names.begin(), names.end(), [this](const QByteArray &name) {
        return http_syntax::isToken(name) && !http_syntax::hasLineBreak(m_current.rawHeader(name));
    });
}

QByteArray BoundedNetworkReply::requestHead(qint64 bodyLength) const
{
    const QUrl url = m_current.url();
    QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/'))
        target.prepend('/');
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1 && url.port() != HttpConnection::defaultPort(url))
        host += ':' + QByteArray::number(url.port());

    QByteArray head = m_method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const QByteArray &name : m_current.rawHeaderList()) {
        if (!isFramingField(name))
            head += name + ": " + m_current.rawHeader(name) + "\r\n";
    }
    if (!m_current.hasRawHeader("User-Agent"))
        head += "User-Agent: Mozilla/5.0\r\n"; // what Qt sends
    // A bodiless GET, HEAD or DELETE says nothing of a body, whatever device Qt handed over.
    if (bodyLength > 0 || m_method == "POST" || m_method == "PUT" || m_method == "PATCH")
        head += "Content-Length: " + QByteArray::number(bodyLength) + "\r\n";
    return head + "\r\n";
}

QAbstractSocket *BoundedNetworkReply::socket() const
{
    return m_connection->socket();
}

void BoundedNetworkReply::queuePull()
{
    if (!m_connection || m_pullQueued)
        return;
    m_pullQueued = true;
    QMetaObject::invokeMethod(this, &BoundedNetworkReply::pull, Qt::QueuedConnection);
}

// Moves answer bytes from the socket through the parser into the body, no more than the read
// buffer has room for; what the socket holds meanwhile stays there, and the kernel's. A reader
// that takes what it is told of at once makes room again, so the turn goes on until the socket
// is drained.
void BoundedNetworkReply::pull()
{
    m_pullQueued = false;
    const QPointer<BoundedNetworkReply> alive(this);
    for (;;) {
        if (!m_connection || isFinished())
            return;
        const qint64 before = m_parser->bodyBytes();
        if (!fill())
            return;
        const qint64 fresh = m_parser->bodyBytes() - before;
        if (fresh > 0) {
            emit readyRead();
            if (!alive || isFinished())
                return;
            emit downloadProgress(m_parser->bodyBytes(), m_parser->announcedLength());
            if (!alive || isFinished())
                return;
        }
        if (ended() || fresh == 0 || socket()->bytesAvailable() == 0)
            return;
    }
}

// False when the reply ended, or moved on to a redirect, meanwhile.
bool BoundedNetworkReply::fill()
{
    using State = HttpAnswerParser::State;
    // What was read goes once per fill, not once per read.
    m_body.remove(0, std::exchange(m_bodyRead, 0));
    char piece[16 << 10];
    while (m_parser->state() == State::Head || m_parser->state() == State::Body) {
        const qint64 room = readBufferSize() > 0 ? readBufferSize() - m_body.size() : qint64(sizeof piece);
        if (room <= 0)
            break;
        const qint64 read = socket()->read(piece, std::min<qint64>(room, sizeof piece));
        if (read <= 0)
            break;
        m_answerBytes += read;
        const bool inHead = !m_parser->headComplete();
        const qsizetype kept = m_body.size();
        m_parser->feed(QByteArrayView(piece, read), m_body);
        if (inHead && m_parser->headComplete() && !takeHead())
            return false;
        if (!inHead && m_cacheWriter)
            m_cacheWriter->write(QByteArrayView(m_body).sliced(kept));
    }
    switch (m_parser->failure()) {
    case HttpAnswerParser::Failure::None: return true;
    case HttpAnswerParser::Failure::HeadTooLarge:
        fail(ProtocolFailure, QStringLiteral("The server's answer headers are larger than %1 bytes")
                                  .arg(HttpAnswerParser::kMaxHeadBytes));
        return false;
    default: fail(ProtocolFailure, QStringLiteral("The server's answer is not valid HTTP")); return false;
    }
}

// Ends the reply when its answer is whole, or when the peer has ended (closed the connection or
// sent its closing alert) and all it sent is read: nothing more is coming.
bool BoundedNetworkReply::ended()
{
    using State = HttpAnswerParser::State;
    if (m_parser->state() == State::Complete) {
        complete();
        return true;
    }
    if (!m_connection->peerHasEnded() || socket()->bytesAvailable() > 0)
        return false;
    // A body read until the close is whole only when the peer closed as it meant to.
    if (m_connection->closedCleanly() && m_parser->closed() == State::Complete)
        complete();
    else if (!retryOnFreshConnection())
        failOnConnection(RemoteHostClosedError, kClosedEarly);
    return true;
}

// The answer's head has come: a redirect to follow, or the metadata to publish.
bool BoundedNetworkReply::takeHead()
{
    const int status = m_parser->statusCode();
    const QByteArray location = m_parser->header("Location");
    const bool following = m_policy != QNetworkRequest::ManualRedirectPolicy
                        && m_policy != QNetworkRequest::UserVerifiedRedirectPolicy;
    std::optional<Refused> refusal;
    if (isRedirect(status) && !location.isEmpty() && following) {
        const QUrl target = m_current.url().resolved(QUrl::fromEncoded(location));
        refusal = redirectRefusal(target);
        if (!refusal) {
            followRedirect(target, status);
            return false;
        }
    }

    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QString::fromLatin1(m_parser->reasonPhrase()));
    setAttribute(QNetworkRequest::ConnectionEncryptedAttribute, isSecure(m_current.url()));
    setAttribute(QNetworkRequest::Http2WasUsedAttribute, false);
    if (isRedirect(status) && !location.isEmpty())
        setAttribute(QNetworkRequest::RedirectionTargetAttribute, QUrl::fromEncoded(location));
    for (const auto &[name, value] : m_parser->headers()) { // fields of one name joined, as Qt does
        QByteArray joined = rawHeader(name);
        if (!joined.isEmpty())
            joined += name.compare("Set-Cookie", Qt::CaseInsensitive) == 0 ? "\n" : ", ";
        setRawHeader(name, joined + value);
    }
    if (refusal) {
        refuse(*refusal);
        return false;
    }
    m_cacheWriter = AnswerCacheWriter::begin(m_cache, m_method, m_current, url(), *m_parser);
    if (m_cacheWriter)
        m_cacheWriter->write(QByteArrayView(m_body).sliced(m_bodyRead)); // all of it came with the head
    const QPointer<BoundedNetworkReply> alive(this);
    emit metaDataChanged();
    return alive && !isFinished();
}

// Why a redirect to target is not followed, or nothing when it is.
std::optional<BoundedNetworkReply::Refused> BoundedNetworkReply::redirectRefusal(const QUrl &target) const
{
    const QUrl from = m_current.url();
    if (!isNetworkAddress(target)) {
        return Refused{Refusal::InsecureRedirect, ProtocolUnknownError,
                       QStringLiteral("A redirect to an address that is neither http nor https was refused")};
    }
    const int most = std::min(kMaxRedirects, request().maximumRedirectsAllowed());
    if (m_redirects >= most) {
        return Refused{Refusal::TooManyRedirects, TooManyRedirectsError,
                       QStringLiteral("The request was redirected more than %1 times and was stopped").arg(most)};
    }
    if (isSecure(from) && !isSecure(target)) {
        return Refused{Refusal::InsecureRedirect, InsecureRedirectError,
                       QStringLiteral("A redirect from https to plain http was refused")};
    }
    if (m_policy == QNetworkRequest::SameOriginRedirectPolicy && !sameOrigin(from, target)) {
        return Refused{Refusal::InsecureRedirect, InsecureRedirectError,
                       QStringLiteral("A redirect to another origin was refused")};
    }
    return std::nullopt;
}

// As Qt does: 307 and 308 send the same request again, which needs a body that can be read a
// second time; the others go on as a GET without the body (a HEAD stays a HEAD).
void BoundedNetworkReply::followRedirect(const QUrl &target, int status)
{
    ++m_redirects;
    dropConnection();
    m_body.clear();
    m_bodyRead = 0;
    if (status != 307 && status != 308 && m_method != "HEAD") {
        m_method = "GET";
        m_outgoing = nullptr;
        m_current.setRawHeader("Content-Type", QByteArray());
        m_current.setRawHeader("Content-Length", QByteArray());
    } else if (!rewindBody()) {
        fail(ContentReSendError, QStringLiteral("The request body cannot be sent again for a redirect"));
        return;
    }
    if (!sameOrigin(m_current.url(), target)) { // credentials stay with the origin they were meant for
        m_current.setRawHeader("Authorization", QByteArray());
        m_current.setRawHeader("Cookie", QByteArray());
    }
    m_current.setUrl(target);
    setUrl(target);
    const QPointer<BoundedNetworkReply> alive(this);
    emit redirected(target);
    if (alive)
        startExchange();
}

void BoundedNetworkReply::onSocketError(QAbstractSocket::SocketError socketError)
{
    // A close is judged by what came before it: the end of a body read until the close, or early.
    if (socketError == QAbstractSocket::RemoteHostClosedError) {
        queuePull();
        return;
    }
    if (retryOnFreshConnection())
        return;
    failOnConnection(errorForSocket(socketError), m_connection ? socket()->errorString() : QString());
}

// The connection broke the exchange off. After a renegotiation that the server asked for and we
// refused, whatever the server did next (an alert of its own, a close) was its answer to that.
void BoundedNetworkReply::failOnConnection(NetworkError code, const QString &text)
{
    if (m_connection && m_connection->refusedRenegotiation())
        refuse({Refusal::Renegotiation, SslHandshakeFailedError, kRenegotiationRefused});
    else
        fail(code, text);
}

void BoundedNetworkReply::refuse(const Refused &refused)
{
    if (isFinished())
        return;
    m_refusal = refused.refusal;
    fail(refused.error, refused.text);
}

// A kept connection may have been closed by its server just as it was taken: a request that is
// safe to send twice goes once more, on a fresh connection, when nothing of an answer came.
bool BoundedNetworkReply::retryOnFreshConnection()
{
    if (!m_reusedConnection || m_freshConnectionsOnly || m_answerBytes > 0 || !isIdempotent(m_method))
        return false;
    if (!rewindBody())
        return false;
    m_freshConnectionsOnly = true;
    dropConnection();
    startExchange();
    return true;
}

// Puts the body back at its start for sending again; false when it cannot be read a second time.
bool BoundedNetworkReply::rewindBody()
{
    return !m_outgoing || (!m_outgoing->isSequential() && m_outgoing->seek(m_outgoingStart));
}

// The connection goes back to the pool when it can carry another exchange: the answer ended by
// its own framing with nothing after it, the whole request went out, and both ends keep it open
// (no closing alert came either).
void BoundedNetworkReply::releaseConnection()
{
    if (!m_pool || !m_connection || !m_requestSent || !m_parser->leavesConnectionOpen()
        || socket()->state() != QAbstractSocket::ConnectedState || socket()->bytesAvailable() > 0
        || m_connection->peerHasEnded()) {
        dropConnection();
        return;
    }
    if (m_sender) {
        m_sender->stop();
        m_sender->deleteLater(); // it may be inside one of its own signals
        m_sender = nullptr;
    }
    m_connection->disconnect(this);
    socket()->disconnect(this);
    m_pool->keep(std::exchange(m_connection, nullptr));
}

void BoundedNetworkReply::complete()
{
    releaseConnection();
    const int status = m_parser->statusCode();
    if (status >= 400) {
        const NetworkError code = errorForStatus(status);
        setError(code, QStringLiteral("Error transferring %1 - server replied: %2")
                           .arg(url().toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery),
                                QString::fromLatin1(m_parser->reasonPhrase())));
        m_cacheWriter.reset();
        const QPointer<BoundedNetworkReply> alive(this);
        emit errorOccurred(code);
        if (!alive || isFinished())
            return;
    }
    if (m_cacheWriter)
        m_cacheWriter->commit();
    setFinished(true);
    emit finished();
}

void BoundedNetworkReply::fail(NetworkError code, const QString &text)
{
    if (isFinished())
        return;
    dropConnection();
    m_cacheWriter.reset(); // nothing of a broken answer is kept
    setError(code, text);
    const QPointer<BoundedNetworkReply> alive(this);
    emit errorOccurred(code);
    if (!alive || isFinished())
        return;
    setFinished(true);
    emit finished();
}

void BoundedNetworkReply::dropConnection()
{
    if (m_sender) {
        m_sender->stop();
        m_sender = nullptr; // a child of the socket
    }
    if (!m_connection)
        return;
    m_connection->disconnect(this);
    socket()->disconnect(this);
    m_connection->abort();
    m_connection->deleteLater(); // it may be inside one of its socket's signals
    m_connection = nullptr;
}

} // namespace quillet
