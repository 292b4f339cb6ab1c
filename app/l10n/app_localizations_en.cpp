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

// ---- end of startup texts ----

// ---- Sign-in screens, information sheets and settings ----
// ---- end of signin texts ----

// ---- Projects screen ----
QString AppLocalizationsEn::projectsTitle() const
{
    return QStringLiteral("Recent Projects");
}

QString AppLocalizationsEn::projectsCreateSubtitle() const
{
    return QStringLiteral("Create Subtitle");
}

QString AppLocalizationsEn::projectsPreparing() const
{
    return QStringLiteral("Preparing...");
}

QString AppLocalizationsEn::projectsEmptyTitle() const
{
    return QStringLiteral("No Videos Yet");
}

QString AppLocalizationsEn::projectsEmptyLine1() const
{
    return QStringLiteral("Upload a video and create your first subtitle");
}

QString AppLocalizationsEn::projectsEmptyLine2() const
{
    return QStringLiteral("with the button above");
}

QString AppLocalizationsEn::projectsDeleteTooltip() const
{
    return QStringLiteral("Delete");
}

QString AppLocalizationsEn::projectsUntitled() const
{
    return QStringLiteral("Untitled Project");
}

QString AppLocalizationsEn::projectsUnknownDate() const
{
    return QStringLiteral("Unknown Date");
}

QString AppLocalizationsEn::projectsToday() const
{
    return QStringLiteral("Today");
}

QString AppLocalizationsEn::projectsYesterday() const
{
    return QStringLiteral("Yesterday");
}

QString AppLocalizationsEn::projectsDaysAgoSuffix() const
{
    return QStringLiteral(" days ago");
}

QString AppLocalizationsEn::deleteMediaTitle() const
{
    return QStringLiteral("Delete Media");
}

QString AppLocalizationsEn::deleteMediaContent() const
{
    return QStringLiteral("Are you sure you want to delete this media? This action cannot be undone.");
}

QString AppLocalizationsEn::deleteMediaCancel() const
{
    return QStringLiteral("Cancel");
}

QString AppLocalizationsEn::deleteMediaConfirm() const
{
    return QStringLiteral("Delete");
}

QString AppLocalizationsEn::videoSelectionFailed() const
{
    return QStringLiteral("Video selection failed");
}

QString AppLocalizationsEn::mediaDeletedSuccessfully() const
{
    return QStringLiteral("Media deleted successfully");
}

QString AppLocalizationsEn::errorDeletingMedia() const
{
    return QStringLiteral("Error deleting media");
}

// ---- end of projects texts ----

// ---- Caption editor: screen, timeline, overlay ----
// ---- end of editor texts ----

// ---- Caption editor: style sheet, colour picker, words per segment, caption edit ----
// ---- end of editor-sheets texts ----

// ---- Caption editor: translation, save and render, rendering progress ----
// ---- end of translation-render texts ----

// ---- Video processing screen and upload ----
// ---- end of processing texts ----

} // namespace quillet
