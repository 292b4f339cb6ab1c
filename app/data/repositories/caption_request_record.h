#pragma once

#include "domain/models/caption_request_model.h"
#include "domain/repositories/caption_request_data.h"

namespace quillet {

// The one conversion between a caption request as the store keeps it and as the screens receive
// it. Only the request's own fields: its lists are JSON text in the record and are encoded or
// decoded by the caller, on a worker when they are long.
namespace CaptionRequestRecord {

CaptionRequestData fieldsOf(const CaptionRequestModel &record);
// Writes data's fields onto record; its lists and local times are left as they are.
void writeFields(CaptionRequestModel &record, const CaptionRequestData &data);

} // namespace CaptionRequestRecord
} // namespace quillet
