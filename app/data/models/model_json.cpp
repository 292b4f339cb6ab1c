/*
 * Converts ISO 8601 date-time texts with milliseconds to and from QDateTime for the answer models.
 * A missing member can fall back to the current time.
 */
#include "data/models/model_json.h"

namespace quillet::model_json {

std::optional<QDateTime> optDateTime(const Json &object, std::string_view key)
{
    const std::optional<QString> text = json::optString(object, key);
    if (!text)
        return std::nullopt;
    const QDateTime value = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!value.isValid())
        throw JsonFormatError(std::string(key) + ": expected an ISO 8601 date-time, got \"" + text->toStdString() + "\"");
    return value;
}

QDateTime dateTimeOrNow(const Json &object, std::string_view key)
{
    // value_or evaluates currentDateTime even when the member is present. A malformed text still
    // throws rather than falling back.
    return optDateTime(object, key).value_or(QDateTime::currentDateTime());
}

Json dateTimeToJson(const QDateTime &value)
{
    return json::fromString(value.toString(Qt::ISODateWithMs));
}

} // namespace quillet::model_json
