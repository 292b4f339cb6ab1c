#pragma once

#include "core/errors/result.h"
#include "data/models/media_model.h"
#include "domain/repositories/stored_project.h"

#include <QSet>

#include <vector>

namespace quillet {

class ProjectRepository;

// The projects a load read, made true to the disk: a stored video path that no longer exists
// is replaced by the one found, and one line per project logs what its file looks like.
class ProjectPathRepair
{
public:
    explicit ProjectPathRepair(ProjectRepository &projects);

    // The records after their repairs; the ids of records removed meanwhile are added to gone.
    // A repair the store refuses ends the load with its error.
    Result<std::vector<MediaModel>> repair(const std::vector<StoredProject> &found, QSet<qint64> &gone);

private:
    ProjectRepository &m_projects;
};

} // namespace quillet
