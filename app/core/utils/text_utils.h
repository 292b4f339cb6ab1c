#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillet::text {

// White space as the caption rules mean it: every Unicode space separator, the line and
// paragraph separators, the ASCII controls \t \n \v \f \r, U+0085 and U+FEFF. The joiners
// U+200C and U+200D are part of a Persian word and never count as white space.
bool isWhiteSpace(QChar c);

// The text without white space at either end.
QString trim(const QString &text);

// The trimmed text split at every run of white space; empty pieces are dropped.
QStringList splitWords(const QString &text);

// The MD5 of the text's UTF-8 bytes as 32 lower-case hex digits. Stored files and records are
// named by it, so the same text must keep giving the same name.
QString md5Hex(const QString &text);

// Whether an optional text is there and not empty: an empty key or address names nothing.
inline bool isPresent(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace quillet::text
