#include "l10n/app_localizations_fa.h"

namespace quillet {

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

} // namespace quillet
