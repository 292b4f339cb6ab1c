/*
 * Supplies the English table: each override returns a fixed literal. The few that take an argument
 * either join it to the text with + or fill a %1 placeholder through arg. The Persian label of the
 * font group, the empty VPN hint and the empty consent tail are the only entries that are not
 * plain English wording.
 */
#include "l10n/app_localizations_en.h"

namespace quillet {

// ---- Start-up screens and main navigation ----
QString AppLocalizationsEn::splashWaitingText() const
{
    // The same waiting text is returned on every call; no state is kept.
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
QString AppLocalizationsEn::signInError() const
{
    return QStringLiteral("Error");
}

QString AppLocalizationsEn::loginTitle() const
{
    return QStringLiteral("Login to User Account");
}

QString AppLocalizationsEn::loginLead() const
{
    // The emoji is part of the literal and is shown as written.
    return QStringLiteral("We need your phone number to verify you're human not a robot 🤖 and provide you with the best service.");
}

QString AppLocalizationsEn::loginMobileHint() const
{
    return QStringLiteral("Mobile Number");
}

QString AppLocalizationsEn::loginVpnHint() const
{
    // The English table has no VPN hint; an empty QString is returned.
    return QString();
}

QString AppLocalizationsEn::loginContinue() const
{
    return QStringLiteral("Continue");
}

QString AppLocalizationsEn::appVersionLine(const QString &version) const
{
    // The version is appended after a trailing space, e.g. "2.1" gives "Your app version is 2.1".
    return QStringLiteral("Your app version is ") + version;
}

QString AppLocalizationsEn::loginTermsLine() const
{
    return QStringLiteral("By signing in you're agree with our conditions");
}

QString AppLocalizationsEn::loginTermsTitle() const
{
    return QStringLiteral("Terms and Conditions");
}

QString AppLocalizationsEn::loginEnterMobile() const
{
    return QStringLiteral("Please enter your mobile number");
}

QString AppLocalizationsEn::loginInvalidMobile() const
{
    return QStringLiteral("Please enter a valid phone number");
}

QString AppLocalizationsEn::otpTitle() const
{
    return QStringLiteral("Enter OTP");
}

QString AppLocalizationsEn::otpSubtitle() const
{
    return QStringLiteral("Please enter the verification code sent to your mobile number");
}

QString AppLocalizationsEn::emailTitleLogin() const
{
    // The same words as welcomeTitle, returned from a separate method so each language may word
    // the two apart.
    return QStringLiteral("Welcome to Quillet");
}

QString AppLocalizationsEn::emailTitleRegister() const
{
    return QStringLiteral("Create Account");
}

QString AppLocalizationsEn::emailDescriptionLogin() const
{
    return QStringLiteral("Sign in with your email and password to start creating captioned videos.");
}

QString AppLocalizationsEn::emailDescriptionRegister() const
{
    // The typographic apostrophe is part of the literal.
    return QStringLiteral("Enter your email and we’ll send a verification code.");
}

QString AppLocalizationsEn::emailDescriptionVerify(const QString &address) const
{
    return QStringLiteral("Enter the code sent to ") + address + QStringLiteral(" and choose a password.");
}

QString AppLocalizationsEn::emailHint() const
{
    return QStringLiteral("Email");
}

QString AppLocalizationsEn::codeHint() const
{
    return QStringLiteral("Verification code");
}

QString AppLocalizationsEn::passwordHint() const
{
    return QStringLiteral("Password");
}

QString AppLocalizationsEn::submitSignIn() const
{
    return QStringLiteral("Sign In");
}

QString AppLocalizationsEn::submitSendCode() const
{
    return QStringLiteral("Send Code");
}

QString AppLocalizationsEn::submitCreateAccount() const
{
    // The same text as emailTitleRegister, kept separate so the title and the button can differ in
    // another language.
    return QStringLiteral("Create Account");
}

QString AppLocalizationsEn::noAccountQuestion() const
{
    // The trailing space separates the question from any text placed after it.
    return QStringLiteral("Don't have an account? ");
}

QString AppLocalizationsEn::haveAccountQuestion() const
{
    // The trailing space serves the same purpose as in noAccountQuestion.
    return QStringLiteral("Already have an account? ");
}

QString AppLocalizationsEn::enterEmail() const
{
    return QStringLiteral("Please enter your email");
}

QString AppLocalizationsEn::enterValidEmail() const
{
    return QStringLiteral("Please enter a valid email");
}

QString AppLocalizationsEn::enterPassword() const
{
    return QStringLiteral("Please enter your password");
}

QString AppLocalizationsEn::passwordTooShort() const
{
    // The 6 here is only wording; nothing in this table checks a password's length.
    return QStringLiteral("Password must be at least 6 characters");
}

QString AppLocalizationsEn::enterFourDigitCode() const
{
    // The digit count is only wording in this table.
    return QStringLiteral("Please enter the 4-digit code");
}

QString AppLocalizationsEn::accountExists() const
{
    return QStringLiteral("An account with this email already exists. Please sign in.");
}

QString AppLocalizationsEn::invalidOrExpiredCode() const
{
    return QStringLiteral("Invalid or expired code. Please request a new one.");
}

QString AppLocalizationsEn::invalidEmailOrPassword() const
{
    // Repeats the six-character minimum from passwordTooShort in a single message.
    return QStringLiteral("Invalid email or password. Password must be at least 6 characters.");
}

QString AppLocalizationsEn::wrongEmailOrPassword() const
{
    return QStringLiteral("Wrong email or password. If you signed up with phone, Google, or Apple, use that method instead.");
}

QString AppLocalizationsEn::waitBeforeResend() const
{
    return QStringLiteral("Please wait before requesting another code.");
}

QString AppLocalizationsEn::resendQuestion() const
{
    // A typographic apostrophe and a trailing space; resendAction's text may follow it.
    return QStringLiteral("Didn’t receive a code? ");
}

QString AppLocalizationsEn::resendAction() const
{
    return QStringLiteral("Resend");
}

QString AppLocalizationsEn::resendIn(int seconds) const
{
    // The count is written with QString::number and followed by "s", e.g. 45 gives "Resend in
    // 45s". A negative count would print with its minus sign.
    return QStringLiteral("Resend in ") + QString::number(seconds) + QStringLiteral("s");
}

QString AppLocalizationsEn::termsOfServiceTitle() const
{
    return QStringLiteral("Terms of Service");
}

QString AppLocalizationsEn::privacyPolicyTitle() const
{
    return QStringLiteral("Privacy Policy");
}

QString AppLocalizationsEn::supportTitle() const
{
    return QStringLiteral("Support");
}

QString AppLocalizationsEn::deleteAccountTitle() const
{
    return QStringLiteral("Delete My Account");
}

QString AppLocalizationsEn::deleteAccountAction(const QString &address) const
{
    return QStringLiteral("Email") + QLatin1Char(' ') + address;
}

QString AppLocalizationsEn::consentLead() const
{
    // There is no trailing space; the link text that follows is a separate string.
    return QStringLiteral("By continuing, you agree to our");
}

QString AppLocalizationsEn::consentTermsLink() const
{
    // The same words as termsOfServiceTitle, here used as link text inside the consent sentence.
    return QStringLiteral("Terms of Service");
}

QString AppLocalizationsEn::consentAnd() const
{
    return QStringLiteral("and");
}

QString AppLocalizationsEn::consentPrivacyLink() const
{
    return QStringLiteral("Privacy Policy");
}

QString AppLocalizationsEn::consentTail() const
{
    // The sentence needs nothing after the privacy link in English, so the tail is empty.
    return QString();
}

QString AppLocalizationsEn::settingsTitle() const
{
    return QStringLiteral("Settings");
}

QString AppLocalizationsEn::needHelp() const
{
    return QStringLiteral("I need help");
}

QString AppLocalizationsEn::helpText() const
{
    return QStringLiteral("If you have any issues or questions, message us on Telegram and our team will help you.");
}

QString AppLocalizationsEn::telegramIdLabel() const
{
    return QStringLiteral("Our Telegram ID");
}

QString AppLocalizationsEn::openInTelegram() const
{
    return QStringLiteral("Open in Telegram");
}

QString AppLocalizationsEn::logoutFromAccount() const
{
    return QStringLiteral("Logout from Account");
}

QString AppLocalizationsEn::logoutQuestion() const
{
    return QStringLiteral("Are you sure you want to logout from your account?");
}

QString AppLocalizationsEn::cancel() const
{
    return QStringLiteral("Cancel");
}

QString AppLocalizationsEn::logout() const
{
    return QStringLiteral("Logout");
}

QString AppLocalizationsEn::loginFirst() const
{
    return QStringLiteral("Please log in to your account first");
}

QString AppLocalizationsEn::profileLoadFailed() const
{
    return QStringLiteral("Failed to load profile");
}

QList<QPair<QString, QString>> AppLocalizationsEn::loginTermsSections() const
{
    // Seven sections, each a title and body pair, in the order shown. The numbers are part of the
    // titles.
    return {
        {QStringLiteral("1. Acceptance of Terms"),
         QStringLiteral("By using this application you accept these terms. If you do not agree with them, please do not use the application.")},
        {QStringLiteral("2. Use of Service"),
         QStringLiteral("The application is for personal, non-commercial use. Any illegal or unauthorised use is prohibited.")},
        {QStringLiteral("3. Privacy"),
         QStringLiteral("Your personal information is protected under our privacy policy and is not shared without your consent.")},
        {QStringLiteral("4. User Responsibility"),
         QStringLiteral("You are responsible for keeping your account secure. Report any unauthorised use of your account to us at once.")},
        {QStringLiteral("5. Changes to Terms"),
         QStringLiteral("These terms may change at any time. Changes are announced in the application.")},
        {QStringLiteral("6. Limitation of Liability"),
         QStringLiteral("We are not liable for any direct or indirect damage arising from using, or being unable to use, the application.")},
        {QStringLiteral("7. Contact Us"),
         QStringLiteral("If you have any questions about these terms, please contact us.")},
    };
}

QList<QPair<QString, QString>> AppLocalizationsEn::termsOfUseSections() const
{
    // Four numbered sections for the terms-of-use sheet.
    return {
        {QStringLiteral("1. Acceptance of Terms"),
         QStringLiteral("By using Quillet you agree to these terms of service. If you do not agree, do not use the app.")},
        {QStringLiteral("2. Use of Service"),
         QStringLiteral("Quillet is meant for personal, non-commercial video editing. Unlawful or unauthorised use is not allowed.")},
        {QStringLiteral("3. Account & Content"),
         QStringLiteral("You are responsible for the videos you upload and edit, and you must hold the rights to all content you process.")},
        {QStringLiteral("4. Changes"),
         QStringLiteral("These terms may be updated. Using the app after a change means you accept the new terms.")},
    };
}

QList<QPair<QString, QString>> AppLocalizationsEn::privacyPolicySections(const QString &deletionAddress) const
{
    // Three sections. Only the third body takes the address, through its %1 placeholder.
    return {
        {QStringLiteral("1. Data We Collect"),
         QStringLiteral("We collect what you give us when you sign in (such as your email address), the videos you upload and basic usage data.")},
        {QStringLiteral("2. How We Use Data"),
         QStringLiteral("We use this data for captioning and editing, for your account and for the app's performance. We do not sell your personal data.")},
        {QStringLiteral("3. Data Retention & Deletion"),
         QStringLiteral("You can ask for your account and its data to be deleted at any time by writing to %1. Uploaded videos are used only to deliver the service.").arg(deletionAddress)},
    };
}

QList<QPair<QString, QString>> AppLocalizationsEn::supportSections(const QString &supportAddress) const
{
    // Two sections with unnumbered titles. The address fills the %1 in the second body.
    return {
        {QStringLiteral("How to Get Help"),
         QStringLiteral("Our support team can help with signing in, video processing, captions and account issues.")},
        {QStringLiteral("Contact Us"),
         QStringLiteral("Write to %1 describing the issue, with your account's email address if relevant. We usually answer within 1 to 2 business days.").arg(supportAddress)},
    };
}

QList<QPair<QString, QString>> AppLocalizationsEn::accountDeletionSections(const QString &deletionAddress) const
{
    // Three sections in reading order. The address fills the %1 in the middle one.
    return {
        {QStringLiteral("Before You Delete"),
         QStringLiteral("Deleting your account removes your profile, projects and associated data for good. This cannot be undone.")},
        {QStringLiteral("How to Delete Your Account"),
         QStringLiteral("Write from your account's email address to %1 with the subject \"Account Deletion Request\", adding any details that help us verify your identity.").arg(deletionAddress)},
        {QStringLiteral("What Happens Next"),
         QStringLiteral("After verification your account and its data are deleted for good, and you receive a confirmation email.")},
    };
}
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
    // The leading space lets a count be joined directly before it.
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
    // The same word as cancel, kept as its own method for the delete dialog.
    return QStringLiteral("Cancel");
}

QString AppLocalizationsEn::deleteMediaConfirm() const
{
    // Matches projectsDeleteTooltip in English, but the two are looked up separately.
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
QString AppLocalizationsEn::styleEditorTitle() const
{
    return QStringLiteral("Style Editor");
}

QString AppLocalizationsEn::styleFontSizeLabel() const
{
    return QStringLiteral("Font Size");
}

QString AppLocalizationsEn::styleVerticalPositionLabel() const
{
    return QStringLiteral("Vertical Position");
}

QString AppLocalizationsEn::styleTextColorTab() const
{
    return QStringLiteral("Text Color");
}

QString AppLocalizationsEn::styleActiveWordTab() const
{
    return QStringLiteral("Active Word");
}

QString AppLocalizationsEn::styleBackgroundColorTab() const
{
    // The tab title for the colour of the box behind the caption text.
    return QStringLiteral("Text Background Color");
}

QString AppLocalizationsEn::styleChooseColor() const
{
    return QStringLiteral("Choose color");
}

QString AppLocalizationsEn::styleCustomColor() const
{
    return QStringLiteral("Custom");
}

QString AppLocalizationsEn::styleNoBackground() const
{
    return QStringLiteral("No background");
}

QString AppLocalizationsEn::styleNoBackgroundHint() const
{
    // The dash is a typographic character in the literal.
    return QStringLiteral("Text only — no box behind captions");
}

QString AppLocalizationsEn::stylePresetsLabel() const
{
    return QStringLiteral("Presets");
}

QString AppLocalizationsEn::styleFontFamilyLabel() const
{
    return QStringLiteral("Font Family");
}

QString AppLocalizationsEn::styleNewBadge() const
{
    return QStringLiteral("New");
}

QString AppLocalizationsEn::styleUploadFont() const
{
    return QStringLiteral("Upload font");
}

QString AppLocalizationsEn::styleFontLoadFailed() const
{
    // Names the two file kinds suggested to the user; the message does not check the file.
    return QStringLiteral("Could not load that font file. Try a .ttf or .otf file.");
}

QString AppLocalizationsEn::colorPickerHue() const
{
    return QStringLiteral("Hue");
}

QString AppLocalizationsEn::colorPickerOpacity() const
{
    return QStringLiteral("Opacity");
}

QString AppLocalizationsEn::colorPickerHexCode() const
{
    return QStringLiteral("Hex code");
}

QString AppLocalizationsEn::colorPickerPaste() const
{
    return QStringLiteral("Paste");
}

QString AppLocalizationsEn::sheetCancel() const
{
    return QStringLiteral("Cancel");
}

QString AppLocalizationsEn::sheetApply() const
{
    return QStringLiteral("Apply");
}

QString AppLocalizationsEn::wordsPerSegmentTitle() const
{
    return QStringLiteral("Max words");
}

QString AppLocalizationsEn::wordsPerSegmentDescription() const
{
    return QStringLiteral("Set the maximum number of words shown in each caption line");
}

QString AppLocalizationsEn::wordsPerSegmentPreview() const
{
    return QStringLiteral("Preview");
}

QString AppLocalizationsEn::styleFontGroupPersian() const
{
    // The group label stays in Persian script in the English table too.
    return QStringLiteral("فارسی");
}

QString AppLocalizationsEn::styleFontGroupEnglish() const
{
    return QStringLiteral("English");
}

QString AppLocalizationsEn::captionEditTitle() const
{
    return QStringLiteral("Edit Caption");
}

QString AppLocalizationsEn::captionEditWordHint(int number) const
{
    // The number is written after "word #" with no space, e.g. 7 gives "word #7".
    return QStringLiteral("word #") + QString::number(number);
}

QString AppLocalizationsEn::captionEditNotApplied() const
{
    return QStringLiteral("This caption changed while you were editing it, so your edit was not applied. Please edit it again.");
}

QStringList AppLocalizationsEn::styleTextColorNames() const
{
    // Nineteen names, one per text-colour preset, in preset order. Reordering them would mislabel
    // the colours.
    return {
        QStringLiteral("White"),
        QStringLiteral("Off-white"),
        QStringLiteral("Light gray"),
        QStringLiteral("Yellow"),
        QStringLiteral("Dark gray"),
        QStringLiteral("Black"),
        QStringLiteral("Medium gray"),
        QStringLiteral("Lighter gray"),
        QStringLiteral("Muted gray"),
        QStringLiteral("Gray"),
        QStringLiteral("Red"),
        QStringLiteral("Orange"),
        QStringLiteral("Gold"),
        QStringLiteral("Green"),
        QStringLiteral("Cyan"),
        QStringLiteral("Sky blue"),
        QStringLiteral("Pink"),
        QStringLiteral("Purple"),
        QStringLiteral("Cream"),
    };
}

QStringList AppLocalizationsEn::styleBackgroundColorNames() const
{
    // Twenty names for the background presets in preset order, starting with the no-background
    // entry.
    return {
        QStringLiteral("No background"),
        QStringLiteral("60% Black"),
        QStringLiteral("80% Black"),
        QStringLiteral("Black"),
        QStringLiteral("White"),
        QStringLiteral("80% White"),
        QStringLiteral("70% Black"),
        QStringLiteral("90% Black"),
        QStringLiteral("Dark gray"),
        QStringLiteral("Gray"),
        QStringLiteral("Soft black"),
        QStringLiteral("Strong soft black"),
        QStringLiteral("50% Black"),
        QStringLiteral("40% Black"),
        QStringLiteral("60% Red"),
        QStringLiteral("60% Blue"),
        QStringLiteral("60% Green"),
        QStringLiteral("80% Navy"),
        QStringLiteral("Dark red"),
        QStringLiteral("Dark blue"),
    };
}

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
    // The trailing space lets a language name be appended.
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
    // The estimate is placed before the final full stop, e.g. with saveEstimate(3): "To save this
    // video, please keep the app open and wait about 3 minutes."
    return QStringLiteral("To save this video, please keep the app open and wait ") + estimate + QStringLiteral(".");
}

QString AppLocalizationsEn::saveEstimate(int minutes) const
{
    // Exactly 1 gets the singular wording. Any other value, 0 included, takes the plural form,
    // e.g. "about 0 minutes".
    if (minutes == 1)
        return QStringLiteral("about 1 minute");
    return QStringLiteral("about ") + QString::number(minutes) + QStringLiteral(" minutes");
}

QString AppLocalizationsEn::videoTooLongMessage(const QString &host) const
{
    // The host is appended after "at " with nothing following it.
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
    // English has no VPN hint, as the declaration states; {} is an empty QString.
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
    // The trailing space separates the prefix from whatever is appended to form the default title.
    return QStringLiteral("My video on ");
}

// ---- end of processing texts ----

} // namespace quillet
