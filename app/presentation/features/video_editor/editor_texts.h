#pragma once

#include "l10n/app_localizations.h"

namespace quillet {

// The texts in force where widget is shown; Persian, the default language, outside a frame.
inline const AppLocalizations &editorTexts(const QWidget *widget)
{
    const AppLocalizations *texts = AppLocalizations::of(widget);
    return texts ? *texts : lookupAppLocalizations(QStringLiteral("fa"));
}

} // namespace quillet
