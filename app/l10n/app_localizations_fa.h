#pragma once

#include "l10n/app_localizations.h"

namespace quillet {

class AppLocalizationsFa : public AppLocalizations
{
public:
    QString languageCode() const override { return QStringLiteral("fa"); }
    // ---- Start-up screens and main navigation ----
    QString splashWaitingText() const override;
    QString updateNow() const override;
    QString updateLater() const override;
    QString welcomeTitle() const override;
    QString welcomeSubtitle() const override;
    QString welcomeStartButton() const override;
    QString permissionsChecking() const override;
    // ---- end of startup texts ----

    // ---- Sign-in screens, information sheets and settings ----
    // ---- end of signin texts ----

    // ---- Projects screen ----
    QString projectsTitle() const override;
    QString projectsCreateSubtitle() const override;
    QString projectsPreparing() const override;
    QString projectsEmptyTitle() const override;
    QString projectsEmptyLine1() const override;
    QString projectsEmptyLine2() const override;
    QString projectsDeleteTooltip() const override;
    QString projectsUntitled() const override;
    QString projectsUnknownDate() const override;
    QString projectsToday() const override;
    QString projectsYesterday() const override;
    QString projectsDaysAgoSuffix() const override;
    QString deleteMediaTitle() const override;
    QString deleteMediaContent() const override;
    QString deleteMediaCancel() const override;
    QString deleteMediaConfirm() const override;
    QString videoSelectionFailed() const override;
    QString mediaDeletedSuccessfully() const override;
    QString errorDeletingMedia() const override;
    // ---- end of projects texts ----

    // ---- Caption editor: screen, timeline, overlay ----
    // ---- end of editor texts ----

    // ---- Caption editor: style sheet, colour picker, words per segment, caption edit ----
    // ---- end of editor-sheets texts ----

    // ---- Caption editor: translation, save and render, rendering progress ----
    // ---- end of translation-render texts ----

    // ---- Video processing screen and upload ----
    // ---- end of processing texts ----
};

} // namespace quillet
