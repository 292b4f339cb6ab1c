/*
 * Stamps a new user with one clock reading for both timestamps.
 */
#include "data/models/user_model.h"

#include "core/utils/clock.h"

namespace quillet {

UserModel::UserModel() : createdAt(Clock::now()), updatedAt(createdAt) {}

} // namespace quillet
