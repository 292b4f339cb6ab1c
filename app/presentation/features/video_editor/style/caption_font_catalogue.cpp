/*
 * Lists the caption fonts the style sheet offers. Each entry holds a family name, the name shown
 * to the user and a flag. The built-in lists are function-local statics built once and shared by
 * reference, while customFonts builds a new list on every call.
 */
#include "presentation/features/video_editor/style/caption_font_catalogue.h"

namespace quillet {

const QList<CaptionFontEntry> &CaptionFontCatalogue::persianFonts()
{
    // Entries reach callers in this order; the flag is true for the first four only.
    static const QList<CaptionFontEntry> fonts{
        {QStringLiteral("Hasti"), QStringLiteral("هستی"), true},
        {QStringLiteral("Abar"), QStringLiteral("ابر"), true},
        {QStringLiteral("Kaghaz"), QStringLiteral("کاغذ"), true},
        {QStringLiteral("Leila"), QStringLiteral("لیلا"), true},
        {QStringLiteral("IRANSans"), QStringLiteral("ایران سنس"), false},
        {QStringLiteral("Bakh"), QStringLiteral("باخ"), false},
        {QStringLiteral("Doran"), QStringLiteral("دوران"), false},
        {QStringLiteral("Farhang"), QStringLiteral("فرهنگ"), false},
        {QStringLiteral("Kalameh"), QStringLiteral("کلمه"), false},
        {QStringLiteral("Peyda"), QStringLiteral("پیدا"), false},
        {QStringLiteral("Sarbaz"), QStringLiteral("سرباز"), false},
        {QStringLiteral("Vazirmatn"), QStringLiteral("وزیرمتن"), false},
    };
    return fonts;
}

const QList<CaptionFontEntry> &CaptionFontCatalogue::englishFonts()
{
    // This list has one entry, with its flag false.
    static const QList<CaptionFontEntry> fonts{
        {QStringLiteral("GoogleSans"), QStringLiteral("Google Sans"), false},
    };
    return fonts;
}

QList<CaptionFontEntry> CaptionFontCatalogue::customFonts(const QList<CustomCaptionFont> &fonts)
{
    QList<CaptionFontEntry> entries;
    entries.reserve(fonts.size());
    // Custom fonts keep the order given and always get a false flag; two fonts with the same
    // family name both appear.
    for (const CustomCaptionFont &font : fonts)
        entries.append({font.familyName, font.displayName, false});
    return entries;
}

} // namespace quillet
