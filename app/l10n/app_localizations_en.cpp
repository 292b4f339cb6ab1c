#include "l10n/app_localizations_en.h"

namespace quillet {

QString AppLocalizationsEn::splashWaitingText() const
{
    return QStringLiteral("We are fetching your data, please wait....");
}

QString AppLocalizationsEn::updateNow() const
{
    return QStringLiteral("Update Now");
}

QString AppLocalizationsEn::updateLater() const
{
    return QStringLiteral("Later");
}

QString AppLocalizationsEn::welcomeTitle() const
{
    return QStringLiteral("Welcome to Quillet");
}

QString AppLocalizationsEn::welcomeSubtitle() const
{
    return QStringLiteral("Create professional video captions with AI-powered transcription and beautiful styling.");
}

QString AppLocalizationsEn::welcomeStartButton() const
{
    return QStringLiteral("Start creating captions");
}

QString AppLocalizationsEn::permissionsChecking() const
{
    return QStringLiteral("Checking for the permissions...");
}

} // namespace quillet
