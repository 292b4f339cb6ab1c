#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillet {

// A file record of the schema; nothing in the application creates one yet.
struct FileModel
{
    FileModel();

    qint64 id = 0;
    std::optional<QString> fileName;
    std::optional<QString> filePath;
    std::optional<QString> fullPath;
    std::optional<QString> extension;
    std::optional<QString> mimeType;
    std::optional<qint64> size;
    std::optional<QString> hash;
    std::optional<QString> fileType;
    std::optional<qint64> mediaId;
    std::optional<qint64> userId;
    std::optional<QString> metadata;
    QDateTime createdAt;
    QDateTime updatedAt;
    QDateTime lastAccessedAt;
    bool existsLocally = false;
    bool isSynced = false;
};

} // namespace quillet
