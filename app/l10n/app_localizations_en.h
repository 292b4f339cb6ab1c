/*
 * Declares the English implementation of the AppLocalizations interface, with one const override
 * for each user-facing text, grouped by the screen that shows it. Only languageCode has its body
 * in the class; every other member is defined out of line. The class declares no data members of
 * its own. Most members take nothing and return one string. A few splice a caller's value, such as
 * a version, address, host or count, into a sentence, and five return ordered heading/body pairs
 * for the information sheets.
 */
#pragma once

#include "l10n/app_localizations.h"

namespace quillet {

class AppLocalizationsEn : public AppLocalizations
{
public:
    // Returns the two-letter code as a compile-time literal; it is the one override whose body
    // lives inside the class.
    QString languageCode() const override { return QStringLiteral("en"); }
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
    QString signInError() const override;
    QString loginTitle() const override;
    QString loginLead() const override;
    QString loginMobileHint() const override;
    QString loginVpnHint() const override;
    QString loginContinue() const override;
    // The caller supplies only the version text and the override adds the surrounding words. In
    // the Persian override the version lands mid-sentence, so passing a value that already carries
    // a label would repeat that label.
    QString appVersionLine(const QString &version) const override;
    QString loginTermsLine() const override;
    QString loginTermsTitle() const override;
    QString loginEnterMobile() const override;
    QString loginInvalidMobile() const override;
    QString otpTitle() const override;
    QString otpSubtitle() const override;
    QString emailTitleLogin() const override;
    QString emailTitleRegister() const override;
    QString emailDescriptionLogin() const override;
    QString emailDescriptionRegister() const override;
    // The address goes into the sentence exactly as given. The Persian override neither escapes
    // nor checks it, so an empty address leaves only the surrounding words.
    QString emailDescriptionVerify(const QString &address) const override;
    QString emailHint() const override;
    QString codeHint() const override;
    QString passwordHint() const override;
    QString submitSignIn() const override;
    QString submitSendCode() const override;
    QString submitCreateAccount() const override;
    // Both questions are fragments that another text follows. The Persian overrides end them with
    // a space, so an appended action text stays separated.
    QString noAccountQuestion() const override;
    QString haveAccountQuestion() const override;
    QString enterEmail() const override;
    QString enterValidEmail() const override;
    QString enterPassword() const override;
    QString passwordTooShort() const override;
    QString enterFourDigitCode() const override;
    QString accountExists() const override;
    QString invalidOrExpiredCode() const override;
    QString invalidEmailOrPassword() const override;
    QString wrongEmailOrPassword() const override;
    QString waitBeforeResend() const override;
    QString resendQuestion() const override;
    QString resendAction() const override;
    // The override formats the number, not the caller. The Persian one uses QString::number, which
    // yields Latin digits, so 45 appears as "45" inside Persian text.
    QString resendIn(int seconds) const override;
    QString termsOfServiceTitle() const override;
    QString privacyPolicyTitle() const override;
    QString supportTitle() const override;
    QString deleteAccountTitle() const override;
    // Builds the action label around the given address. The Persian override joins a fixed phrase
    // and the address with a single space.
    QString deleteAccountAction(const QString &address) const override;
    // Five fragments of one consent sentence, split so the two link texts stand alone. The Persian
    // fragments have no leading or trailing spaces, so the code that joins them must supply the
    // spacing.
    QString consentLead() const override;
    QString consentTermsLink() const override;
    QString consentAnd() const override;
    QString consentPrivacyLink() const override;
    QString consentTail() const override;
    QString settingsTitle() const override;
    QString needHelp() const override;
    QString helpText() const override;
    QString telegramIdLabel() const override;
    QString openInTelegram() const override;
    QString logoutFromAccount() const override;
    QString logoutQuestion() const override;
    QString cancel() const override;
    QString logout() const override;
    QString loginFirst() const override;
    QString profileLoadFailed() const override;
    // Each of these five returns an ordered list of pairs: the first member is a section heading
    // and the second is its body. Where headings are numbered, the numbering is part of the
    // heading text, so inserting a section means renumbering the texts by hand.
    QList<QPair<QString, QString>> loginTermsSections() const override;
    QList<QPair<QString, QString>> termsOfUseSections() const override;
    // The three variants that take an address put it into one body only, through a %1 marker in
    // the Persian override.
    QList<QPair<QString, QString>> privacyPolicySections(const QString &deletionAddress) const override;
    QList<QPair<QString, QString>> supportSections(const QString &supportAddress) const override;
    QList<QPair<QString, QString>> accountDeletionSections(const QString &deletionAddress) const override;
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
    // Holds only the suffix; the day count is not part of it. The Persian override starts the
    // suffix with a space, so the caller puts the number directly before it, e.g. "3" + suffix.
    QString projectsDaysAgoSuffix() const override;
    QString deleteMediaTitle() const override;
    QString deleteMediaContent() const override;
    // Kept apart from cancel(), sheetCancel() and saveCancelButton() even where the wording
    // matches, so each dialog's text can change on its own.
    QString deleteMediaCancel() const override;
    QString deleteMediaConfirm() const override;
    QString videoSelectionFailed() const override;
    QString mediaDeletedSuccessfully() const override;
    QString errorDeletingMedia() const override;
    // ---- end of projects texts ----

