/*
 * Returns the decoded body's "message" only when the body is an object and that field is a string;
 * otherwise there is none.
 */
#include "core/services/http/http_response.h"

namespace quillet {

std::optional<QString> HttpResponse::bodyMessage() const
{
    if (!json || !json->is_object())
        return std::nullopt;
    const auto found = json->find("message");
    if (found == json->end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

} // namespace quillet
