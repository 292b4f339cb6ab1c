/*
 * Turns colours into upper-case hexadecimal digit strings and reads such strings back, taking only
 * an exact count of hexadecimal digits.
 */
#include "presentation/features/video_editor/style/hex_color.h"

namespace quillet {

QString HexColor::digits(QRgb color, bool withAlpha)
{
    // The 32-bit ARGB value is zero-padded to 8 digits, so 0xFF102030 gives "FF102030", and
    // dropping the first two leaves "102030".
    const QString all = QStringLiteral("%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
    return withAlpha ? all : all.mid(2);
}

QString HexColor::stripped(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char('#'));
    return result.trimmed();
}

std::optional<QRgb> HexColor::parse(const QString &text, bool withAlpha)
{
    const QString code = stripped(text);
    if (code.size() != (withAlpha ? 8 : 6))
        return std::nullopt;
    quint32 value = 0;
    for (const QChar c : code) {
        // isDigit alone would also accept other scripts' digits, so the check below 128 restricts
        // it to ASCII 0 to 9.
        const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                          : (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ? c.unicode() - 'a' + 10
                          : (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ? c.unicode() - 'A' + 10
                                                                             : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint32(digit);
    }
    // Six digits carry no alpha, so the colour is made fully opaque.
    return withAlpha ? QRgb(value) : QRgb(0xFF000000u | value);
}

} // namespace quillet
