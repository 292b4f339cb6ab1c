#pragma once

#include <QByteArrayView>
#include <QPointer>
#include <QUrl>

#include <memory>

class QAbstractNetworkCache;
class QIODevice;
class QNetworkRequest;

namespace quillet {

class HttpAnswerParser;

// Stores an answer in a manager's network cache as its body is read, as Qt's replies do, so
// that a later request preferring the cache finds it there. Only a GET's whole answer of 200
// without error is kept; one dropped before commit() leaves nothing in the cache.
class AnswerCacheWriter
{
public:
    // None when the cache, the request or the answer's head rule storing out.
    static std::unique_ptr<AnswerCacheWriter> begin(QAbstractNetworkCache *cache, const QByteArray &method,
                                                    const QNetworkRequest &request, const QUrl &url,
                                                    const HttpAnswerParser &head);
    ~AnswerCacheWriter();
    AnswerCacheWriter(const AnswerCacheWriter &) = delete;
    AnswerCacheWriter &operator=(const AnswerCacheWriter &) = delete;

    void write(QByteArrayView bytes);
    void commit();

private:
    AnswerCacheWriter(QAbstractNetworkCache *cache, QIODevice *device, const QUrl &url);

    QPointer<QAbstractNetworkCache> m_cache;
    QIODevice *m_device; // the cache's own, until inserted or removed
    QUrl m_url;
};

} // namespace quillet
