/*
 * Writes an HTTP answer into a QAbstractNetworkCache while its body streams in. begin() decides
 * from the method, the request's save attribute and the parsed head whether the answer may be
 * stored. It builds metadata without per-connection fields and asks the cache for a device.
 * write() feeds body bytes to that device and commit() inserts it. A writer destroyed before
 * commit() asks the cache to remove the URL's pending entry.
 */
#include "core/services/http/answer_cache_writer.h"

#include "core/services/http/http_answer_parser.h"

#include <QAbstractNetworkCache>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <QIODevice>
#include <QNetworkRequest>

namespace quillet {

namespace {

// Fields about this one connection, or this one body's framing, which a stored copy must not
// replay.
bool belongsToTheConnection(const QByteArray &name)
{
    for (const char *field : {"Connection", "Keep-Alive", "Transfer-Encoding", "Set-Cookie", "Proxy-Authenticate"}) {
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// "Sun, 06 Nov 1994 08:49:37 GMT"; invalid for any other form.
QDateTime httpDate(const QByteArray &text)
{
    QDateTime date = QLocale::c().toDateTime(QString::fromLatin1(text.trimmed()),
                                             QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    // The accepted form always names GMT, so the parsed time is marked as UTC rather than left as
    // local time.
    date.setTimeZone(QTimeZone::utc());
    return date;
}

// Until when the stored copy may be used without asking the server, as Qt reckons it when it
// stores an answer: max-age, else Expires.
QDateTime expiryOf(const HttpAnswerParser &head)
{
    // Example: "public, max-age=600" yields now plus 600 seconds. A directive whose max-age does
    // not parse as a number is skipped and the next one is tried.
    for (const QByteArray &directive : head.header("Cache-Control").split(',')) {
        const QByteArray trimmed = directive.trimmed().toLower();
        bool number = false;
        const qint64 seconds = trimmed.startsWith("max-age=") ? trimmed.mid(8).toLongLong(&number) : 0;
        if (number)
            return QDateTime::currentDateTimeUtc().addSecs(seconds);
    }
    // With no usable max-age, an absent or malformed Expires gives an invalid date.
    return httpDate(head.header("Expires"));
}

} // namespace

std::unique_ptr<AnswerCacheWriter> AnswerCacheWriter::begin(QAbstractNetworkCache *cache, const QByteArray &method,
                                                            const QNetworkRequest &request, const QUrl &url,
                                                            const HttpAnswerParser &head)
{
    // The save attribute defaults to true, so only a request that explicitly turned saving off is
    // skipped. No-store is found case-insensitively anywhere in Cache-Control.
    if (!cache || method != "GET" || head.statusCode() != 200
        || !request.attribute(QNetworkRequest::CacheSaveControlAttribute, true).toBool()
        || head.header("Cache-Control").toLower().contains("no-store"))
        return nullptr;
    QNetworkCacheMetaData metaData;
    metaData.setUrl(url);
    metaData.setSaveToDisk(true);
    metaData.setExpirationDate(expiryOf(head));
    metaData.setLastModified(httpDate(head.header("Last-Modified")));
    QNetworkCacheMetaData::RawHeaderList headers;
    for (const auto &field : head.headers()) {
        if (!belongsToTheConnection(field.first))
            headers.append(field);
    }
    metaData.setRawHeaders(headers);
    metaData.setAttributes({{QNetworkRequest::HttpStatusCodeAttribute, head.statusCode()},
                            {QNetworkRequest::HttpReasonPhraseAttribute, QString::fromLatin1(head.reasonPhrase())}});
    // A null device means the cache declined to take this answer.
    QIODevice *device = cache->prepare(metaData);
    if (!device)
        return nullptr;
    return std::unique_ptr<AnswerCacheWriter>(new AnswerCacheWriter(cache, device, url));
}

AnswerCacheWriter::AnswerCacheWriter(QAbstractNetworkCache *cache, QIODevice *device, const QUrl &url)
    : m_cache(cache), m_device(device), m_url(url)
{
}

// Still holding the device means commit() never ran. The unfinished entry is removed, and this is
// skipped if the cache itself is already gone.
AnswerCacheWriter::~AnswerCacheWriter()
{
    if (m_device && m_cache)
        m_cache->remove(m_url);
}

void AnswerCacheWriter::write(QByteArrayView bytes)
{
    if (m_device && m_cache)
        m_device->write(bytes.data(), bytes.size());
}

void AnswerCacheWriter::commit()
{
    // exchange clears m_device, so after commit the destructor and any later write() do nothing.
    if (m_device && m_cache)
        m_cache->insert(std::exchange(m_device, nullptr));
}

} // namespace quillet
