#pragma once

#include "l10n/app_localizations.h"

namespace quillet {

class AppLocalizationsEn : public AppLocalizations
{
public:
    QString languageCode() const override { return QStringLiteral("en"); }
    QString splashWaitingText() const override;
    QString updateNow() const override;
    QString updateLater() const override;
    QString welcomeTitle() const override;
    QString welcomeSubtitle() const override;
    QString welcomeStartButton() const override;
    QString permissionsChecking() const override;
};

} // namespace quillet
