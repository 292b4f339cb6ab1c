#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace quillet {

// Diagnostic output: UTF-8 to standard output, each line or block in one write so that lines
// from different threads never interleave.
class Log
{
public:
    static void line(const QString &text);
    static void block(const QStringList &lines);

    // Tests capture what would have been written; an empty sink restores standard output.
    using Sink = std::function<void(const QByteArray &)>;
    static void setSink(Sink sink);
};

} // namespace quillet
