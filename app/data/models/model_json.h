#pragma once

#include "core/utils/json.h"

#include <QDateTime>
#include <QList>

#include <optional>
#include <string_view>

// Reading helpers shared by the service's answer models, on top of the strict JSON reader.
namespace quillet::model_json {

// An ISO 8601 text read as a date-time; absent or null gives none, any other text or type
// throws JsonFormatError.
std::optional<QDateTime> optDateTime(const Json &object, std::string_view key);
QDateTime dateTimeOrNow(const Json &object, std::string_view key); // the current local time when absent
Json dateTimeToJson(const QDateTime &value);

// A list member whose every element is read by reader; none when absent.
template<class T, class Reader>
std::optional<QList<T>> optList(const Json &object, std::string_view key, Reader reader)
{
    const Json *array = json::optArray(object, key);
    if (!array)
        return std::nullopt;
    QList<T> items;
    for (const Json &element : *array)
        items.append(reader(element));
    return items;
}

} // namespace quillet::model_json
