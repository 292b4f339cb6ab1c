/*
 * Maps a language code to its text table. It finds the table for a widget by walking up the
 * widget's parents to the nearest one that setFrameLanguage marked with a language property.
 */
#include "l10n/app_localizations.h"

#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_fa.h"

#include <QWidget>

#include <stdexcept>

namespace quillet {
namespace {

// The dynamic property name that setFrameLanguage writes and of() reads back.
constexpr char kFrameLanguageProperty[] = "quilletLanguage";

} // namespace

const AppLocalizations &lookupAppLocalizations(const QString &languageCode)
{
    // Function-local statics: each table is built on its first lookup and then shared, so the
    // returned references stay valid.
    static const AppLocalizationsEn english;
    static const AppLocalizationsFa persian;
    if (languageCode == QLatin1String("en"))
        return english;
    if (languageCode == QLatin1String("fa"))
        return persian;
    // Matching is exact, so "en-US" or "FA" also throw.
    throw std::invalid_argument(
        QStringLiteral("AppLocalizations has no table for the unsupported locale \"%1\"; supported are en and fa")
            .arg(languageCode)
            .toStdString());
}

const AppLocalizations *AppLocalizations::of(const QWidget *widget)
{
    // The nearest marked widget wins, so a frame nested in another frame uses its own language. A
    // marked code that is not supported makes lookupAppLocalizations throw.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant language = w->property(kFrameLanguageProperty);
        if (language.isValid())
            return &lookupAppLocalizations(language.toString());
    }
    // No widget up to the top of the chain carries the property.
    return nullptr;
}

void AppLocalizations::setFrameLanguage(QWidget *frame, const QString &languageCode)
{
    frame->setProperty(kFrameLanguageProperty, languageCode);
}

} // namespace quillet
