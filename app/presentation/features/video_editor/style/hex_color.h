#pragma once

#include <QRgb>
#include <QString>

#include <optional>

namespace quillet {

// Colour codes as the style sheet and the picker write and read them.
class HexColor
{
public:
    // The colour's ARGB value as 8 upper-case digits, or 6 (RRGGBB) without alpha; no "#".
    static QString digits(QRgb color, bool withAlpha);
    // "#" followed by digits().
    static QString format(QRgb color, bool withAlpha) { return QLatin1Char('#') + digits(color, withAlpha); }

    // Every "#" removed and surrounding white space trimmed, then exactly 8 hexadecimal digits
    // (AARRGGBB, withAlpha) or exactly 6 (RRGGBB, fully opaque). Anything else, signs, "0x" and
    // inner blanks included, is no colour.
    static std::optional<QRgb> parse(const QString &text, bool withAlpha);
    // The text with every "#" removed and surrounding white space trimmed.
    static QString stripped(const QString &text);
};

} // namespace quillet
