/*
 * Caches caption previews by tracking key and fills the cache in batches off the interface thread.
 * preview() answers from the cache at once and queues any key whose entry is missing or belongs to
 * an older load. A zero-interval single-shot timer then runs readWanted, which reads every queued
 * key through one store connection on a worker and emits changed for each preview that differs.
 * markOutdated bumps the load counter, so each entry is read again on its next ask. A fingerprint
 * of the stored text lets an unchanged record skip parsing.
 */
#include "presentation/features/home/state/caption_previews.h"

#include "core/errors/error_code.h"
#include "core/utils/json.h"
#include "core/utils/log.h"
#include "domain/repositories/project_repository.h"
#include "presentation/features/home/project_formatting.h"

#include <QFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <vector>

namespace quillet {
namespace {

const QString kParseErrorPrefix = QStringLiteral("Error parsing caption JSON: ");
const QString kReadErrorPrefix = QStringLiteral("Error getting caption preview: ");

struct Wanted
{
    QString trackingKey;
    std::optional<size_t> knownFingerprint;
};

struct Read
{
    QString trackingKey;
    bool unchanged = false; // the captions are those the known preview was made from
    std::optional<QStringList> preview;
    std::optional<size_t> fingerprint;
    QString logLine;
};

// Nothing stored gives a read with no preview and no fingerprint. A parse error keeps the
// fingerprint, so the same bad text is not parsed again on later asks; any other error drops it,
// so the next ask reads again.
Read readOne(CaptionPreviewReader::Connection &store, const Wanted &wanted)
{
    Read read;
    read.trackingKey = wanted.trackingKey;
    try {
        const std::optional<QString> stored = store.sentencedCaptions(wanted.trackingKey);
        if (!stored || stored->isEmpty())
            return read;
        const QString &captions = *stored;
        read.fingerprint = qHash(QStringView(captions));
        if (read.fingerprint == wanted.knownFingerprint) {
            read.unchanged = true;
            return read;
        }
        read.preview = ProjectFormatting::captionPreview(captions);
    } catch (const JsonFormatError &error) {
        read.preview.reset();
        read.logLine = kParseErrorPrefix + QString::fromUtf8(error.what());
    } catch (...) {
        read.preview.reset();
        read.fingerprint.reset();
        read.logLine = kReadErrorPrefix + currentErrorText();
    }
    return read;
}

// Opens one connection for the whole batch. If opening throws, every key still gets a read with
// the error line and no preview.
std::vector<Read> readOnWorker(const CaptionPreviewReader &reader, const std::vector<Wanted> &wanted)
{
    std::vector<Read> reads;
    reads.reserve(wanted.size());
    std::unique_ptr<CaptionPreviewReader::Connection> store;
    QString openError;
    try {
        store = reader.open();
    } catch (...) {
        openError = currentErrorText();
    }
    for (const Wanted &one : wanted) {
        if (store)
            reads.push_back(readOne(*store, one));
        else
            reads.push_back(Read{one.trackingKey, false, std::nullopt, std::nullopt, kReadErrorPrefix + openError});
    }
    return reads;
}

} // namespace

CaptionPreviews::CaptionPreviews(std::shared_ptr<ProjectRepository> projects, QObject *parent)
    : QObject(parent), m_projects(std::move(projects))
{
    // With a zero interval, every ask made in one pass of the event loop, such as a screenful of
    // cards being bound, joins one batch.
    m_batch.setSingleShot(true);
    m_batch.setInterval(0);
    connect(&m_batch, &QTimer::timeout, this, [this] { readWanted(); });
}

std::optional<QStringList> CaptionPreviews::preview(const QString &trackingKey)
{
    if (trackingKey.isEmpty())
        return std::nullopt;
    const auto known = m_known.constFind(trackingKey);
    const bool current = known != m_known.constEnd() && known->load == m_load;
    const bool onItsWay = m_inFlightLoad == m_load && m_inFlight.contains(trackingKey);
    // A key is queued only when its entry is from an older load, it is not being read for the
    // current load and it is not queued already.
    if (!current && !onItsWay && !m_wanted.contains(trackingKey)) {
        m_wanted.insert(trackingKey);
        // While a batch is reading, the timer stays off; readWanted restarts it at its end for
        // keys queued meanwhile.
        if (!m_reading)
            m_batch.start();
    }
    // An outdated preview is still returned, so a card keeps its old text until the new one
    // arrives.
    return known != m_known.constEnd() ? known->preview : std::nullopt;
}

void CaptionPreviews::markOutdated()
{
    ++m_load;
}

QCoro::Task<> CaptionPreviews::readWanted()
{
    if (m_reading || m_wanted.isEmpty())
        co_return;
    // The object may be destroyed while the worker runs or while changed is emitted; self is
    // checked after each of these points.
    QPointer<CaptionPreviews> self(this);
    m_reading = true;
    const int load = m_load;
    std::vector<Wanted> wanted;
    for (const QString &trackingKey : std::as_const(m_wanted))
        wanted.push_back({trackingKey, m_known.value(trackingKey).fingerprint});
    // preview() compares m_inFlightLoad with m_load, so after markOutdated a key already being
    // read is queued again.
    m_inFlight = m_wanted;
    m_inFlightLoad = load;
    m_wanted.clear();

    std::vector<Read> reads;
    const Result<CaptionPreviewReader> reader = m_projects->captionReader();
    // Without a reader, every wanted key gets a failed read at once and no worker is started.
    if (reader.isError()) {
        const QString line = kReadErrorPrefix + reader.failure().message();
        for (const Wanted &one : wanted)
            reads.push_back(Read{one.trackingKey, false, std::nullopt, std::nullopt, line});
    } else {
        QFuture<std::vector<Read>> reading = QtConcurrent::run(&readOnWorker, reader.data(), wanted);
        co_await reading;
        if (!self)
            co_return;
        reads = reading.takeResult();
    }
    m_reading = false;
    m_inFlight.clear();

    QStringList changedKeys;
    for (Read &read : reads) {
        if (!read.logLine.isEmpty())
            Log::line(read.logLine);
        Known &known = m_known[read.trackingKey];
        // A read that a load overtook stays outdated: the next ask reads the record again.
        known.load = load;
        if (read.unchanged)
            continue;
        known.fingerprint = read.fingerprint;
        // Only a preview that differs is announced; a failed read gives none, which clears and
        // announces a preview shown before.
        if (known.preview != read.preview) {
            known.preview = std::move(read.preview);
            changedKeys << read.trackingKey;
        }
    }
    for (const QString &trackingKey : std::as_const(changedKeys)) {
        emit changed(trackingKey);
        if (!self)
            co_return;
    }
    // Keys asked for during the read start the next batch.
    if (!m_wanted.isEmpty())
        m_batch.start();
}

} // namespace quillet
