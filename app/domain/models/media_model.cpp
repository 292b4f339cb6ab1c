/*
 * Builds a media record whose createdAt and updatedAt default to the present when not given, while
 * recordedAt always takes the present. One clock reading serves all three, so the defaults agree.
 */
#include "domain/models/media_model.h"

#include "core/utils/clock.h"

namespace quillet {

MediaModel::MediaModel(std::optional<QString> title, std::optional<QString> mediaType, std::optional<qint64> duration,
                       std::optional<QString> filePath, std::optional<qint64> size, std::optional<QString> format,
                       std::optional<QDateTime> createdAt, std::optional<QDateTime> updatedAt)
    : title(std::move(title)), mediaType(std::move(mediaType)), duration(duration), filePath(std::move(filePath)),
      size(size), format(std::move(format))
{
    const QDateTime now = Clock::now();
    this->createdAt = createdAt.value_or(now);
    this->updatedAt = updatedAt.value_or(now);
    recordedAt = now;
}

} // namespace quillet
