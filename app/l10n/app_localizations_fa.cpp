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
    return QStringLiteral("English");
}

QString AppLocalizationsFa::captionEditTitle() const
{
    return QStringLiteral("Edit Caption");
}

QString AppLocalizationsFa::captionEditWordHint(int number) const
{
    return QStringLiteral("word #") + QString::number(number);
}

QStringList AppLocalizationsFa::styleTextColorNames() const
{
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
// ---- end of translation-render texts ----

// ---- Video processing screen and upload ----
// ---- end of processing texts ----

} // namespace quillet
