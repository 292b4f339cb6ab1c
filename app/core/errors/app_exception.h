#pragma once

#include "core/errors/error_code.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace quillet {

// Raised by services and data sources; repositories catch it and return a Failure instead.
// what() is the text form: the message, then ": " and the code's text when there is a code.
class AppException : public std::exception
{
public:
    explicit AppException(QString message, ErrorCode code = {});

    const QString &message() const { return m_message; }
    const ErrorCode &code() const { return m_code; }
    QString toString() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    ErrorCode m_code;
    QByteArray m_what;
};

// Media conversion failures and every network or HTTP failure of the service client.
class VideoException : public AppException
{
public:
    using AppException::AppException;
};

// Local store failures, including any use of the store before it is open.
class DatabaseException : public AppException
{
public:
    using AppException::AppException;
};

// Token and file storage failures.
class FileException : public AppException
{
public:
    using AppException::AppException;
};

// Video composition and thumbnail failures.
class CompositingException : public AppException
{
public:
    using AppException::AppException;
};

// Failures while painting or encoding caption frames.
class RenderingException : public AppException
{
public:
    using AppException::AppException;
};

// E-mail sign-in and sign-up failures; carries the HTTP status of the failed call, which the
// text form does not show.
class AuthException : public AppException
{
public:
    explicit AuthException(QString message, std::optional<int> statusCode = std::nullopt)
        : AppException(std::move(message)), m_statusCode(statusCode) {}

    std::optional<int> statusCode() const { return m_statusCode; }

private:
    std::optional<int> m_statusCode;
};

} // namespace quillet
