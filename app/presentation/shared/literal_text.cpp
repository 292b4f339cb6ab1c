/*
 * Escapes each ampersand in outside text so a button label shows it literally.
 */
#include "presentation/shared/literal_text.h"

namespace quillet::LiteralText {

QString forButton(const QString &text)
{
    QString literal = text;
    return literal.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace quillet::LiteralText
