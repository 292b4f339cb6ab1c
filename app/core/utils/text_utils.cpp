/*
 * Character-level text helpers built on one white space test: trimming, word splitting and the MD5
 * name of a text.
 */
#include "core/utils/text_utils.h"

#include <QCryptographicHash>

namespace quillet::text {

bool isWhiteSpace(QChar c)
{
    // U+FEFF is added to what QChar::isSpace reports.
    return c.isSpace() || c.unicode() == 0xFEFF;
}

QString trim(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhiteSpace(text.at(begin)))
        ++begin;
    while (end > begin && isWhiteSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QStringList splitWords(const QString &text)
{
    QStringList words;
    qsizetype start = -1;
    // i runs one past the end, and that position counts as white space, so a final word is still
    // appended: "ab  c" yields "ab" and then "c".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || isWhiteSpace(text.at(i));
        if (space && start >= 0) {
            words.append(text.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}

QString md5Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace quillet::text
