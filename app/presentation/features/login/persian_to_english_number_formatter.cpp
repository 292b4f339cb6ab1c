/*
 * Maps each Persian digit to the ASCII digit of the same value, then adapts that mapping to
 * FormattedTextField's formatter shape, where one caret position stands for both selection ends.
 */
#include "presentation/features/login/persian_to_english_number_formatter.h"

namespace quillet {

PersianToEnglishNumberFormatter::EditingValue
PersianToEnglishNumberFormatter::formatEditUpdate(const EditingValue &, const EditingValue &newValue)
{
    QString converted = newValue.text;
    for (QChar &c : converted) {
        if (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9)
            c = QChar(u'0' + (c.unicode() - 0x06F0));
    }
    // Text with no Persian digit keeps the caller's selection; only a real conversion moves the
    // caret to the end, so typing "۰۹۱" gives "091" with the caret at 3.
    if (converted == newValue.text)
        return newValue;
    const int end = int(converted.size());
    return {converted, end, end};
}

FormattedTextField::Formatter PersianToEnglishNumberFormatter::formatter()
{
    return [](const QString &oldText, const FormattedTextField::EditingValue &edited) {
        const EditingValue formatted = formatEditUpdate({oldText}, {edited.text, edited.caret, edited.caret});
        return FormattedTextField::EditingValue{formatted.text, formatted.selectionEnd};
    };
}

} // namespace quillet
