#pragma once

#include "data/models/media_model.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace quillet {

// A stored video project as a load finds it: the record, and what the disk says about its video.
struct StoredProject
{
    MediaModel record;
    // Where the project's video exists now (VideoLocalStorage::resolvedPath); none when nowhere.
    std::optional<QString> resolvedPath;
    // The file that was looked at (the resolved path, else the stored one) and its size when
    // it is a file.
    QString checkedPath;
    std::optional<qint64> checkedSize;
};

// Reads the video projects, newest first, and looks at their files, on a worker thread through a
// read-only connection of its own (storeFile is the open store's ObjectStore::filePath): a list of
// hundreds of records with their thumbnails would otherwise hold the window still. Throws what
// the store or the disk throws.
QCoro::Task<std::vector<StoredProject>> readStoredProjects(QString storeFile);

} // namespace quillet
