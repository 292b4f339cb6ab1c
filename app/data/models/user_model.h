#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillet {

// A user record of the schema; no two users share a phone number.
struct UserModel
{
    UserModel();

    qint64 id = 0;
    std::optional<QString> phoneNumber;
    std::optional<QString> displayName;
    std::optional<QString> metadata;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> lastLoginAt;
};

} // namespace quillet
