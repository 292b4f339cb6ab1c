/*
 * Declares the text table for the interface: one pure virtual method per text, grouped by screen,
 * which each language class overrides. Screens ask of() for the table of the nearest enclosing
 * frame, which setFrameLanguage must have marked first. lookupAppLocalizations hands out one
 * shared instance per supported language. Methods that take a number, address, host or version
 * build their text around that value. The section lists give title and body pairs.
 */
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A forward declaration is enough here because widgets are only passed by pointer.
class QWidget;

namespace quillet {

// The texts of the screens that follow the interface language: one table per language.
class AppLocalizations
{
public:
    // Tables are used through base-class references, so the destructor is virtual.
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
    // Labels for the two choices offered about an update.
    virtual QString updateNow() const = 0;
    virtual QString updateLater() const = 0;
    virtual QString welcomeTitle() const = 0;
    virtual QString welcomeSubtitle() const = 0;
    virtual QString welcomeStartButton() const = 0;
    virtual QString permissionsChecking() const = 0;
    // Names of the main navigation destinations.
    virtual QString navigationHome() const = 0;
    virtual QString navigationSettings() const = 0;
    // ---- end of startup texts ----

    // ---- Sign-in screens, information sheets and settings ----
    virtual QString signInError() const = 0;
    virtual QString loginTitle() const = 0;
    virtual QString loginLead() const = 0;
    virtual QString loginMobileHint() const = 0;
    // A hint about connecting through a VPN. The English table returns an empty string.
    virtual QString loginVpnHint() const = 0;
    virtual QString loginContinue() const = 0;
    // The whole line with the version placed inside it; the caller passes only the version text.
    virtual QString appVersionLine(const QString &version) const = 0;
    virtual QString loginTermsLine() const = 0;
    virtual QString loginTermsTitle() const = 0;
    virtual QString loginEnterMobile() const = 0;
    virtual QString loginInvalidMobile() const = 0;
    virtual QString otpTitle() const = 0;
    virtual QString otpSubtitle() const = 0;
    // The Login, Register and Verify variants of the email screen's title and description.
    virtual QString emailTitleLogin() const = 0;
    virtual QString emailTitleRegister() const = 0;
    virtual QString emailDescriptionLogin() const = 0;
    virtual QString emailDescriptionRegister() const = 0;
    // The address is placed inside the description, so the caller passes it rather than joining
    // texts itself.
    virtual QString emailDescriptionVerify(const QString &address) const = 0;
    virtual QString emailHint() const = 0;
    virtual QString codeHint() const = 0;
    virtual QString passwordHint() const = 0;
    virtual QString submitSignIn() const = 0;
    virtual QString submitSendCode() const = 0;
    virtual QString submitCreateAccount() const = 0;
    // Both questions end in a space in the English table, so the text that follows them reads as
    // part of the same sentence.
    virtual QString noAccountQuestion() const = 0;
    virtual QString haveAccountQuestion() const = 0;
    virtual QString enterEmail() const = 0;
    virtual QString enterValidEmail() const = 0;
    virtual QString enterPassword() const = 0;
    // The minimum length stated here is plain text; nothing in the table checks a password.
    virtual QString passwordTooShort() const = 0;
    virtual QString enterFourDigitCode() const = 0;
    virtual QString accountExists() const = 0;
    virtual QString invalidOrExpiredCode() const = 0;
    virtual QString invalidEmailOrPassword() const = 0;
    virtual QString wrongEmailOrPassword() const = 0;
    virtual QString waitBeforeResend() const = 0;
    virtual QString resendQuestion() const = 0;
    virtual QString resendAction() const = 0;
    // The whole countdown label for a number of seconds, e.g. 30 becomes "Resend in 30s" in
    // English.
    virtual QString resendIn(int seconds) const = 0;
    virtual QString termsOfServiceTitle() const = 0;
    virtual QString privacyPolicyTitle() const = 0;
    virtual QString supportTitle() const = 0;
    virtual QString deleteAccountTitle() const = 0;
    // The action text naming the address to write to.
    virtual QString deleteAccountAction(const QString &address) const = 0;
    // Pieces of one consent sentence: lead, terms link, "and", privacy link, tail. In the English
    // table none of them carries a leading or trailing space, and the tail is empty.
    virtual QString consentLead() const = 0;
    virtual QString consentTermsLink() const = 0;
    virtual QString consentAnd() const = 0;
    virtual QString consentPrivacyLink() const = 0;
    virtual QString consentTail() const = 0;
    virtual QString settingsTitle() const = 0;
    virtual QString needHelp() const = 0;
    virtual QString helpText() const = 0;
    // Labels for the help sheet's contact details.
    virtual QString telegramIdLabel() const = 0;
    virtual QString openInTelegram() const = 0;
    virtual QString logoutFromAccount() const = 0;
    // Texts of the logout confirmation: its question and its two buttons.
    virtual QString logoutQuestion() const = 0;
    virtual QString cancel() const = 0;
    virtual QString logout() const = 0;
    virtual QString loginFirst() const = 0;
    virtual QString profileLoadFailed() const = 0;
    // Titled sections: title, then body.
    virtual QList<QPair<QString, QString>> loginTermsSections() const = 0;
    // Sections shown on the terms-of-use sheet. The English titles carry their own numbering.
    virtual QList<QPair<QString, QString>> termsOfUseSections() const = 0;
    // The address argument is placed into a section body through a %1 placeholder.
    virtual QList<QPair<QString, QString>> privacyPolicySections(const QString &deletionAddress) const = 0;
    // The support address is placed into the contact section's body.
    virtual QList<QPair<QString, QString>> supportSections(const QString &supportAddress) const = 0;
    // The deletion address is placed into the body that explains how to ask for deletion.
    virtual QList<QPair<QString, QString>> accountDeletionSections(const QString &deletionAddress) const = 0;
    // ---- end of signin texts ----

