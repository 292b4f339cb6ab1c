#include "l10n/app_localizations_en.h"

namespace quillet {

// ---- Start-up screens and main navigation ----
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

QString AppLocalizationsEn::navigationHome() const
{
    return QStringLiteral("Home");
}

QString AppLocalizationsEn::navigationSettings() const
{
    return QStringLiteral("Settings");
}

// ---- end of startup texts ----

// ---- Sign-in screens, information sheets and settings ----
// ---- end of signin texts ----

// ---- Projects screen ----
// ---- end of projects texts ----

// ---- Caption editor: screen, timeline, overlay ----
QString AppLocalizationsEn::editorTitle() const
{
    return QStringLiteral("Editor");
}

QString AppLocalizationsEn::editorSave() const
{
    return QStringLiteral("Save");
}

QString AppLocalizationsEn::editorTranslate() const
{
    return QStringLiteral("Translate");
}

QString AppLocalizationsEn::editorBackTooltip() const
{
    return QStringLiteral("Back");
}

// ---- end of editor texts ----

// ---- Caption editor: style sheet, colour picker, words per segment, caption edit ----
// ---- end of editor-sheets texts ----

// ---- Caption editor: translation, save and render, rendering progress ----
QString AppLocalizationsEn::translationNoCaptions() const
{
    return QStringLiteral("No captions available to translate yet.");
}

QString AppLocalizationsEn::translationNoTrackingKey() const
{
    return QStringLiteral("Cannot translate without a project tracking key.");
}

QString AppLocalizationsEn::translationTitle() const
{
    return QStringLiteral("Translate Captions");
}

QString AppLocalizationsEn::translationDescription() const
{
    return QStringLiteral("Translate your captions to another language to reach a wider audience. Select your target language below.");
}

QString AppLocalizationsEn::translationOriginalLanguage() const
{
    return QStringLiteral("Original Language");
}

QString AppLocalizationsEn::translationGeneratedBadge() const
{
    return QStringLiteral("Generated");
}

QString AppLocalizationsEn::translationUseOriginal() const
{
    return QStringLiteral("Use Original Language");
}

QString AppLocalizationsEn::translationTranslateTo() const
{
    return QStringLiteral("Translate to ");
}

QString AppLocalizationsEn::translationNote() const
{
    return QStringLiteral("This operation requires an internet connection and takes approximately 1 minute to complete.");
}

QString AppLocalizationsEn::translationFailed() const
{
    return QStringLiteral("Translation failed. Please try again.");
}

QString AppLocalizationsEn::translationSucceeded() const
{
    return QStringLiteral("Captions translated successfully.");
}

QString AppLocalizationsEn::saveVideoTitle() const
{
    return QStringLiteral("Save Video");
}

QString AppLocalizationsEn::saveConfirmButton() const
{
    return QStringLiteral("Okay, let's go");
}

QString AppLocalizationsEn::saveCancelButton() const
{
    return QStringLiteral("Cancel");
}

QString AppLocalizationsEn::videoTooLongTitle() const
{
    return QStringLiteral("Video too long");
}

QString AppLocalizationsEn::visitWebAppButton() const
{
    return QStringLiteral("Visit Web App");
}

QString AppLocalizationsEn::saveAnywayButton() const
{
    return QStringLiteral("Save Anyway");
}

QString AppLocalizationsEn::videoSavedSuccessfully() const
{
    return QStringLiteral("Video saved successfully");
}

QString AppLocalizationsEn::renderErrorPrefix() const
{
    return QStringLiteral("Error rendering video");
}

QString AppLocalizationsEn::videoNotReady() const
{
    return QStringLiteral("Video is not ready");
}

QString AppLocalizationsEn::downloadErrorPrefix() const
{
    return QStringLiteral("Error downloading video");
}

QString AppLocalizationsEn::renderErrorTitle() const
{
    return QStringLiteral("Error");
}

QString AppLocalizationsEn::renderCloseButton() const
{
    return QStringLiteral("Close");
}

QString AppLocalizationsEn::renderDownloading() const
{
    return QStringLiteral("Downloading video...");
}

QString AppLocalizationsEn::renderCompositing() const
{
    return QStringLiteral("Compositing video...");
}

QString AppLocalizationsEn::renderSaving() const
{
    return QStringLiteral("Saving video...");
}

QString AppLocalizationsEn::renderPreparing() const
{
    return QStringLiteral("Preparing...");
}

QString AppLocalizationsEn::renderCompositingNote() const
{
    return QStringLiteral("Hard work in progress, please wait");
}

QString AppLocalizationsEn::saveVideoMessage(const QString &estimate) const
{
    return QStringLiteral("To save this video, please keep the app open and wait ") + estimate + QStringLiteral(".");
}

QString AppLocalizationsEn::saveEstimate(int minutes) const
{
    if (minutes == 1)
        return QStringLiteral("about 1 minute");
    return QStringLiteral("about ") + QString::number(minutes) + QStringLiteral(" minutes");
}

QString AppLocalizationsEn::videoTooLongMessage(const QString &host) const
{
    return QStringLiteral("This video is too long and may take a lot of time on mobile. Instead, you can visit our web app and use our server-based renderer with no video limit at ") + host;
}

// ---- end of translation-render texts ----

// ---- Video processing screen and upload ----
QString AppLocalizationsEn::processingPreviewPreparing() const
{
    return QStringLiteral("Preparing video preview...");
}

QString AppLocalizationsEn::processingPreviewWait() const
{
    return QStringLiteral("Please wait...");
}

QString AppLocalizationsEn::processingTitleLabel() const
{
    return QStringLiteral("Video Title");
}

QString AppLocalizationsEn::processingTitleHint() const
{
    return QStringLiteral("Enter video title");
}

QString AppLocalizationsEn::processingKeepConnectionTitle() const
{
    return QStringLiteral("Please keep your internet connection");
}

QString AppLocalizationsEn::processingKeepConnectionText() const
{
    return QStringLiteral("Your video will be converted to audio and then uploaded to our servers. Please keep your internet connection on until this process is complete.");
}

QString AppLocalizationsEn::processingUploadButton() const
{
    return QStringLiteral("Okay, Upload");
}

QString AppLocalizationsEn::processingGeneratingTitle() const
{
    return QStringLiteral("We are generating captions for you");
}

QString AppLocalizationsEn::processingGeneratingNote() const
{
    return QStringLiteral("This step requires internet connection and based on your video length will take approximately 1 minute");
}

QString AppLocalizationsEn::processingOfflineBanner() const
{
    return QStringLiteral("No internet connection. Please turn on the internet to securely send the video and start processing.");
}

QString AppLocalizationsEn::processingVpnHint() const
{
    return {};
}

QString AppLocalizationsEn::processingConnectToInternet() const
{
    return QStringLiteral("Please connect to the internet");
}

QString AppLocalizationsEn::processingErrorWord() const
{
    return QStringLiteral("Error");
}

QString AppLocalizationsEn::processingDefaultTitlePrefix() const
{
    return QStringLiteral("My video on ");
}

// ---- end of processing texts ----

} // namespace quillet
