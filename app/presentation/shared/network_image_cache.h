#pragma once

#include "core/services/http/http_request.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <vector>

class QNetworkAccessManager;

namespace quillet {

// Pictures at web addresses for the whole application, fetched once per address and kept on
// disk by the network cache. Every caller of the same address shares one request. A picture is
// decoded on a worker thread, never on the event loop.
class NetworkImageCache : public QObject
{
    Q_OBJECT
public:
    static NetworkImageCache &instance();

    // Calls done on the event loop with the picture, or a null image when it cannot be fetched
    // or decoded; receiver's destruction cancels the call.
    void fetch(const QString &url, QObject *receiver, std::function<void(const QImage &)> done);

    // Pictures are small: an answer beyond the limit, or one still coming at the deadline, is a
    // failed picture.
    static constexpr RequestOptions kLimits{std::chrono::seconds(15), std::chrono::seconds(15),
                                            std::chrono::seconds(15), 8 << 20, std::chrono::seconds(60)};
    void setLimits(const RequestOptions &limits) { m_limits = limits; }

    // Answers whose picture a worker is decoding now.
    int decodingCount() const { return m_decoding; }

private:
    explicit NetworkImageCache(QObject *parent);
    QCoro::Task<> decode(QString url, QByteArray body);
    void finish(const QString &url, const QImage &image);

    struct Waiter
    {
        QPointer<QObject> receiver;
        std::function<void(const QImage &)> done;
    };
    QNetworkAccessManager *m_network = nullptr;
    RequestOptions m_limits = kLimits;
    QHash<QString, QImage> m_images;
    QHash<QString, bool> m_failed;
    QHash<QString, std::vector<Waiter>> m_waiting;
    int m_decoding = 0;
};

} // namespace quillet
