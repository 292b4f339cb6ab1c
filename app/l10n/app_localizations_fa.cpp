/*
 * Defines the Persian texts of AppLocalizationsFa, one const method per user-facing message, in
 * the same screen groups and order as the English header's declarations. No method reads or writes
 * a member; each one builds a fresh QString from literals, so the methods can be called in any
 * order and any number of times. Parameterised methods splice caller values either by plain
 * concatenation or by QString::arg on a %1 marker. Numbers they format go through QString::number
 * and so appear in Latin digits, next to the Persian digits written into some literals. The
 * section methods return ordered heading/body pairs, and the colour-name methods return
 * fixed-order lists.
 */
#include "l10n/app_localizations_fa.h"

namespace quillet {

// ---- Start-up screens and main navigation ----
QString AppLocalizationsFa::splashWaitingText() const
{
    return QStringLiteral("در حال دریافت اطلاعات شما، لطفاً صبر کنید....");
}

QString AppLocalizationsFa::updateNow() const
{
    return QStringLiteral("بهروزرسانی");
}

QString AppLocalizationsFa::updateLater() const
{
    return QStringLiteral("بعداً");
}

QString AppLocalizationsFa::welcomeTitle() const
{
    return QStringLiteral("به قوئیلت خوش آمدید");
}

QString AppLocalizationsFa::welcomeSubtitle() const
{
    return QStringLiteral("زیرنویسهای ویدیویی حرفهای با رونویسی هوش مصنوعی و استایلهای زیبا ایجاد کنید.");
}

QString AppLocalizationsFa::welcomeStartButton() const
{
    return QStringLiteral("شروع ساخت زیرنویس");
}

QString AppLocalizationsFa::permissionsChecking() const
{
    return QStringLiteral("در حال بررسی مجوزها...");
}

QString AppLocalizationsFa::navigationHome() const
{
    return QStringLiteral("ویدیوها");
}

QString AppLocalizationsFa::navigationSettings() const
{
    return QStringLiteral("تنظیمات");
}

// ---- end of startup texts ----

// ---- Sign-in screens, information sheets and settings ----
QString AppLocalizationsFa::signInError() const
{
    // renderErrorTitle and processingErrorWord return this same one-word text. Each lives in its
    // own method, so one screen's wording can change without touching the others.
    return QStringLiteral("خطا");
}

QString AppLocalizationsFa::loginTitle() const
{
    return QStringLiteral("ورود به حساب کاربری");
}

QString AppLocalizationsFa::loginLead() const
{
    return QStringLiteral("لطفا برای ورود به حساب کاربری و یا ساخت حساب کاربری شماره موبایل خود را وارد کنید.");
}

QString AppLocalizationsFa::loginMobileHint() const
{
    return QStringLiteral("شماره موبایل");
}

QString AppLocalizationsFa::loginVpnHint() const
{
    return QStringLiteral("در صورت تأخیر یا مشکل در دریافت کد، لطفاً از فیلترشکن استفاده کنید.");
}

QString AppLocalizationsFa::loginContinue() const
{
    return QStringLiteral("ادامه");
}

QString AppLocalizationsFa::appVersionLine(const QString &version) const
{
    // Uses concatenation, not a placeholder. The prefix ends in a space and the suffix starts with
    // one, so "2.4.1" becomes prefix + "2.4.1" + suffix with one space on each side; an empty
    // version leaves two adjacent spaces.
    return QStringLiteral("نسخه برنامه شما ") + version + QStringLiteral(" است");
}

QString AppLocalizationsFa::loginTermsLine() const
{
    return QStringLiteral("با ورود به حساب کاربری، شما با شرایط و قوانین ما موافقت میکنید");
}

QString AppLocalizationsFa::loginTermsTitle() const
{
    return QStringLiteral("شرایط و قوانین");
}

QString AppLocalizationsFa::loginEnterMobile() const
{
    return QStringLiteral("لطفاً شماره موبایل را وارد کنید");
}

QString AppLocalizationsFa::loginInvalidMobile() const
{
    return QStringLiteral("لطفاً شماره موبایل معتبر وارد کنید");
}

QString AppLocalizationsFa::otpTitle() const
{
    return QStringLiteral("ورود کد تایید");
}

QString AppLocalizationsFa::otpSubtitle() const
{
    return QStringLiteral("لطفاً کد تایید ارسال شده به شماره موبایل خود را وارد کنید");
}

QString AppLocalizationsFa::emailTitleLogin() const
{
    // Embeds a Latin-script name inside Persian text, and the text renderer handles the mixed
    // direction. The register title below uses different wording.
    return QStringLiteral("به Quillet خوش آمدید");
}

QString AppLocalizationsFa::emailTitleRegister() const
{
    // Same text as submitCreateAccount, but returned by a separate method.
    return QStringLiteral("ایجاد حساب");
}

QString AppLocalizationsFa::emailDescriptionLogin() const
{
    return QStringLiteral("با ایمیل و رمز عبور وارد شوید تا ساخت ویدیوهای زیرنویسدار را شروع کنید.");
}

QString AppLocalizationsFa::emailDescriptionRegister() const
{
    return QStringLiteral("ایمیل خود را وارد کنید تا کد تأیید برایتان ارسال شود.");
}

QString AppLocalizationsFa::emailDescriptionVerify(const QString &address) const
{
    // The address sits between two literals with the same space handling as appVersionLine, and
    // goes in exactly as passed.
    return QStringLiteral("کد ارسالشده به ") + address + QStringLiteral(" را وارد کنید و رمز عبور انتخاب کنید.");
}

QString AppLocalizationsFa::emailHint() const
{
    return QStringLiteral("ایمیل");
}

QString AppLocalizationsFa::codeHint() const
{
    return QStringLiteral("کد تأیید");
}

QString AppLocalizationsFa::passwordHint() const
{
    return QStringLiteral("رمز عبور");
}

QString AppLocalizationsFa::submitSignIn() const
{
    return QStringLiteral("ورود");
}

QString AppLocalizationsFa::submitSendCode() const
{
    return QStringLiteral("ارسال کد");
}

QString AppLocalizationsFa::submitCreateAccount() const
{
    return QStringLiteral("ایجاد حساب");
}

QString AppLocalizationsFa::noAccountQuestion() const
{
    // The trailing space is part of the literal, so an action text appended straight after it
    // stays separated. haveAccountQuestion and resendQuestion follow the same pattern.
    return QStringLiteral("حساب ندارید؟ ");
}

QString AppLocalizationsFa::haveAccountQuestion() const
{
    return QStringLiteral("قبلاً حساب دارید؟ ");
}

QString AppLocalizationsFa::enterEmail() const
{
    return QStringLiteral("لطفاً ایمیل خود را وارد کنید");
}

QString AppLocalizationsFa::enterValidEmail() const
{
    return QStringLiteral("لطفاً یک ایمیل معتبر وارد کنید");
}

QString AppLocalizationsFa::enterPassword() const
{
    return QStringLiteral("لطفاً رمز عبور را وارد کنید");
}

QString AppLocalizationsFa::passwordTooShort() const
{
    // The minimum length is written into the text as a Persian digit, not taken from any constant,
    // so it changes only when this literal is edited. invalidEmailOrPassword repeats the same
    // figure in its own literal.
    return QStringLiteral("رمز عبور باید حداقل ۶ کاراکتر باشد");
}

QString AppLocalizationsFa::enterFourDigitCode() const
{
    // The digit count here is likewise fixed text, written with a Persian digit.
    return QStringLiteral("لطفاً کد ۴ رقمی را وارد کنید");
}

QString AppLocalizationsFa::accountExists() const
{
    return QStringLiteral("حسابی با این ایمیل وجود دارد. لطفاً وارد شوید.");
}

QString AppLocalizationsFa::invalidOrExpiredCode() const
{
    return QStringLiteral("کد نامعتبر یا منقضی شده است. لطفاً کد جدید درخواست کنید.");
}

QString AppLocalizationsFa::invalidEmailOrPassword() const
{
    return QStringLiteral("ایمیل یا رمز عبور نامعتبر است. رمز عبور باید حداقل ۶ کاراکتر باشد.");
}

QString AppLocalizationsFa::wrongEmailOrPassword() const
{
    return QStringLiteral("ایمیل یا رمز عبور اشتباه است. اگر با تلفن، گوگل یا اپل ثبتنام کردهاید، از همان روش استفاده کنید.");
}

QString AppLocalizationsFa::waitBeforeResend() const
{
    return QStringLiteral("لطفاً قبل از درخواست کد دوباره صبر کنید.");
}

QString AppLocalizationsFa::resendQuestion() const
{
    return QStringLiteral("کد را دریافت نکردید؟ ");
}

QString AppLocalizationsFa::resendAction() const
{
    return QStringLiteral("ارسال مجدد");
}

QString AppLocalizationsFa::resendIn(int seconds) const
{
    // QString::number formats with Latin digits regardless of locale, so 30 gives the prefix,
    // "30", then the unit word, with spaces supplied by the literals. Zero is not special-cased,
    // and a negative count would show a minus sign.
    return QStringLiteral("ارسال مجدد تا ") + QString::number(seconds) + QStringLiteral(" ثانیه");
}

QString AppLocalizationsFa::termsOfServiceTitle() const
{
    return QStringLiteral("شرایط استفاده");
}

QString AppLocalizationsFa::privacyPolicyTitle() const
{
    return QStringLiteral("حریم خصوصی");
}

QString AppLocalizationsFa::supportTitle() const
{
    return QStringLiteral("پشتیبانی");
}

QString AppLocalizationsFa::deleteAccountTitle() const
{
    return QStringLiteral("حذف حساب کاربری");
}

QString AppLocalizationsFa::deleteAccountAction(const QString &address) const
{
    // Joins the fixed words and the address with one QLatin1Char space. If the address is empty,
    // the result ends in that space.
    return QStringLiteral("ایمیل به") + QLatin1Char(' ') + address;
}

QString AppLocalizationsFa::consentLead() const
{
    // consentLead through consentTail are fragments of one sentence. None of them has edge spaces,
    // so the code that assembles them must add a separator between each pair of parts.
    return QStringLiteral("با ادامه، شما با");
}

QString AppLocalizationsFa::consentTermsLink() const
{
    // Same wording as termsOfServiceTitle, and consentPrivacyLink matches privacyPolicyTitle; each
    // is still returned by its own method.
    return QStringLiteral("شرایط استفاده");
}

QString AppLocalizationsFa::consentAnd() const
{
    return QStringLiteral("و");
}

QString AppLocalizationsFa::consentPrivacyLink() const
{
    return QStringLiteral("حریم خصوصی");
}

QString AppLocalizationsFa::consentTail() const
{
    return QStringLiteral("موافقت میکنید");
}

QString AppLocalizationsFa::settingsTitle() const
{
    return QStringLiteral("تنظیمات");
}

QString AppLocalizationsFa::needHelp() const
{
    return QStringLiteral("به کمک نیاز دارم");
}

QString AppLocalizationsFa::helpText() const
{
    return QStringLiteral("اگر مشکلی دارید یا سوالی دارید، در تلگرام برای ما پیام بفرستید تا تیم پشتیبانی کمکتان کند.");
}

QString AppLocalizationsFa::telegramIdLabel() const
{
    return QStringLiteral("شناسه تلگرام ما");
}

QString AppLocalizationsFa::openInTelegram() const
{
    return QStringLiteral("باز کردن در تلگرام");
}

QString AppLocalizationsFa::logoutFromAccount() const
{
    return QStringLiteral("خروج از حساب کاربری");
}

QString AppLocalizationsFa::logoutQuestion() const
{
    return QStringLiteral("آیا مطمئن هستید که میخواهید از حساب کاربری خود خارج شوید؟");
}

QString AppLocalizationsFa::cancel() const
{
    return QStringLiteral("لغو");
}

QString AppLocalizationsFa::logout() const
{
    return QStringLiteral("خروج");
}

QString AppLocalizationsFa::loginFirst() const
{
    return QStringLiteral("لطفاً ابتدا وارد حساب کاربری خود شوید");
}

QString AppLocalizationsFa::profileLoadFailed() const
{
    return QStringLiteral("خطا در بارگذاری پروفایل");
}

QList<QPair<QString, QString>> AppLocalizationsFa::loginTermsSections() const
{
    // Seven ordered pairs: first the heading, second the body. These headings are numbered with
    // Latin digits, while the other section lists use Persian digits. The numbers are plain text,
    // so adding or removing a section means renumbering the headings by hand.
    return {
        {QStringLiteral("1. پذیرش شرایط"),
         QStringLiteral("استفاده از این برنامه به معنای پذیرش این شرایط است. اگر با آنها موافق نیستید، لطفاً از برنامه استفاده نکنید.")},
        {QStringLiteral("2. استفاده از سرویس"),
         QStringLiteral("این برنامه برای استفاده شخصی و غیرتجاری است. هرگونه استفاده غیرقانونی یا بدون مجوز ممنوع است.")},
        {QStringLiteral("3. حریم خصوصی"),
         QStringLiteral("اطلاعات شخصی شما طبق سیاست حریم خصوصی محافظت میشود و بدون رضایت شما با کسی به اشتراک گذاشته نمیشود.")},
        {QStringLiteral("4. مسئولیت کاربر"),
         QStringLiteral("حفظ امنیت حساب کاربری بر عهده شماست. هرگونه استفاده غیرمجاز از حساب را فوراً به ما اطلاع دهید.")},
        {QStringLiteral("5. تغییرات در شرایط"),
         QStringLiteral("این شرایط ممکن است در هر زمان تغییر کند. تغییرات از طریق برنامه اعلام میشود.")},
        {QStringLiteral("6. محدودیت مسئولیت"),
         QStringLiteral("ما در قبال هیچ خسارت مستقیم یا غیرمستقیم ناشی از استفاده یا عدم امکان استفاده از برنامه مسئولیتی نداریم.")},
        {QStringLiteral("7. تماس با ما"),
         QStringLiteral("اگر سوالی در مورد این شرایط دارید، لطفاً با ما تماس بگیرید.")},
    };
}

QList<QPair<QString, QString>> AppLocalizationsFa::termsOfUseSections() const
{
    // Four pairs, with the numbering written in Persian digits inside the heading literals.
    return {
        {QStringLiteral("۱. پذیرش شرایط"),
         QStringLiteral("استفاده از Quillet به معنای پذیرش این شرایط استفاده است. اگر موافق نیستید، از برنامه استفاده نکنید.")},
        {QStringLiteral("۲. استفاده از سرویس"),
         QStringLiteral("برنامه Quillet برای ویرایش شخصی و غیرتجاری ویدیو ساخته شده است. هرگونه استفاده غیرقانونی یا غیرمجاز ممنوع است.")},
        {QStringLiteral("۳. حساب و محتوا"),
         QStringLiteral("شما مسئول ویدیوهایی هستید که بارگذاری و ویرایش میکنید و باید حقوق همه محتوای پردازششده را در اختیار داشته باشید.")},
        {QStringLiteral("۴. تغییرات"),
         QStringLiteral("این شرایط ممکن است بهروزرسانی شود. ادامه استفاده از برنامه پس از هر تغییر به معنای پذیرش شرایط جدید است.")},
    };
}

QList<QPair<QString, QString>> AppLocalizationsFa::privacyPolicySections(const QString &deletionAddress) const
{
    return {
        {QStringLiteral("۱. دادههایی که جمعآوری میکنیم"),
         QStringLiteral("اطلاعاتی که هنگام ورود میدهید (مانند نشانی ایمیل)، ویدیوهای بارگذاریشده و دادههای پایه استفاده از برنامه را جمعآوری میکنیم.")},
        {QStringLiteral("۲. نحوه استفاده از دادهها"),
         QStringLiteral("از این دادهها برای زیرنویسگذاری و ویرایش، مدیریت حساب شما و بهبود عملکرد برنامه استفاده میکنیم. دادههای شخصی شما را نمیفروشیم.")},
        {QStringLiteral("۳. نگهداری و حذف داده"),
         QStringLiteral("هر زمان میتوانید با ارسال ایمیل به %1 حذف حساب و دادههای خود را درخواست کنید. ویدیوهای بارگذاریشده فقط برای ارائه سرویس به کار میروند.").arg(deletionAddress)},
    };
}

QList<QPair<QString, QString>> AppLocalizationsFa::supportSections(const QString &supportAddress) const
{
    // The second body's %1 receives supportAddress; the first body and both headings are fixed.
    return {
        {QStringLiteral("چگونه کمک بگیرید"),
         QStringLiteral("تیم پشتیبانی در ورود به حساب، پردازش ویدیو، زیرنویسها و مشکلات حساب کاربری به شما کمک میکند.")},
        {QStringLiteral("تماس با ما"),
         QStringLiteral("مشکل خود را به %1 بنویسید و در صورت نیاز نشانی ایمیل حساب خود را هم ذکر کنید. معمولاً ظرف ۱ تا ۲ روز کاری پاسخ میدهیم.").arg(supportAddress)},
    };
}

QList<QPair<QString, QString>> AppLocalizationsFa::accountDeletionSections(const QString &deletionAddress) const
{
    // Three pairs in reading order; only the middle body uses deletionAddress, through %1.
    return {
        {QStringLiteral("قبل از حذف"),
         QStringLiteral("حذف حساب، نمایه، پروژهها و دادههای مرتبط شما را برای همیشه پاک میکند و قابل بازگشت نیست.")},
        {QStringLiteral("نحوه حذف حساب"),
         QStringLiteral("از نشانی ایمیل حساب خود به %1 ایمیل بزنید، با موضوع «درخواست حذف حساب کاربری»، و جزئیاتی بنویسید که به تأیید هویت شما کمک کند.").arg(deletionAddress)},
        {QStringLiteral("بعد چه میشود؟"),
         QStringLiteral("پس از تأیید، حساب و دادههای شما برای همیشه حذف میشود و یک ایمیل تأیید برایتان ارسال میشود.")},
    };
}
// ---- end of signin texts ----

// ---- Projects screen ----
QString AppLocalizationsFa::projectsTitle() const
{
    return QStringLiteral("پروژههای اخیر");
}

QString AppLocalizationsFa::projectsCreateSubtitle() const
{
    return QStringLiteral("ساخت زیرنویس");
}

QString AppLocalizationsFa::projectsPreparing() const
{
    // Same text as renderPreparing, returned by a separate method.
    return QStringLiteral("در حال آمادهسازی...");
}

QString AppLocalizationsFa::projectsEmptyTitle() const
{
    return QStringLiteral("اولین زیرنویس خودتون رو بسازید");
}

QString AppLocalizationsFa::projectsEmptyLine1() const
{
    // projectsEmptyLine1 and projectsEmptyLine2 are the two halves of one sentence split across
    // lines. The first has no closing punctuation and the second carries on from it.
    return QStringLiteral("ویدیو را آپلود کنید و اولین زیرنویس خود را");
}

QString AppLocalizationsFa::projectsEmptyLine2() const
{
    return QStringLiteral("با دکمه بالا بسازید");
}

QString AppLocalizationsFa::projectsDeleteTooltip() const
{
    return QStringLiteral("حذف");
}

QString AppLocalizationsFa::projectsUntitled() const
{
    return QStringLiteral("پروژه بدون عنوان");
}

QString AppLocalizationsFa::projectsUnknownDate() const
{
    return QStringLiteral("تاریخ نامشخص");
}

QString AppLocalizationsFa::projectsToday() const
{
    return QStringLiteral("امروز");
}

QString AppLocalizationsFa::projectsYesterday() const
{
    return QStringLiteral("دیروز");
}

QString AppLocalizationsFa::projectsDaysAgoSuffix() const
{
    // Begins with a space, so the caller can put the day count right before it: "3" + this suffix
    // reads as a count of days ago.
    return QStringLiteral(" روز پیش");
}

QString AppLocalizationsFa::deleteMediaTitle() const
{
    return QStringLiteral("حذف رسانه");
}

QString AppLocalizationsFa::deleteMediaContent() const
{
    return QStringLiteral("آیا مطمئن هستید که میخواهید این رسانه را حذف کنید؟ این عمل قابل بازگشت نیست.");
}

QString AppLocalizationsFa::deleteMediaCancel() const
{
    // Identical to cancel(), sheetCancel() and saveCancelButton(); each is kept as its own method.
    return QStringLiteral("لغو");
}

QString AppLocalizationsFa::deleteMediaConfirm() const
{
    return QStringLiteral("حذف");
}

QString AppLocalizationsFa::videoSelectionFailed() const
{
    return QStringLiteral("انتخاب ویدیو ناموفق بود");
}

QString AppLocalizationsFa::mediaDeletedSuccessfully() const
{
    return QStringLiteral("رسانه با موفقیت حذف شد");
}

QString AppLocalizationsFa::errorDeletingMedia() const
{
    return QStringLiteral("خطا در حذف رسانه");
}

// ---- end of projects texts ----

// ---- Caption editor: screen, timeline, overlay ----
QString AppLocalizationsFa::editorTitle() const
{
    return QStringLiteral("Editor");
}

QString AppLocalizationsFa::editorSave() const
{
    return QStringLiteral("ذخیره");
}

QString AppLocalizationsFa::editorTranslate() const
{
    return QStringLiteral("ترجمه");
}

QString AppLocalizationsFa::editorBackTooltip() const
{
    return QStringLiteral("Back");
}

// ---- end of editor texts ----

// ---- Caption editor: style sheet, colour picker, words per segment, caption edit ----
QString AppLocalizationsFa::styleEditorTitle() const
{
    return QStringLiteral("ویرایشگر استایل");
}

QString AppLocalizationsFa::styleFontSizeLabel() const
{
    return QStringLiteral("اندازه فونت");
}

QString AppLocalizationsFa::styleVerticalPositionLabel() const
{
    return QStringLiteral("موقعیت عمودی");
}

QString AppLocalizationsFa::styleTextColorTab() const
{
    return QStringLiteral("رنگ متن");
}

QString AppLocalizationsFa::styleActiveWordTab() const
{
    return QStringLiteral("کلمه فعال");
}

QString AppLocalizationsFa::styleBackgroundColorTab() const
{
    return QStringLiteral("رنگ پسزمینه متن");
}

QString AppLocalizationsFa::styleChooseColor() const
{
    return QStringLiteral("انتخاب رنگ");
}

QString AppLocalizationsFa::styleCustomColor() const
{
    return QStringLiteral("سفارشی");
}

QString AppLocalizationsFa::styleNoBackground() const
{
    return QStringLiteral("بدون پسزمینه");
}

QString AppLocalizationsFa::styleNoBackgroundHint() const
{
    return QStringLiteral("فقط متن — بدون باکس پشت زیرنویس");
}

QString AppLocalizationsFa::stylePresetsLabel() const
{
    return QStringLiteral("پیشفرضها");
}

QString AppLocalizationsFa::styleFontFamilyLabel() const
{
    return QStringLiteral("فونت");
}

QString AppLocalizationsFa::styleNewBadge() const
{
    return QStringLiteral("جدید");
}

QString AppLocalizationsFa::styleUploadFont() const
{
    return QStringLiteral("آپلود فونت");
}

QString AppLocalizationsFa::styleFontLoadFailed() const
{
    // The accepted extensions appear only inside this text; nothing here checks a file's type.
    return QStringLiteral("بارگذاری فونت ناموفق بود. یک فایل .ttf یا .otf انتخاب کنید.");
}

QString AppLocalizationsFa::colorPickerHue() const
{
    return QStringLiteral("فام رنگ");
}

QString AppLocalizationsFa::colorPickerOpacity() const
{
    return QStringLiteral("شفافیت");
}

QString AppLocalizationsFa::colorPickerHexCode() const
{
    return QStringLiteral("کد هگز");
}

QString AppLocalizationsFa::colorPickerPaste() const
{
    return QStringLiteral("چسباندن");
}

QString AppLocalizationsFa::sheetCancel() const
{
    return QStringLiteral("لغو");
}

QString AppLocalizationsFa::sheetApply() const
{
    return QStringLiteral("اعمال");
}

QString AppLocalizationsFa::wordsPerSegmentTitle() const
{
    return QStringLiteral("حداکثر کلمات");
}

QString AppLocalizationsFa::wordsPerSegmentDescription() const
{
    return QStringLiteral("حداکثر تعداد کلمات نمایشدادهشده در هر خط زیرنویس را تنظیم کنید");
}

QString AppLocalizationsFa::wordsPerSegmentPreview() const
{
    return QStringLiteral("پیشنمایش");
}

QString AppLocalizationsFa::styleFontGroupPersian() const
{
    return QStringLiteral("فارسی");
}

QString AppLocalizationsFa::styleFontGroupEnglish() const
{
    // A Latin-script label for the Latin font group, shown next to styleFontGroupPersian.
    return QStringLiteral("English");
}

QString AppLocalizationsFa::captionEditTitle() const
{
    return QStringLiteral("Edit Caption");
}

QString AppLocalizationsFa::captionEditWordHint(int number) const
{
    // Prefix plus QString::number, so 3 gives "word #3". The number is not range-checked.
    return QStringLiteral("word #") + QString::number(number);
}

QString AppLocalizationsFa::captionEditNotApplied() const
{
    return QStringLiteral("این زیرنویس هنگام ویرایش شما تغییر کرد و ویرایش شما اعمال نشد. لطفاً دوباره آن را ویرایش کنید.");
}

QStringList AppLocalizationsFa::styleTextColorNames() const
{
    // Nineteen names in a fixed order, with no colour values attached. An entry's meaning rests
    // only on its index, so inserting or reordering shifts every later name.
    return {
        QStringLiteral("سفید"),
        QStringLiteral("سفید مایل"),
        QStringLiteral("خاکستری روشن"),
        QStringLiteral("زرد"),
        QStringLiteral("خاکستری تیره"),
        QStringLiteral("مشکی"),
        QStringLiteral("خاکستری متوسط"),
        QStringLiteral("خاکستری روشنتر"),
        QStringLiteral("خاکستری ملایم"),
        QStringLiteral("خاکستری"),
        QStringLiteral("قرمز"),
        QStringLiteral("نارنجی"),
        QStringLiteral("طلایی"),
        QStringLiteral("سبز"),
        QStringLiteral("فیروزهای"),
        QStringLiteral("آبی آسمانی"),
        QStringLiteral("صورتی"),
        QStringLiteral("بنفش"),
        QStringLiteral("کرم"),
    };
}

QStringList AppLocalizationsFa::styleBackgroundColorNames() const
{
    // Twenty names. The first, the no-background entry, has the same wording as styleNoBackground,
    // and the percentages are Persian digits written into the text.
    return {
        QStringLiteral("بدون پسزمینه"),
        QStringLiteral("مشکی ۶۰٪"),
        QStringLiteral("مشکی ۸۰٪"),
        QStringLiteral("مشکی"),
        QStringLiteral("سفید"),
        QStringLiteral("سفید ۸۰٪"),
        QStringLiteral("مشکی ۷۰٪"),
        QStringLiteral("مشکی ۹۰٪"),
        QStringLiteral("خاکستری تیره"),
        QStringLiteral("خاکستری"),
        QStringLiteral("مشکی نرم"),
        QStringLiteral("مشکی نرم پررنگ"),
        QStringLiteral("مشکی ۵۰٪"),
        QStringLiteral("مشکی ۴۰٪"),
        QStringLiteral("قرمز ۶۰٪"),
        QStringLiteral("آبی ۶۰٪"),
        QStringLiteral("سبز ۶۰٪"),
        QStringLiteral("سرمهای ۸۰٪"),
        QStringLiteral("قرمز تیره"),
        QStringLiteral("آبی تیره"),
    };
}

// ---- end of editor-sheets texts ----

// ---- Caption editor: translation, save and render, rendering progress ----
QString AppLocalizationsFa::translationNoCaptions() const
{
    return QStringLiteral("هنوز زیرنویسی برای ترجمه موجود نیست.");
}

QString AppLocalizationsFa::translationNoTrackingKey() const
{
    return QStringLiteral("بدون کلید ردیابی پروژه امکان ترجمه وجود ندارد.");
}

QString AppLocalizationsFa::translationTitle() const
{
    return QStringLiteral("ترجمه زیرنویس");
}

QString AppLocalizationsFa::translationDescription() const
{
    return QStringLiteral("زیرنویسهای خود را به زبان دیگری ترجمه کنید تا مخاطبان بیشتری داشته باشید. زبان هدف خود را در زیر انتخاب کنید.");
}

QString AppLocalizationsFa::translationOriginalLanguage() const
{
    return QStringLiteral("زبان اصلی");
}

QString AppLocalizationsFa::translationGeneratedBadge() const
{
    return QStringLiteral("تولید شده");
}

QString AppLocalizationsFa::translationUseOriginal() const
{
    return QStringLiteral("استفاده از زبان اصلی");
}

QString AppLocalizationsFa::translationTranslateTo() const
{
    // Ends in a space, so a target appended after it stays separated.
    return QStringLiteral("ترجمه به ");
}

QString AppLocalizationsFa::translationNote() const
{
    // The one-minute duration is fixed text, not computed.
    return QStringLiteral("این عملیات نیاز به اتصال اینترنت دارد و تقریباً ۱ دقیقه طول میکشد.");
}

QString AppLocalizationsFa::translationFailed() const
{
    return QStringLiteral("ترجمه ناموفق بود. لطفاً دوباره تلاش کنید.");
}

QString AppLocalizationsFa::translationSucceeded() const
{
    return QStringLiteral("زیرنویسها با موفقیت ترجمه شدند.");
}

QString AppLocalizationsFa::saveVideoTitle() const
{
    return QStringLiteral("ذخیره ویدیو");
}

QString AppLocalizationsFa::saveConfirmButton() const
{
    return QStringLiteral("اوکیه، بریم");
}

QString AppLocalizationsFa::saveCancelButton() const
{
    return QStringLiteral("لغو");
}

QString AppLocalizationsFa::videoTooLongTitle() const
{
    return QStringLiteral("ویدیو خیلی طولانی است");
}

QString AppLocalizationsFa::visitWebAppButton() const
{
    return QStringLiteral("رفتن به اپ وب");
}

QString AppLocalizationsFa::saveAnywayButton() const
{
    return QStringLiteral("باز هم ذخیره کن");
}

QString AppLocalizationsFa::videoSavedSuccessfully() const
{
    return QStringLiteral("ویدیو با موفقیت ذخیره شد");
}

QString AppLocalizationsFa::renderErrorPrefix() const
{
    // Ends with no separator, so code that appends error details must supply its own spacing or
    // punctuation. downloadErrorPrefix has the same form.
    return QStringLiteral("خطا در رندر ویدیو");
}

QString AppLocalizationsFa::videoNotReady() const
{
    return QStringLiteral("ویدیو آماده نیست");
}

QString AppLocalizationsFa::downloadErrorPrefix() const
{
    return QStringLiteral("خطا در دریافت ویدیو");
}

QString AppLocalizationsFa::renderErrorTitle() const
{
    return QStringLiteral("خطا");
}

QString AppLocalizationsFa::renderCloseButton() const
{
    return QStringLiteral("بستن");
}

QString AppLocalizationsFa::renderDownloading() const
{
    return QStringLiteral("در حال دانلود ویدیو...");
}

QString AppLocalizationsFa::renderCompositing() const
{
    return QStringLiteral("در حال ترکیب ویدیو...");
}

QString AppLocalizationsFa::renderSaving() const
{
    return QStringLiteral("در حال ذخیره ویدیو...");
}

QString AppLocalizationsFa::renderPreparing() const
{
    return QStringLiteral("در حال آمادهسازی...");
}

QString AppLocalizationsFa::renderCompositingNote() const
{
    return QStringLiteral("آقای شتر در حال آمادهسازی ویدیو شما هستش! بهش سخت نگیرید");
}

QString AppLocalizationsFa::saveVideoMessage(const QString &estimate) const
{
    // The estimate is spliced between two literals: the first ends with a space and the second
    // starts with one. saveEstimate(3), for example, would supply a phrase meaning about three
    // minutes.
    return QStringLiteral("برای ذخیره این ویدیو، لطفاً اپلیکیشن را باز نگه دارید و ") + estimate + QStringLiteral(" صبر کنید.");
}

QString AppLocalizationsFa::saveEstimate(int minutes) const
{
    // Exactly one minute has its own literal with a Persian digit. Every other value, including 0
    // and negatives, goes through QString::number and shows in Latin digits, so 5 gives the
    // prefix, "5", then the unit word.
    if (minutes == 1)
        return QStringLiteral("حدود ۱ دقیقه");
    return QStringLiteral("حدود ") + QString::number(minutes) + QStringLiteral(" دقیقه");
}

QString AppLocalizationsFa::videoTooLongMessage(const QString &host) const
{
    // The host goes in verbatim mid-sentence, with the surrounding spaces supplied by the two
    // literals; no scheme or path is added.
    return QStringLiteral("این ویدیو خیلی طولانی است و ممکن است روی موبایل زمان زیادی بگیرد. بهجای آن میتوانید به اپ وب ما در ") + host + QStringLiteral(" مراجعه کنید و از رندر سمت سرور بدون محدودیت طول ویدیو استفاده کنید.");
}

// ---- end of translation-render texts ----

// ---- Video processing screen and upload ----
QString AppLocalizationsFa::processingPreviewPreparing() const
{
    return QStringLiteral("در حال آمادهسازی پیشنمایش ویدیو...");
}

QString AppLocalizationsFa::processingPreviewWait() const
{
    return QStringLiteral("لطفاً صبر کنید...");
}

QString AppLocalizationsFa::processingTitleLabel() const
{
    return QStringLiteral("عنوان ویدیو");
}

QString AppLocalizationsFa::processingTitleHint() const
{
    return QStringLiteral("عنوان ویدیو را وارد کنید");
}

QString AppLocalizationsFa::processingKeepConnectionTitle() const
{
    return QStringLiteral("لطفاً اتصال اینترنت خود را حفظ کنید");
}

QString AppLocalizationsFa::processingKeepConnectionText() const
{
    return QStringLiteral("ویدیوی شما به فایل صوتی تبدیل شده و سپس روی سرورهای ما آپلود خواهد شد. لطفاً تا تکمیل این فرآیند، اینترنت خود را روشن نگه دارید.");
}

QString AppLocalizationsFa::processingUploadButton() const
{
    return QStringLiteral("اوکیه، آپلود کن");
}

QString AppLocalizationsFa::processingGeneratingTitle() const
{
    return QStringLiteral("در حال تولید زیرنویس برای شما");
}

QString AppLocalizationsFa::processingGeneratingNote() const
{
    // The text says the time depends on video length, yet the duration is still a fixed literal
    // with a Persian digit.
    return QStringLiteral("این مرحله نیاز به اتصال اینترنت دارد و بسته به طول ویدیوی شما تقریباً ۱ دقیقه طول میکشد");
}

QString AppLocalizationsFa::processingOfflineBanner() const
{
    return QStringLiteral("اتصال اینترنت برقرار نیست. برای ارسال امن ویدیو و شروع پردازش، لطفاً اینترنت را روشن کن.");
}

QString AppLocalizationsFa::processingVpnHint() const
{
    return QStringLiteral("در صورت مشکل در آپلود فایل صوتی، لطفاً از فیلترشکن استفاده کنید.");
}

QString AppLocalizationsFa::processingConnectToInternet() const
{
    return QStringLiteral("لطفاً اتصال اینترنت خود را برقرار کنید");
}

QString AppLocalizationsFa::processingErrorWord() const
{
    return QStringLiteral("خطا");
}

QString AppLocalizationsFa::processingDefaultTitlePrefix() const
{
    // A prefix ending in a space. Whatever the caller appends completes the default title, and
    // appending an empty string leaves a trailing space.
    return QStringLiteral("ویدیوی من در ");
}

// ---- end of processing texts ----

} // namespace quillet
