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

// ---- end of startup texts ----

// ---- Sign-in screens, information sheets and settings ----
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
    return QStringLiteral("در حال آمادهسازی...");
}

QString AppLocalizationsFa::projectsEmptyTitle() const
{
    return QStringLiteral("اولین زیرنویس خودتون رو بسازید");
}

QString AppLocalizationsFa::projectsEmptyLine1() const
{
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
// ---- end of editor texts ----

// ---- Caption editor: style sheet, colour picker, words per segment, caption edit ----
// ---- end of editor-sheets texts ----

// ---- Caption editor: translation, save and render, rendering progress ----
// ---- end of translation-render texts ----

// ---- Video processing screen and upload ----
// ---- end of processing texts ----

} // namespace quillet
