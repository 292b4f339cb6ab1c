#include "domain/models/caption_request_model.h"

#include "core/utils/clock.h"

namespace quillet {

// Stamps a new caption request with one reading of the clock, so its local created and updated
// times start equal.
CaptionRequestModel::CaptionRequestModel(std::optional<QString> requestId, QString status)
    : requestId(std::move(requestId)), status(std::move(status)), localCreatedAt(Clock::now()),
      localUpdatedAt(localCreatedAt)
{
}

void CaptionRequestModel::touch()
{
    localUpdatedAt = Clock::now();
}

} // namespace quillet
