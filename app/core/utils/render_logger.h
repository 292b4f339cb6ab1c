#pragma once

#include <QString>

namespace quillet {

// The render log: "[HH:mm:ss.zzz] [<platform>] [<tag>] <message>" on standard output.
class RenderLogger
{
public:
    static void log(const QString &tag, const QString &message);
};

} // namespace quillet
