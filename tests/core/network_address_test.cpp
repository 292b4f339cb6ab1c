/*
 * Checks isNetworkAddress against a table of texts, with two simple prefix checks kept beside it
 * so that each row records where the strict rule answers differently from them.
 */
#include "core/utils/network_address.h"

#include <gtest/gtest.h>

using namespace quillet;

namespace {

// The checks the strict rule replaced, kept here so the table shows which answers moved.
bool beginsWithHttp(const QString &text)
{
    return text.startsWith(QLatin1String("http"));
}

bool beginsWithWebScheme(const QString &text)
{
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

} // namespace

// The rows after "Where the answers moved" show the strict rule accepting schemes in any letter
// case and rejecting a missing host, a missing "//" or a space in the host.
TEST(NetworkAddressTest, OnlyWellFormedWebAddressesWithAHostCount)
{
    const struct
    {
        QString text;
        bool address;
        bool formerHttpPrefix;   // text.startsWith("http")
        bool formerSchemePrefix; // "http://" or "https://" prefix
    } cases[] = {
        // Agreed by every rule.
        {QStringLiteral("https://cdn.example.com/v.mp4"), true, true, true},
        {QStringLiteral("http://127.0.0.1:8080/clip.mp4?token=x"), true, true, true},
        {QStringLiteral("https://user:pw@example.com/a"), true, true, true},
        {QStringLiteral("/home/user/videos/clip.mp4"), false, false, false},
        {QStringLiteral("file:///home/user/clip.mp4"), false, false, false},
        {QStringLiteral("ftp://example.com/clip.mp4"), false, false, false},
        {QStringLiteral(""), false, false, false},
        // Where the answers moved.
        {QStringLiteral("HTTPS://Example.COM/v.mp4"), true, false, false},
        {QStringLiteral("Http://example.com/v.mp4"), true, false, false},
        {QStringLiteral("http_clips/a.mp4"), false, true, false},
        {QStringLiteral("httpdocs/clip.mp4"), false, true, false},
        {QStringLiteral("http:example.com"), false, true, false},
        {QStringLiteral("http://"), false, true, true},
        {QStringLiteral("https:///clip.mp4"), false, true, true},
        {QStringLiteral("http://exa mple.com/clip.mp4"), false, true, true},
    };
    // Each row is checked against all three functions, so a change to either prefix check fails
    // the test as surely as a change to isNetworkAddress.
    for (const auto &row : cases) {
        // The text is converted so gtest can print it beside a failed expectation.
        const std::string shown = row.text.toStdString();
        EXPECT_EQ(isNetworkAddress(row.text), row.address) << shown;
        EXPECT_EQ(beginsWithHttp(row.text), row.formerHttpPrefix) << shown;
        EXPECT_EQ(beginsWithWebScheme(row.text), row.formerSchemePrefix) << shown;
    }
}
