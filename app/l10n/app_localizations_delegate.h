#pragma once

#include "l10n/app_localizations.h"

#include <QStringList>

namespace quillet {

// How the application frame picks its text table for a language code.
class AppLocalizationsDelegate
{
public:
    // In the frame's order of preference.
    static QStringList supportedLanguages() { return {QStringLiteral("en"), QStringLiteral("fa")}; }

    static bool isSupported(const QString &languageCode) { return supportedLanguages().contains(languageCode); }
    static const AppLocalizations &load(const QString &languageCode) { return lookupAppLocalizations(languageCode); }
    // A table never changes while the program runs.
    static bool shouldReload() { return false; }

    // The supported language the frame uses for languageCode: itself, or the first supported one.
    static QString resolve(const QString &languageCode)
    {
        return isSupported(languageCode) ? languageCode : supportedLanguages().first();
    }
};

} // namespace quillet
