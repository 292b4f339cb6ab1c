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
    QString translationNoCaptions() const override;
    QString translationNoTrackingKey() const override;
    QString translationTitle() const override;
    QString translationDescription() const override;
    QString translationOriginalLanguage() const override;
    QString translationGeneratedBadge() const override;
    QString translationUseOriginal() const override;
    QString translationTranslateTo() const override;
    QString translationNote() const override;
    QString translationFailed() const override;
    QString translationSucceeded() const override;
    QString saveVideoTitle() const override;
    QString saveConfirmButton() const override;
    QString saveCancelButton() const override;
    QString videoTooLongTitle() const override;
    QString visitWebAppButton() const override;
    QString saveAnywayButton() const override;
    QString videoSavedSuccessfully() const override;
    QString renderErrorPrefix() const override;
    QString videoNotReady() const override;
    QString downloadErrorPrefix() const override;
    QString renderErrorTitle() const override;
    QString renderCloseButton() const override;
    QString renderDownloading() const override;
    QString renderCompositing() const override;
    QString renderSaving() const override;
    QString renderPreparing() const override;
    QString renderCompositingNote() const override;
    QString saveVideoMessage(const QString &estimate) const override;
    QString saveEstimate(int minutes) const override;
    QString videoTooLongMessage(const QString &host) const override;
    // ---- end of translation-render texts ----

    // ---- Video processing screen and upload ----
    QString processingPreviewPreparing() const override;
    QString processingPreviewWait() const override;
    QString processingTitleLabel() const override;
    QString processingTitleHint() const override;
    QString processingKeepConnectionTitle() const override;
    QString processingKeepConnectionText() const override;
    QString processingUploadButton() const override;
    QString processingGeneratingTitle() const override;
    QString processingGeneratingNote() const override;
    QString processingOfflineBanner() const override;
    QString processingVpnHint() const override;
    QString processingConnectToInternet() const override;
    QString processingErrorWord() const override;
    QString processingDefaultTitlePrefix() const override;
    // ---- end of processing texts ----
};

} // namespace quillet
