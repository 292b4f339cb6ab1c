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
    // ---- end of translation-render texts ----

    // ---- Video processing screen and upload ----
    // ---- end of processing texts ----
};

// The table of a supported language; raises std::invalid_argument for any other code.
const AppLocalizations &lookupAppLocalizations(const QString &languageCode);

} // namespace quillet
