#pragma once

#include <QString>

class QWidget;

namespace quillet {

// The texts of the screens that follow the interface language: one table per language.
class AppLocalizations
{
public:
    virtual ~AppLocalizations() = default;

    // "fa" or "en".
    virtual QString languageCode() const = 0;

    // The table in force where widget is shown: the nearest enclosing application frame's
    // language; nullptr outside any frame.
    static const AppLocalizations *of(const QWidget *widget);

    // Marks frame as an application frame in the given language (one of the supported ones).
    static void setFrameLanguage(QWidget *frame, const QString &languageCode);

    // ---- Start-up screens and main navigation ----
    virtual QString splashWaitingText() const = 0;
    virtual QString updateNow() const = 0;
    virtual QString updateLater() const = 0;
    virtual QString welcomeTitle() const = 0;
    virtual QString welcomeSubtitle() const = 0;
    virtual QString welcomeStartButton() const = 0;
    virtual QString permissionsChecking() const = 0;
    virtual QString navigationHome() const = 0;
    virtual QString navigationSettings() const = 0;
    // ---- end of startup texts ----

    // ---- Sign-in screens, information sheets and settings ----
    // ---- end of signin texts ----

    // ---- Projects screen ----
    // ---- end of projects texts ----

    // ---- Caption editor: screen, timeline, overlay ----
    virtual QString editorTitle() const = 0;
    virtual QString editorSave() const = 0;
    virtual QString editorTranslate() const = 0;
    virtual QString editorBackTooltip() const = 0;
    // ---- end of editor texts ----

    // ---- Caption editor: style sheet, colour picker, words per segment, caption edit ----
    // ---- end of editor-sheets texts ----

    // ---- Caption editor: translation, save and render, rendering progress ----
    virtual QString translationNoCaptions() const = 0;
    virtual QString translationNoTrackingKey() const = 0;
    virtual QString translationTitle() const = 0;
    virtual QString translationDescription() const = 0;
    virtual QString translationOriginalLanguage() const = 0;
    virtual QString translationGeneratedBadge() const = 0;
    virtual QString translationUseOriginal() const = 0;
    virtual QString translationTranslateTo() const = 0;
    virtual QString translationNote() const = 0;
    virtual QString translationFailed() const = 0;
    virtual QString translationSucceeded() const = 0;
    virtual QString saveVideoTitle() const = 0;
    virtual QString saveConfirmButton() const = 0;
    virtual QString saveCancelButton() const = 0;
    virtual QString videoTooLongTitle() const = 0;
    virtual QString visitWebAppButton() const = 0;
    virtual QString saveAnywayButton() const = 0;
    virtual QString videoSavedSuccessfully() const = 0;
    virtual QString renderErrorPrefix() const = 0;
    virtual QString videoNotReady() const = 0;
    virtual QString downloadErrorPrefix() const = 0;
    virtual QString renderErrorTitle() const = 0;
    virtual QString renderCloseButton() const = 0;
    virtual QString renderDownloading() const = 0;
    virtual QString renderCompositing() const = 0;
    virtual QString renderSaving() const = 0;
    virtual QString renderPreparing() const = 0;
    virtual QString renderCompositingNote() const = 0;
    // The save dialog's message around an estimate such as saveEstimate(3).
    virtual QString saveVideoMessage(const QString &estimate) const = 0;
    virtual QString saveEstimate(int minutes) const = 0;
    // The too-long dialog's message naming the web application's host.
    virtual QString videoTooLongMessage(const QString &host) const = 0;
    // ---- end of translation-render texts ----

    // ---- Video processing screen and upload ----
    virtual QString processingPreviewPreparing() const = 0;
    virtual QString processingPreviewWait() const = 0;
    virtual QString processingTitleLabel() const = 0;
    virtual QString processingTitleHint() const = 0;
    virtual QString processingKeepConnectionTitle() const = 0;
    virtual QString processingKeepConnectionText() const = 0;
    virtual QString processingUploadButton() const = 0;
    virtual QString processingGeneratingTitle() const = 0;
    virtual QString processingGeneratingNote() const = 0;
    virtual QString processingOfflineBanner() const = 0;
    // Persian only: empty in English.
    virtual QString processingVpnHint() const = 0;
    virtual QString processingConnectToInternet() const = 0;
    virtual QString processingErrorWord() const = 0;
    virtual QString processingDefaultTitlePrefix() const = 0;
    // ---- end of processing texts ----
};

// The table of a supported language; raises std::invalid_argument for any other code.
const AppLocalizations &lookupAppLocalizations(const QString &languageCode);

} // namespace quillet
