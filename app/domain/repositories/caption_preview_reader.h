#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillet {

// Reads the stored captions of projects on a worker thread, through a connection of its own.
// The value is cheap to copy and opens nothing until open() is called on the thread that reads.
class CaptionPreviewReader
{
public:
    // A read-only connection, used on the thread that opened it.
    class Connection
    {
    public:
        virtual ~Connection() = default;
        // The sentenced captions stored with the project's caption request, as stored; none
        // when no request has the key. Throws what the store throws.
        virtual std::optional<QString> sentencedCaptions(const QString &trackingKey) = 0;
    };

    explicit CaptionPreviewReader(std::function<std::unique_ptr<Connection>()> open) : m_open(std::move(open)) {}

    // Throws what the store throws when it cannot be opened.
    std::unique_ptr<Connection> open() const { return m_open(); }

private:
    std::function<std::unique_ptr<Connection>()> m_open;
};

} // namespace quillet
