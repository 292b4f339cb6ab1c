#pragma once

#include <QString>
#include <QStringList>

namespace quillet::text {

// White space as the caption rules mean it: every Unicode space separator, the line and
// paragraph separators, the ASCII controls \t \n \v \f \r, U+0085 and U+FEFF. The joiners
// U+200C and U+200D are part of a Persian word and never count as white space.
bool isWhiteSpace(QChar c);

// The text without white space at either end.
QString trim(const QString &text);

// The trimmed text split at every run of white space; empty pieces are dropped.
QStringList splitWords(const QString &text);

} // namespace quillet::text
