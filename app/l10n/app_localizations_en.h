#pragma once

#include "l10n/app_localizations.h"

namespace quillet {

class AppLocalizationsEn : public AppLocalizations
{
public:
    QString languageCode() const override { return QStringLiteral("en"); }
    // ---- Start-up screens and main navigation ----
    QString splashWaitingText() const override;
    QString updateNow() const override;
    QString updateLater() const override;
    QString welcomeTitle() const override;
    QString welcomeSubtitle() const override;
    QString welcomeStartButton() const override;
    QString permissionsChecking() const override;
    QString navigationHome() const override;
    QString navigationSettings() const override;
    // ---- end of startup texts ----

    // ---- Sign-in screens, information sheets and settings ----
    // ---- end of signin texts ----

    // ---- Projects screen ----
    // ---- end of projects texts ----

    // ---- Caption editor: screen, timeline, overlay ----
    QString editorTitle() const override;
    QString editorSave() const override;
    QString editorTranslate() const override;
    QString editorBackTooltip() const override;
    // ---- end of editor texts ----

    // ---- Caption editor: style sheet, colour picker, words per segment, caption edit ----
    // ---- end of editor-sheets texts ----

    // ---- Caption editor: translation, save and render, rendering progress ----
    // ---- end of translation-render texts ----

    // ---- Video processing screen and upload ----
    // ---- end of processing texts ----
};

} // namespace quillet
