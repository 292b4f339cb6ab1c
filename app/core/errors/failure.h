#pragma once

#include "core/errors/error_code.h"

#include <QString>

namespace quillet {

// What went wrong in a repository call. Failures are plain values: they compare equal by kind,
// message and code, and a kind is never equal to another kind.
class Failure
{
public:
    enum class Kind { General, Caption, Video, File };

    explicit Failure(QString message, ErrorCode code = {}) : Failure(Kind::General, std::move(message), std::move(code)) {}

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    const ErrorCode &code() const { return m_code; }

    // The message, then ": " and the code's text when there is a code.
    QString toString() const;
    size_t hash() const;

    friend bool operator==(const Failure &a, const Failure &b)
    {
        return a.m_kind == b.m_kind && a.m_message == b.m_message && a.m_code == b.m_code;
    }

protected:
    Failure(Kind kind, QString message, ErrorCode code)
        : m_kind(kind), m_message(std::move(message)), m_code(std::move(code)) {}

private:
    Kind m_kind;
    QString m_message;
    ErrorCode m_code;
};

class CaptionFailure : public Failure
{
public:
    explicit CaptionFailure(QString message, ErrorCode code = {}) : Failure(Kind::Caption, std::move(message), std::move(code)) {}
};

class VideoFailure : public Failure
{
public:
    explicit VideoFailure(QString message, ErrorCode code = {}) : Failure(Kind::Video, std::move(message), std::move(code)) {}
};

class FileFailure : public Failure
{
public:
    explicit FileFailure(QString message, ErrorCode code = {}) : Failure(Kind::File, std::move(message), std::move(code)) {}
};

} // namespace quillet
