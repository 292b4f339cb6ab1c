/*
 * Checks that CaptionLanguages maps English language names to codes and keeps a fixed table of
 * twenty languages.
 */
#include "core/constants/caption_languages.h"

#include <gtest/gtest.h>

using namespace quillet;

TEST(CaptionLanguagesTest, CodeForEnglishNamesOnly)
{
    // Names match regardless of case and surrounding whitespace. A code, a name in its own script,
    // or an empty string gives no code.
    const struct
    {
        QString name;
        std::optional<QString> code;
    } cases[] = {
        {QStringLiteral("Persian"), QStringLiteral("fa")},
        {QStringLiteral("  Persian \t"), QStringLiteral("fa")},
        {QStringLiteral("PERSIAN"), QStringLiteral("fa")},
        {QStringLiteral("norwegian"), QStringLiteral("no")},
        {QStringLiteral("fa"), std::nullopt},
        {QString::fromUtf8("فارسی"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(CaptionLanguages::codeForName(c.name), c.code);
    }
}

TEST(CaptionLanguagesTest, TableOrderAndFlags)
{
    const QList<CaptionLanguage> &languages = CaptionLanguages::languages();
    ASSERT_EQ(languages.size(), 20);
    QStringList codes;
    for (const CaptionLanguage &language : languages)
        codes.append(language.code);
    // The code order is the table order, so English sits at 0, ar at 11 and no at 18, the entries
    // whose flags are checked below.
    EXPECT_EQ(codes.join(QLatin1Char(',')),
              QStringLiteral("en,fa,es,fr,de,it,pt,ru,ja,ko,zh,ar,tr,hi,nl,pl,sv,da,no,fi"));
    EXPECT_EQ(languages.at(0).name, QStringLiteral("English"));
    EXPECT_EQ(languages.at(0).flag, QString::fromUtf8("\U0001F1EC\U0001F1E7")); // GB
    EXPECT_EQ(languages.at(11).flag, QString::fromUtf8("\U0001F1F8\U0001F1E6")); // SA
    EXPECT_EQ(languages.at(18).flag, QString::fromUtf8("\U0001F1F3\U0001F1F4")); // NO
}
