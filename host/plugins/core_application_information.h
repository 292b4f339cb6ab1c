/*
 * Answers the platform's application-information queries from the name and version set on the core
 * application object.
 */
#pragma once

#include "platform/application_information.h"

namespace quillet::host {

class CoreApplicationInformation : public platform::ApplicationInformation
{
public:
    QString appName() const override;
    QString version() const override;
    QString buildNumber() const override;
};

} // namespace quillet::host
