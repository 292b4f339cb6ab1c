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
    // ---- end of startup texts ----

    // ---- Sign-in screens, information sheets and settings ----
    // ---- end of signin texts ----

    // ---- Projects screen ----
    virtual QString projectsTitle() const = 0;
    virtual QString projectsCreateSubtitle() const = 0;
    virtual QString projectsPreparing() const = 0;
    virtual QString projectsEmptyTitle() const = 0;
    virtual QString projectsEmptyLine1() const = 0;
    virtual QString projectsEmptyLine2() const = 0;
    virtual QString projectsDeleteTooltip() const = 0;
    virtual QString projectsUntitled() const = 0;
    virtual QString projectsUnknownDate() const = 0;
    virtual QString projectsToday() const = 0;
    virtual QString projectsYesterday() const = 0;
    virtual QString projectsDaysAgoSuffix() const = 0;
    virtual QString deleteMediaTitle() const = 0;
    virtual QString deleteMediaContent() const = 0;
    virtual QString deleteMediaCancel() const = 0;
    virtual QString deleteMediaConfirm() const = 0;
    virtual QString videoSelectionFailed() const = 0;
    virtual QString mediaDeletedSuccessfully() const = 0;
    virtual QString errorDeletingMedia() const = 0;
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

// The table of a supported language; raises std::invalid_argument for any other code.
const AppLocalizations &lookupAppLocalizations(const QString &languageCode);

} // namespace quillet
