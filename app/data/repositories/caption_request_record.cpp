/*
 * Converts a stored caption request record into the request data the screens receive, and writes
 * that data back onto a record, field by field; the lists kept as JSON text on the record are left
 * to the caller.
 */
#include "data/repositories/caption_request_record.h"

namespace quillet::CaptionRequestRecord {

CaptionRequestData fieldsOf(const CaptionRequestModel &record)
{
    CaptionRequestData data;
    data.id = record.requestId.value_or(QString());
    data.status = record.status;
    data.trackingKey = record.trackingKey.value_or(QString());
    data.localVideoFilePath = record.localVideoFilePath.value_or(QString());
    data.mediaKey = record.mediaKey;
    data.provider = record.provider;
    data.error = record.error;
    // The service's times win; a record without them reports its local creation and change times
    // instead.
    data.createdAt = record.createdAt.value_or(record.localCreatedAt);
    data.updatedAt = record.updatedAt.value_or(record.localUpdatedAt);
    return data;
}

void writeFields(CaptionRequestModel &record, const CaptionRequestData &data)
{
    record.requestId = data.id;
    record.trackingKey = data.trackingKey;
    record.status = data.status;
    record.localVideoFilePath = data.localVideoFilePath;
    record.mediaKey = data.mediaKey;
    record.provider = data.provider;
    record.error = data.error;
    record.createdAt = data.createdAt;
    record.updatedAt = data.updatedAt;
}

} // namespace quillet::CaptionRequestRecord