    // ---- Projects screen ----
    virtual QString projectsTitle() const = 0;
    virtual QString projectsCreateSubtitle() const = 0;
    virtual QString projectsPreparing() const = 0;
    virtual QString projectsEmptyTitle() const = 0;
    // The empty-list message is split over two lines, and each line is fetched separately.
    virtual QString projectsEmptyLine1() const = 0;
    virtual QString projectsEmptyLine2() const = 0;
    virtual QString projectsDeleteTooltip() const = 0;
    virtual QString projectsUntitled() const = 0;
    // Shown in place of a date that is not known.
    virtual QString projectsUnknownDate() const = 0;
    // Today and Yesterday cover the two most recent days. Older dates use the suffix below.
    virtual QString projectsToday() const = 0;
    virtual QString projectsYesterday() const = 0;
    // A suffix placed after a count of days. In English it starts with a space, e.g. "3" followed
    // by " days ago".
    virtual QString projectsDaysAgoSuffix() const = 0;
    virtual QString deleteMediaTitle() const = 0;
    virtual QString deleteMediaContent() const = 0;
    // The delete dialog has its own Cancel and Delete texts, separate from the other Cancel texts,
    // so each language may word them differently.
    virtual QString deleteMediaCancel() const = 0;
    virtual QString deleteMediaConfirm() const = 0;
    virtual QString videoSelectionFailed() const = 0;
    virtual QString mediaDeletedSuccessfully() const = 0;
    virtual QString errorDeletingMedia() const = 0;
    // ---- end of projects texts ----

    // ---- Caption editor: screen, timeline, overlay ----
    virtual QString editorTitle() const = 0;
    virtual QString editorSave() const = 0;
    virtual QString editorTranslate() const = 0;
    virtual QString editorBackTooltip() const = 0;
    // ---- end of editor texts ----

