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
