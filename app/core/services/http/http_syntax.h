#pragma once

#include <QByteArrayView>

#include <cstring>

namespace quillet::http_syntax {

// A token of HTTP (a method, a field name): no spaces, controls or separators, so that it can
// neither end its line nor pass part of itself off as something else.
inline bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c <= ' ' || c >= 127 || std::strchr("\"(),/:;<=>?@[\\]{}", c))
            return false;
    }
    return true;
}

inline bool hasLineBreak(QByteArrayView text)
{
    return text.contains('\r') || text.contains('\n');
}

} // namespace quillet::http_syntax
