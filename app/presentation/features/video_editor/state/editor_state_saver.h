#pragma once

#include "core/errors/result.h"
#include "core/models/caption_segment.h"
#include "presentation/features/video_editor/state/stored_editor_state.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace quillet {

// Stores the editor's state at most once per delay however often it changes. Thousands of
// captions take tens of milliseconds to encode, too long for every keystroke's or click's turn of
// the window's loop: the list is encoded on a worker from a copy (which shares the list's data),
// and the record is written here, on the store's one thread. The latest state always wins: a
// state still encoding when a newer one is written is dropped.
class EditorStateSaver : public QObject
{
    Q_OBJECT
public:
    struct Snapshot
    {
        QString key;
        StoredEditorState::Values values;
        QList<int> hiddenOrder;
        QList<CaptionSegment> segments;
    };
    // Told of each write: the record's key and how the write went.
    using Written = std::function<void(const QString &key, const Result<void> &result)>;

    // A zero delay writes each state at once, on the caller's turn.
    EditorStateSaver(StoredEditorState &stored, std::chrono::milliseconds delay, Written written,
                     QObject *parent = nullptr);
    ~EditorStateSaver() override; // flushes

    // Stored within the delay; a snapshot still waiting is replaced. Not put off by later
    // snapshots: a long run of changes is still stored every delay.
    void save(Snapshot snapshot);
    bool isPending() const { return m_waiting || m_encoding; }
    // Writes the latest snapshot not yet stored now, on this thread.
    void flush();

private:
    struct Ticketed
    {
        quint64 ticket = 0;
        Snapshot snapshot;
    };

    void encodeWaiting();
    QCoro::Task<> encodeOnWorker(quint64 ticket, QList<CaptionSegment> segments);
    // Encodes the list here unless segmentsJson already holds it.
    void write(const Snapshot &snapshot, std::optional<QString> segmentsJson);

    StoredEditorState &m_stored;
    std::chrono::milliseconds m_delay;
    Written m_written;
    QTimer m_timer;
    quint64 m_lastTicket = 0;
    std::optional<Ticketed> m_waiting;  // newer than any state stored or encoding
    std::optional<Ticketed> m_encoding; // on the worker now
};

} // namespace quillet
