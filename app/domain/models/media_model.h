/*
 * Defines the stored media record that serves both projects and uploaded audio files, told apart
 * by mediaType holding one of the two type constants. The constructor sets only title, mediaType,
 * duration, filePath, size, format and the three dates; the other fields start empty, zero or
 * false.
 */
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillet {

// A stored media item: a project when mediaType is "video", an uploaded audio file when "audio".
struct MediaModel
{
    static constexpr char kVideoType[] = "video";
    static constexpr char kAudioType[] = "audio";

    // An absent createdAt or updatedAt is now.
    MediaModel(std::optional<QString> title, std::optional<QString> mediaType, std::optional<qint64> duration,
               std::optional<QString> filePath, std::optional<qint64> size, std::optional<QString> format,
               std::optional<QDateTime> createdAt = std::nullopt, std::optional<QDateTime> updatedAt = std::nullopt);

    // Starts at 0 and is not set by the constructor.
    qint64 id = 0;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> mediaType;
    std::optional<qint64> duration; // milliseconds
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<QString> filePath;
    std::optional<QString> thumbnailBase64;
    std::optional<qint64> size; // bytes
    std::optional<QString> format;
    std::optional<qint64> bitrate;
    std::optional<double> frameRate;
    std::optional<qint64> sampleRate;
    QList<qint64> fileIds;
    std::optional<qint64> userId;
    std::optional<QString> metadata;
    QStringList tags;
    QDateTime createdAt;
    QDateTime updatedAt;
    // Always the construction time, unlike createdAt and updatedAt, which a caller may supply.
    QDateTime recordedAt;
    bool isFavorite = false;
    bool isArchived = false;
    std::optional<QString> trackingKey;
};

} // namespace quillet
