/*
 * Holds the fixed list of translation languages, built once on first use, and finds a language's
 * code by its English name. Each flag is made by turning a two-letter region into a pair of
 * regional-indicator symbols.
 */
#include "core/constants/caption_languages.h"

#include "core/utils/text_utils.h"

namespace quillet {
namespace {

// Each letter maps to the symbol at the same offset from A. For example, "GB" gives U+1F1EC and
// U+1F1E7, which render as one flag. Only uppercase ASCII letters land in that symbol range.
QString flagOf(const char (&region)[3])
{
    constexpr char32_t kRegionalIndicatorA = 0x1F1E6;
    const char32_t symbols[] = {kRegionalIndicatorA + static_cast<char32_t>(region[0] - 'A'),
                                kRegionalIndicatorA + static_cast<char32_t>(region[1] - 'A')};
    return QString::fromUcs4(symbols, 2);
}

CaptionLanguage language(const char *code, const char *name, const char (&region)[3])
{
    return {QString::fromLatin1(code), QString::fromLatin1(name), flagOf(region)};
}

} // namespace

const QList<CaptionLanguage> &CaptionLanguages::languages()
{
    // A function-local static, so the list is built on the first call and the same reference is
    // returned after that.
    static const QList<CaptionLanguage> kLanguages = {
        language("en", "English", "GB"),  language("fa", "Persian", "IR"),   language("es", "Spanish", "ES"),
        language("fr", "French", "FR"),   language("de", "German", "DE"),    language("it", "Italian", "IT"),
        language("pt", "Portuguese", "PT"), language("ru", "Russian", "RU"), language("ja", "Japanese", "JP"),
        language("ko", "Korean", "KR"),   language("zh", "Chinese", "CN"),   language("ar", "Arabic", "SA"),
        language("tr", "Turkish", "TR"),  language("hi", "Hindi", "IN"),     language("nl", "Dutch", "NL"),
        language("pl", "Polish", "PL"),   language("sv", "Swedish", "SE"),   language("da", "Danish", "DK"),
        language("no", "Norwegian", "NO"), language("fi", "Finnish", "FI"),
    };
    return kLanguages;
}

std::optional<QString> CaptionLanguages::codeForName(const QString &name)
{
    // Both sides are lowercased and the input is trimmed, so "  persian " matches "Persian" and
    // gives "fa". The first match in list order wins.
    const QString wanted = text::trim(name).toLower();
    for (const CaptionLanguage &language : languages()) {
        if (language.name.toLower() == wanted)
            return language.code;
    }
    return std::nullopt;
}

} // namespace quillet
