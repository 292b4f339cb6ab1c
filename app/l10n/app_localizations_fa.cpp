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
// ---- end of signin texts ----

// ---- Projects screen ----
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
    return QStringLiteral("ترجمه به ");
}

QString AppLocalizationsFa::translationNote() const
{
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
    return QStringLiteral("برای ذخیره این ویدیو، لطفاً اپلیکیشن را باز نگه دارید و ") + estimate + QStringLiteral(" صبر کنید.");
}

QString AppLocalizationsFa::saveEstimate(int minutes) const
{
    if (minutes == 1)
        return QStringLiteral("حدود ۱ دقیقه");
    return QStringLiteral("حدود ") + QString::number(minutes) + QStringLiteral(" دقیقه");
}

QString AppLocalizationsFa::videoTooLongMessage(const QString &host) const
{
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
    return QStringLiteral("ویدیوی من در ");
}

// ---- end of processing texts ----

} // namespace quillet
