#pragma once

#include "presentation/shared/formatted_text_field.h"

#include <QString>

namespace quillet {

// Turns the Persian digits U+06F0 to U+06F9 into the ASCII digits; no other character is
// touched (Arabic-Indic digits included).
class PersianToEnglishNumberFormatter
{
public:
    struct EditingValue
    {
        QString text;
        int selectionStart = 0;
        int selectionEnd = 0;
    };

    // The new value unchanged when it holds no Persian digit, else the converted text with the
    // caret at its end.
    static EditingValue formatEditUpdate(const EditingValue &oldValue, const EditingValue &newValue);

    // As a formatter of a FormattedTextField.
    static FormattedTextField::Formatter formatter();
};

} // namespace quillet
