#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

namespace quillet {

// The envelope of every answer: {"success", "message", "data"}. Without a reader the payload
// is kept as it came.
template<class T = Json>
struct ApiResponse
{
    bool success = false;
    QString message;
    std::optional<T> data;

    template<class Reader>
    static ApiResponse fromJson(const Json &body, Reader reader)
    {
        json::requireObject(body, "answer");
        ApiResponse response;
        response.success = json::boolOr(body, "success", false);
        response.message = json::stringOr(body, "message");
        if (!json::isAbsent(body, "data"))
            response.data = reader(body.at("data"));
        return response;
    }

    static ApiResponse fromJson(const Json &body)
    {
        return fromJson(body, [](const Json &data) { return data; });
    }
};

} // namespace quillet
