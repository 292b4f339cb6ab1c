#pragma once

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace quillet {

// The application's version from the platform's application information.
class AppVersion
{
public:
    // The version, or none when the host gives no application information.
    static std::optional<QString> read();
    // Reads the version after the current event and hands it to done while context lives.
    static void readLater(QObject *context, std::function<void(const QString &)> done);
};

} // namespace quillet
