/*
 * Takes a widget's direction from the language code of the localizations found for it, or left to
 * right when none are found.
 */
#include "presentation/shared/language_direction.h"

#include "l10n/app_localizations.h"

namespace quillet {

Qt::LayoutDirection LanguageDirection::at(const QWidget *widget)
{
    const AppLocalizations *texts = AppLocalizations::of(widget);
    return texts ? of(texts->languageCode()) : Qt::LeftToRight;
}

} // namespace quillet
