/*
 * Debounces writes of the editor's stored state. save keeps only the latest snapshot, tagged with
 * a rising ticket, and a single-shot timer later has its caption list encoded on a worker thread.
 * The snapshot is then written through StoredEditorState and the result is reported to the written
 * callback. At most one encoding runs at a time; snapshots arriving meanwhile wait, and the timer
 * restarts when the encoding finishes. flush, run on quit and on destruction, writes the newest
 * snapshot at once without pre-encoded text, and any running encoding's result is then dropped by
 * its ticket.
 */
#include "presentation/features/video_editor/state/editor_state_saver.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent>

#include <utility>

namespace quillet {

EditorStateSaver::EditorStateSaver(StoredEditorState &stored, std::chrono::milliseconds delay, Written written,
                                   QObject *parent)
    : QObject(parent)
    , m_stored(stored)
    , m_delay(delay)
    , m_written(std::move(written))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(m_delay);
    connect(&m_timer, &QTimer::timeout, this, &EditorStateSaver::encodeWaiting);
    // The program may end with the editor open: its last change is stored all the same.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &EditorStateSaver::flush);
}

EditorStateSaver::~EditorStateSaver()
{
    flush();
}

void EditorStateSaver::save(Snapshot snapshot)
{
    // Each save overwrites any waiting snapshot, so of several quick changes only the last is
    // written. The ticket tells a finished worker whether its snapshot is still current.
    m_waiting = Ticketed{++m_lastTicket, std::move(snapshot)};
    // A zero or negative delay writes synchronously on every save. Otherwise later saves do not
    // restart a running timer, so the delay counts from the first unsaved change.
    if (m_delay.count() <= 0)
        flush();
    else if (!m_timer.isActive() && !m_encoding)
        m_timer.start();
}

void EditorStateSaver::flush()
{
    m_timer.stop();
    // A waiting snapshot is newer than the one being encoded, so it wins. The encoding one is
    // written only when nothing waits, so the latest change is never lost.
    std::optional<Ticketed> latest = m_waiting ? std::move(m_waiting) : std::move(m_encoding);
    m_waiting.reset();
    m_encoding.reset(); // its worker's text comes too late to be stored
    if (latest)
        write(latest->snapshot, std::nullopt);
}

void EditorStateSaver::encodeWaiting()
{
    if (!m_waiting || m_encoding)
        return;
    Ticketed next = std::move(*m_waiting);
    m_waiting.reset();
    // A change that left the list alone (the style, the hidden ones) needs no worker.
    if (std::optional<QString> known = m_stored.knownEncoding(next.snapshot.segments)) {
        write(next.snapshot, std::move(known));
        return;
    }
    const quint64 ticket = next.ticket;
    QList<CaptionSegment> segments = next.snapshot.segments;
    m_encoding = std::move(next);
    encodeOnWorker(ticket, std::move(segments));
}

QCoro::Task<> EditorStateSaver::encodeOnWorker(quint64 ticket, QList<CaptionSegment> segments)
{
    QPointer<EditorStateSaver> self(this);
    QFuture<QString> encoding =
        QtConcurrent::run([segments = std::move(segments)] { return StoredEditorState::encodeSegments(segments); });
    QString segmentsJson = co_await std::move(encoding);
    // A ticket mismatch means a flush already wrote a newer snapshot; writing this one would put
    // older data over it.
    if (!self || !m_encoding || m_encoding->ticket != ticket)
        co_return; // gone, or a flush stored a newer state meanwhile
    const Ticketed done = std::move(*m_encoding);
    m_encoding.reset();
    write(done.snapshot, std::move(segmentsJson));
    // Saves that arrived during the encoding started no timer, so their delay starts now.
    if (m_waiting)
        m_timer.start();
}

void EditorStateSaver::write(const Snapshot &snapshot, std::optional<QString> segmentsJson)
{
    const Result<void> result = segmentsJson
        ? m_stored.save(snapshot.key, snapshot.values, snapshot.hiddenOrder, snapshot.segments, std::move(*segmentsJson))
        : m_stored.save(snapshot.key, snapshot.values, snapshot.hiddenOrder, snapshot.segments);
    m_written(snapshot.key, result);
}

} // namespace quillet
