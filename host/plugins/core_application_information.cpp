#include "host/plugins/core_application_information.h"

#include <QCoreApplication>

namespace quillet::host {

QString CoreApplicationInformation::appName() const { return QCoreApplication::applicationName(); }

QString CoreApplicationInformation::version() const { return QCoreApplication::applicationVersion(); }

QString CoreApplicationInformation::buildNumber() const
{
    // Builds carry no separate number; the last part of the version stands in for it.
    const QStringList parts = version().split(QLatin1Char('.'));
    return parts.isEmpty() ? QString() : parts.last();
}

} // namespace quillet::host
