/*
 * Headers are found and set by case-insensitive name, and the first match wins, so duplicates
 * already in the list are neither merged nor removed.
 */
#include "core/services/http/http_request.h"

namespace quillet {

std::optional<QByteArray> HttpRequest::header(const QByteArray &name) const
{
    for (const HttpHeader &header : headers) {
        if (header.name.compare(name, Qt::CaseInsensitive) == 0)
            return header.value;
    }
    return std::nullopt;
}

void HttpRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    for (HttpHeader &header : headers) {
        if (header.name.compare(name, Qt::CaseInsensitive) == 0) {
            header.value = value;
            return;
        }
    }
    // With no match the header goes at the end, keeping the order headers were set in.
    headers.append({name, value});
}

} // namespace quillet
