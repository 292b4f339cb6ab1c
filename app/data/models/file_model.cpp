/*
 * Gives a new file record one creation instant shared by its three timestamps.
 */
#include "data/models/file_model.h"

#include "core/utils/clock.h"

namespace quillet {

FileModel::FileModel() : createdAt(Clock::now()), updatedAt(createdAt), lastAccessedAt(createdAt) {}

} // namespace quillet
