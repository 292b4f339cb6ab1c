#pragma once

#include "domain/models/media_model.h"

#include <QString>

#include <optional>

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

} // namespace quillet
