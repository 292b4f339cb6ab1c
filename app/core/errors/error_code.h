#pragma once

#include <QString>

#include <exception>
#include <memory>
#include <variant>

namespace quillet {

// The optional code of a failure or an exception: an HTTP status, or the error that caused it.
// A caught error keeps its text and the exception itself; two error codes are equal only when
// they hold the very same error, however often it was wrapped.
class ErrorCode
{
public:
    ErrorCode() = default;
    ErrorCode(int status) : m_value(status) {}
    static ErrorCode fromError(const QString &text, std::exception_ptr error = nullptr);
    static ErrorCode fromCurrentException(); // inside a catch block

    bool isAbsent() const { return std::holds_alternative<std::monostate>(m_value); }
    bool isStatus() const { return std::holds_alternative<int>(m_value); }
    bool isError() const { return std::holds_alternative<std::shared_ptr<const CaughtError>>(m_value); }
    int status() const { return isStatus() ? std::get<int>(m_value) : 0; }
    std::exception_ptr exception() const;

    QString toString() const; // the code's own text form; empty when absent
    size_t hash() const;

    friend bool operator==(const ErrorCode &a, const ErrorCode &b);

private:
    struct CaughtError
    {
        QString text;
        std::exception_ptr exception;
    };
    std::variant<std::monostate, int, std::shared_ptr<const CaughtError>> m_value;
};

// The text form of a failure or an exception: the message, then ": " and the code's text. A
// message that already ends with that text (a wrapper quoting its cause) does not repeat it.
QString withCode(const QString &message, const ErrorCode &code);

// The text of the exception being handled (inside a catch block): what() for a standard
// exception, "Unknown error" for anything else.
QString currentErrorText();

} // namespace quillet
