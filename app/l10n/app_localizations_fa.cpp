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
// ---- end of processing texts ----

} // namespace quillet
