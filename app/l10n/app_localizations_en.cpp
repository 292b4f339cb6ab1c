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
// ---- end of processing texts ----

} // namespace quillet
