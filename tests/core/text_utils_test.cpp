#include "core/utils/text_utils.h"

#include <gtest/gtest.h>

using namespace quillet;

// Copies, thumbnails and saved editor states made by earlier runs are found by these names, so
// the digests are written out rather than worked out again here.
TEST(TextDigest, Md5HexIsOfTheUtf8BytesInLowerCase)
{
    const struct
    {
        QString text;
        QString digest;
    } cases[] = {
        {QString(), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e")},
        {QStringLiteral("abc"), QStringLiteral("900150983cd24fb0d6963f7d28e17f72")},
        {QStringLiteral("/videos/a.mp4"), QStringLiteral("508d8fc3adbee926ba674e8821edf531")},
        // Outside ASCII: UTF-8, not Latin-1 or UTF-16.
        {QString::fromUtf8("/home/کاربر/ویدیو.mp4"), QStringLiteral("46adf7fc13ced60944cbba65f5c449c7")},
        {QString::fromUtf8("https://example.com/v.mp4?x=1&y=é"), QStringLiteral("4ff11ee470bf6ca6f8fc849ba6dfec35")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text::md5Hex(c.text), c.digest) << c.text.toStdString();
}
