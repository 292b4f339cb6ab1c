/*
 * Implements codes that hold nothing, an HTTP status, or a shared record of a caught error's text
 * and exception. Each code has a text form and a hash. withCode joins a message and a code's text
 * without repeating it.
 */
#include "core/errors/error_code.h"

#include <QHash>

namespace quillet {

ErrorCode ErrorCode::fromError(const QString &text, std::exception_ptr error)
{
    ErrorCode code;
    // The record is shared and immutable, so copies of this code point to one record, and equality
    // relies on that.
    code.m_value = std::make_shared<const CaughtError>(CaughtError{text, std::move(error)});
    return code;
}

ErrorCode ErrorCode::fromCurrentException()
{
    const std::exception_ptr current = std::current_exception();
    // Rethrowing is the only way to reach what() through an exception_ptr. When there is no
    // current exception, or it is not a std::exception, the text is "Unknown error".
    try {
        if (current)
            std::rethrow_exception(current);
    } catch (const std::exception &error) {
        return fromError(QString::fromUtf8(error.what()), current);
    } catch (...) {
    }
    return fromError(QStringLiteral("Unknown error"), current);
}

QString currentErrorText()
{
    return ErrorCode::fromCurrentException().toString();
}

std::exception_ptr ErrorCode::exception() const
{
    return isError() ? std::get<std::shared_ptr<const CaughtError>>(m_value)->exception : nullptr;
}

QString ErrorCode::toString() const
{
    if (isStatus())
        return QString::number(status());
    if (isError())
        return std::get<std::shared_ptr<const CaughtError>>(m_value)->text;
    return {};
}

size_t ErrorCode::hash() const
{
    if (isStatus())
        return qHash(status());
    if (isError())
        return qHash(std::get<std::shared_ptr<const CaughtError>>(m_value)->text);
    return 0;
}

QString withCode(const QString &message, const ErrorCode &code)
{
    if (code.isAbsent())
        return message;
    const QString text = code.toString();
    // Example: message "Failed to save tokens: timeout" with code text "timeout" is returned
    // unchanged.
    if (message.endsWith(QStringLiteral(": ") + text))
        return message;
    return message + QStringLiteral(": ") + text;
}

bool operator==(const ErrorCode &a, const ErrorCode &b)
{
    // When either side is absent or a status, the variants are compared directly. Equal statuses
    // match, and a status never equals an error.
    if (!a.isError() || !b.isError())
        return a.m_value == b.m_value;
    const auto &first = std::get<std::shared_ptr<const ErrorCode::CaughtError>>(a.m_value);
    const auto &second = std::get<std::shared_ptr<const ErrorCode::CaughtError>>(b.m_value);
    // The error object decides, not its wrapper: one caught exception wrapped twice is one error.
    // A code made from a text alone has no object beyond its wrapper.
    return first == second || (first->exception && first->exception == second->exception && first->text == second->text);
}

} // namespace quillet