    // ---- Caption editor: style sheet, colour picker, words per segment, caption edit ----
    virtual QString styleEditorTitle() const = 0;
    virtual QString styleFontSizeLabel() const = 0;
    virtual QString styleVerticalPositionLabel() const = 0;
    virtual QString styleTextColorTab() const = 0;
    virtual QString styleActiveWordTab() const = 0;
    virtual QString styleBackgroundColorTab() const = 0;
    virtual QString styleChooseColor() const = 0;
    virtual QString styleCustomColor() const = 0;
    virtual QString styleNoBackground() const = 0;
    virtual QString styleNoBackgroundHint() const = 0;
    virtual QString stylePresetsLabel() const = 0;
    virtual QString styleFontFamilyLabel() const = 0;
    virtual QString styleNewBadge() const = 0;
    virtual QString styleUploadFont() const = 0;
    virtual QString styleFontLoadFailed() const = 0;
    virtual QString colorPickerHue() const = 0;
    virtual QString colorPickerOpacity() const = 0;
    virtual QString colorPickerHexCode() const = 0;
    virtual QString colorPickerPaste() const = 0;
    virtual QString sheetCancel() const = 0;
    virtual QString sheetApply() const = 0;
    virtual QString wordsPerSegmentTitle() const = 0;
    virtual QString wordsPerSegmentDescription() const = 0;
    virtual QString wordsPerSegmentPreview() const = 0;
    virtual QString styleFontGroupPersian() const = 0;
    virtual QString styleFontGroupEnglish() const = 0;
    virtual QString captionEditTitle() const = 0;
    // "word #" followed by number
    virtual QString captionEditWordHint(int number) const = 0;
    // The caption being edited is gone (its captions were rebuilt meanwhile): the edit was dropped.
    virtual QString captionEditNotApplied() const = 0;
    // Preset names, one per preset colour in preset order.
    virtual QStringList styleTextColorNames() const = 0;
    // The background presets' names in the same order. In the English table the first name is "No
    // background".
    virtual QStringList styleBackgroundColorNames() const = 0;
    // ---- end of editor-sheets texts ----

    // ---- Caption editor: translation, save and render, rendering progress ----
    virtual QString translationNoCaptions() const = 0;
    // Shown when a translation is asked for but the project has no tracking key.
    virtual QString translationNoTrackingKey() const = 0;
    virtual QString translationTitle() const = 0;
    virtual QString translationDescription() const = 0;
    virtual QString translationOriginalLanguage() const = 0;
    virtual QString translationGeneratedBadge() const = 0;
    virtual QString translationUseOriginal() const = 0;
    // The English text ends in a space so that a language name can follow it.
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
    // Prefixes and titles used with render and download failures.
    virtual QString renderErrorPrefix() const = 0;
    virtual QString videoNotReady() const = 0;
    virtual QString downloadErrorPrefix() const = 0;
    virtual QString renderErrorTitle() const = 0;
    virtual QString renderCloseButton() const = 0;
    // One label for each render stage: downloading, compositing, saving, preparing.
    virtual QString renderDownloading() const = 0;
    virtual QString renderCompositing() const = 0;
    virtual QString renderSaving() const = 0;
    virtual QString renderPreparing() const = 0;
    virtual QString renderCompositingNote() const = 0;
    // The save dialog's message around an estimate such as saveEstimate(3).
    virtual QString saveVideoMessage(const QString &estimate) const = 0;
    // A whole phrase for a number of minutes, with singular and plural handled per language.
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
    // The title and note of the caption-generating step.
    virtual QString processingGeneratingTitle() const = 0;
    virtual QString processingGeneratingNote() const = 0;
    virtual QString processingOfflineBanner() const = 0;
    // Persian only: empty in English.
    virtual QString processingVpnHint() const = 0;
    // Shown when there is no connection.
    virtual QString processingConnectToInternet() const = 0;
    virtual QString processingErrorWord() const = 0;
    // A prefix for a default video title. The English text ends in a space so that whatever is
    // added after it is separated.
    virtual QString processingDefaultTitlePrefix() const = 0;
    // ---- end of processing texts ----
};

// The table of a supported language; raises std::invalid_argument for any other code.
const AppLocalizations &lookupAppLocalizations(const QString &languageCode);

} // namespace quillet
