/*
 * Stores the text form as UTF-8 at construction, so what() can return a pointer that stays valid.
 */
#include "core/errors/app_exception.h"

namespace quillet {

AppException::AppException(QString message, ErrorCode code)
    : m_message(std::move(message)), m_code(std::move(code)), m_what(toString().toUtf8())
{
}

QString AppException::toString() const
{
    return withCode(m_message, m_code);
}

} // namespace quillet
