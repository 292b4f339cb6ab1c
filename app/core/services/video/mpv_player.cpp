/*
 * Wraps one libmpv core handle for the UI thread. The core comes either from start(), which makes
 * it on a worker, or from adopt(), when an MpvStarted job elsewhere made it. Adopting installs a
 * wakeup callback that queues drainEvents() onto the player's thread, and drainEvents() empties
 * libmpv's event queue into the propertyChanged, propertyRead, fileLoaded and endFile signals.
 * read() tags its async requests with a fresh id so that ReadReplies collects exactly its own
 * replies. release() destroys the core and sets m_released, after which no core is adopted again.
 */
#include "core/services/video/mpv_player.h"

#include "core/services/video/mpv_library.h"
#include "core/services/video/mpv_start.h"
#include "core/utils/worker_task.h"

#include <QCoroSignal>
#include <QPointer>

#include <utility>

namespace quillet {

namespace {

// Runs on a libmpv thread. mpv holds its wakeup lock while calling this, and release() clears
// the callback under the same lock, so the player object is alive here. The queued call is
// dropped by Qt if the player is deleted before it runs.
void onWakeup(void *player)
{
    auto *self = static_cast<MpvPlayer *>(player);
    // Looked up by name and queued, so the events are handled on the thread the player lives on,
    // not on libmpv's.
    QMetaObject::invokeMethod(self, "drainEvents", Qt::QueuedConnection);
}

// Gathers the replies to one read(); done once all have come or the player is gone.
class ReadReplies : public QObject
{
    Q_OBJECT
public:
    // done fires once as many distinct names have replied as were asked for; replies tagged with
    // other ids belong to other reads and are skipped.
    ReadReplies(MpvPlayer *player, quint64 readId, qsizetype expected) : m_expected(expected)
    {
        connect(player, &MpvPlayer::propertyRead, this, [this, readId](quint64 id, const QString &name, const QVariant &value) {
            if (id != readId)
                return;
            values.insert(name, value);
            if (values.size() == m_expected)
                emit done();
        });
        // A destroyed player yields an empty hash, so the awaiting read() resumes instead of
        // hanging.
        connect(player, &QObject::destroyed, this, [this] {
            values.clear();
            emit done();
        });
    }

