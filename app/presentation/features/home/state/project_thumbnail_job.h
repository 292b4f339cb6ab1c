#pragma once

#include "data/models/media_model.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace quillet {

class ProjectRepository;

// Makes the thumbnails that loaded projects lack (ffmpeg, off the UI thread) and stores each
// onto its record as stored now. Destroyed while ffmpeg runs, it stores nothing more.
class ProjectThumbnailJob : public QObject
{
    Q_OBJECT
public:
    explicit ProjectThumbnailJob(std::shared_ptr<ProjectRepository> projects, QObject *parent = nullptr);

    // Gives each of records without a thumbnail the one stored for it; the ids of records
    // removed meanwhile are added to gone. Answers the error that ends the load, if any.
    QCoro::Task<std::optional<QString>> makeMissing(std::vector<MediaModel> &records, QSet<qint64> &gone);

signals:
    // A thumbnail was stored; record is the project as stored now.
    void thumbnailStored(const MediaModel &record);

private:
    std::shared_ptr<ProjectRepository> m_projects;
};

} // namespace quillet
