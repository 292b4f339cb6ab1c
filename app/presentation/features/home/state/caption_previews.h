#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quillet {

class ProjectRepository;

// The caption previews of the projects screen, per tracking key. A preview is read and worked
// out on a worker thread through a read-only store connection of its own: a long transcript's
// captions take milliseconds to parse, and a screenful of cards would hold the window still.
// Until a preview arrives, the one known before is given (none the first time). Every project
// load makes the known previews outdated, so that edits made elsewhere show: the next ask reads
// the record again, and parses its captions again only when they changed.
class CaptionPreviews : public QObject
{
    Q_OBJECT
public:
    explicit CaptionPreviews(std::shared_ptr<ProjectRepository> projects, QObject *parent = nullptr);

    // The preview known for a tracking key (none for an empty key); asks for it to be read
    // when it was not read since the last load.
    std::optional<QStringList> preview(const QString &trackingKey);
    // Called at every project load: the captions may have changed since they were read.
    void markOutdated();
    // True while previews are asked for or being read.
    bool isReading() const { return m_reading || !m_wanted.isEmpty(); }

signals:
    // A preview was read that differs from the one given for the key before.
    void changed(const QString &trackingKey);

private:
    struct Known
    {
        std::optional<QStringList> preview;
        std::optional<size_t> fingerprint; // of the captions the preview was made from
        int load = -1;                     // the load it was read after
    };

    QCoro::Task<> readWanted();

    std::shared_ptr<ProjectRepository> m_projects;
    QHash<QString, Known> m_known;
    QSet<QString> m_wanted;   // asked for, to be read in the next batch
    QSet<QString> m_inFlight; // being read for load m_inFlightLoad
    int m_inFlightLoad = -1;
    int m_load = 0;
    bool m_reading = false;
    QTimer m_batch; // gathers the asks of one painting into one read
};

} // namespace quillet