    // ---- Caption editor: screen, timeline, overlay ----
    QString editorTitle() const override;
    QString editorSave() const override;
    QString editorTranslate() const override;
    QString editorBackTooltip() const override;
    // ---- end of editor texts ----

    // ---- Caption editor: style sheet, colour picker, words per segment, caption edit ----
    QString styleEditorTitle() const override;
    QString styleFontSizeLabel() const override;
    QString styleVerticalPositionLabel() const override;
    QString styleTextColorTab() const override;
    QString styleActiveWordTab() const override;
    QString styleBackgroundColorTab() const override;
    QString styleChooseColor() const override;
    QString styleCustomColor() const override;
    QString styleNoBackground() const override;
    QString styleNoBackgroundHint() const override;
    QString stylePresetsLabel() const override;
    QString styleFontFamilyLabel() const override;
    QString styleNewBadge() const override;
    QString styleUploadFont() const override;
    QString styleFontLoadFailed() const override;
    QString colorPickerHue() const override;
    QString colorPickerOpacity() const override;
    QString colorPickerHexCode() const override;
    QString colorPickerPaste() const override;
    QString sheetCancel() const override;
    QString sheetApply() const override;
    QString wordsPerSegmentTitle() const override;
    QString wordsPerSegmentDescription() const override;
    QString wordsPerSegmentPreview() const override;
    QString styleFontGroupPersian() const override;
    QString styleFontGroupEnglish() const override;
    QString captionEditTitle() const override;
    // The override formats the word number. The Persian one appends QString::number(number) to a
    // fixed prefix, so 0 or negative values pass through unchanged.
    QString captionEditWordHint(int number) const override;
    QString captionEditNotApplied() const override;
    // Both return names only, in a fixed order: nineteen text-colour names and twenty background
    // names in the Persian overrides. No colour values come with them, so reordering changes which
    // name sits at each index.
    QStringList styleTextColorNames() const override;
    QStringList styleBackgroundColorNames() const override;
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
    // Despite the prefix names, the Persian texts end without a space or colon, so whatever
    // follows them must add its own separator.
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
    // saveVideoMessage takes a ready-made estimate phrase and splices it mid-sentence.
    // saveEstimate builds such a phrase from a minute count, and the Persian override words
    // exactly one minute separately.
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
    // A prefix only; the Persian one ends in a space, so text appended after it stays separated.
    QString processingDefaultTitlePrefix() const override;
    // ---- end of processing texts ----
};

} // namespace quillet