    QHash<QString, QVariant> values;

signals:
    void done();

private:
    const qsizetype m_expected;
};

} // namespace

MpvPlayer::MpvPlayer(const Options &options, QObject *parent) : QObject(parent), m_options(options)
{
}

QCoro::Task<bool> MpvPlayer::start()
{
    // A repeated call starts nothing: it reports whether a core is held, and a released player
    // always reports false.
    if (m_handle || m_released)
        co_return m_handle != nullptr;
    QPointer<MpvPlayer> self(this);
    useMpvNumericLocale();
    // Named: g++ 12 destroys a lambda's captures twice when the lambda is a temporary inside a
    // co_await expression.
    MpvStartPlan plan;
    plan.audioOutput = m_options.audioOutput.toUtf8();
    auto create = [plan = std::move(plan)] { return MpvStarted::run(plan); };
    MpvStarted started = co_await onWorker(std::move(create));
    // Whatever was made is discarded when the player died meanwhile, the start produced no handle,
    // or adopt() refused it.
    if (!self || !started.handle || !adopt(started)) {
        // The error is kept only on a live player that was not released; a release during the
        // start leaves m_error alone.
        if (self && !m_released)
            m_error = started.error;
        started.discard();
        co_return false;
    }
    co_return true;
}

bool MpvPlayer::adopt(MpvStarted &started)
{
    // Refuses a second core, a released player and an empty result, leaving started untouched for
    // the caller to discard.
    if (m_handle || m_released || !started.handle)
        return false;
    m_library = started.library;
    m_handle = std::exchange(started.handle, nullptr);
    // From here on, libmpv may call onWakeup on its own thread with this pointer.
    m_library->set_wakeup_callback(m_handle, &onWakeup, this);
    // Events the core had before the callback was set are waiting too.
    QMetaObject::invokeMethod(this, "drainEvents", Qt::QueuedConnection);
    return true;
}

MpvPlayer::~MpvPlayer()
{
    release();
}

void MpvPlayer::release()
{
    m_released = true; // a start still under way destroys the core it makes
    if (!m_handle)
        return;
    mpv_handle *handle = std::exchange(m_handle, nullptr);
    // Cleared before the core is destroyed so that no wakeup for it can queue drainEvents;
    // drainEvents also stops at the null m_handle.
    m_library->set_wakeup_callback(handle, nullptr, nullptr);
    destroyMpvCore(m_library, handle);
}

void MpvPlayer::observe(const char *name, int format)
{
    // User data 0 marks these events as plain changes, which drainEvents emits as propertyChanged.
    if (m_handle)
        m_library->observe_property(m_handle, 0, name, static_cast<mpv_format>(format));
}

void MpvPlayer::request(const char *name, int format)
{
    // The reply carries user data 0, so drainEvents emits it as propertyChanged rather than
    // propertyRead.
    if (m_handle)
        m_library->get_property_async(m_handle, 0, name, static_cast<mpv_format>(format));
}

QCoro::Task<QHash<QString, QVariant>> MpvPlayer::read(QList<PropertyRead> properties)
{
    if (!m_handle || properties.isEmpty())
        co_return {};
    // Pre-incremented so each read gets an id that no earlier read of this player used.
    const quint64 readId = ++m_lastReadId;
    // Connected before any request is sent, so no reply for this id can be missed.
    ReadReplies replies(this, readId, properties.size());
    for (const PropertyRead &property : std::as_const(properties))
        m_library->get_property_async(m_handle, readId, property.name, static_cast<mpv_format>(property.format));
    co_await qCoro(&replies, &ReadReplies::done);
    co_return replies.values;
}

bool MpvPlayer::load(const QString &fileOrAddress)
{
    return m_handle && loadMpvMedia(m_library, m_handle, fileOrAddress);
}

void MpvPlayer::setFlag(const char *name, bool value)
{
    int flag = value ? 1 : 0;
    if (m_handle)
        m_library->set_property(m_handle, name, MPV_FORMAT_FLAG, &flag);
}

void MpvPlayer::setDouble(const char *name, double value)
{
    if (m_handle)
        m_library->set_property(m_handle, name, MPV_FORMAT_DOUBLE, &value);
}

void MpvPlayer::setString(const char *name, const char *value)
{
    if (m_handle)
        m_library->set_property_string(m_handle, name, value);
}

void MpvPlayer::seek(double seconds)
{
    if (!m_handle)
        return;
    // Three decimals in fixed notation: 1.5 seconds becomes "1.500". absolute+exact seeks to that
    // time rather than to a nearby keyframe.
    const QByteArray position = QByteArray::number(seconds, 'f', 3);
    const char *arguments[] = {"seek", position.constData(), "absolute+exact", nullptr};
    m_library->command(m_handle, arguments);
}

std::optional<double> MpvPlayer::getDouble(const char *name) const
{
    double value = 0;
    // A blocking read; nullopt when there is no core or libmpv returns an error code.
    if (!m_handle || m_library->get_property(m_handle, name, MPV_FORMAT_DOUBLE, &value) < 0)
        return std::nullopt;
    return value;
}

QString MpvPlayer::errorText(int code) const
{
    // Empty while no core has been adopted, since no library is known yet.
    return m_library ? QString::fromUtf8(m_library->error_string(code)) : QString();
}

void MpvPlayer::drainEvents()
{
    // m_handle is checked on each pass because a slot run by one of the signals below may release
    // the player.
    while (m_handle) {
        // A zero timeout returns at once; the loop ends at the first MPV_EVENT_NONE, once the
        // queue is empty.
        mpv_event *event = m_library->wait_event(m_handle, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            return;
        switch (event->event_id) {
        case MPV_EVENT_PROPERTY_CHANGE:
        case MPV_EVENT_GET_PROPERTY_REPLY: {
            const auto *property = static_cast<mpv_event_property *>(event->data);
            QVariant value; // none for a failed read, whose reply still names the asked format
            if (event->error >= 0) {
                // Only double, int64 and flag values become QVariants; any other format leaves
                // value invalid.
                if (property->format == MPV_FORMAT_DOUBLE)
                    value = *static_cast<double *>(property->data);
                else if (property->format == MPV_FORMAT_INT64)
                    value = static_cast<qint64>(*static_cast<int64_t *>(property->data));
                else if (property->format == MPV_FORMAT_FLAG)
                    value = *static_cast<int *>(property->data) != 0;
            }
            const QString name = QString::fromUtf8(property->name);
            // Non-zero user data is how read() tags its requests, so those replies go to
            // propertyRead; observed changes and request() replies go out as propertyChanged.
            if (event->event_id == MPV_EVENT_GET_PROPERTY_REPLY && event->reply_userdata != 0)
                emit propertyRead(event->reply_userdata, name, value);
            else
                emit propertyChanged(name, value);
            break;
        }
        case MPV_EVENT_FILE_LOADED:
            emit fileLoaded();
            break;
        case MPV_EVENT_END_FILE: {
            const auto *end = static_cast<mpv_event_end_file *>(event->data);
            // Only an error ending counts as a failure and carries libmpv's text for its code; an
            // end for any other reason reports an empty text.
            const bool failed = end->reason == MPV_END_FILE_REASON_ERROR;
            emit endFile(failed, failed ? errorText(end->error) : QString());
            break;
        }
        default:
            break;
        }
    }
}

} // namespace quillet

#include "mpv_player.moc"
