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
