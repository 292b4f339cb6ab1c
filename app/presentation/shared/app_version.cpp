/*
 * Reads the version from the ApplicationInformation plugin when the registry has one. readLater
 * defers that read through a zero-delay timer tied to context.
 */
#include "presentation/shared/app_version.h"

#include "platform/application_information.h"
#include "platform/plugin_registry.h"

#include <QTimer>

namespace quillet {

std::optional<QString> AppVersion::read()
{
    if (const auto information = platform::PluginRegistry::instance().get<platform::ApplicationInformation>())
        return information->version();
    return std::nullopt;
}

void AppVersion::readLater(QObject *context, std::function<void(const QString &)> done)
{
    QTimer::singleShot(0, context, [done = std::move(done)] {
        // When no version is available, done is never called.
        if (const auto version = read())
            done(*version);
    });
}

} // namespace quillet
