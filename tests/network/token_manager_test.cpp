// The token store on the real credential store (the test command provides an unlocked keyring).
#include "network/network_fixture.h"

namespace quillet::test {
namespace {

using TokenManagerTest = NetworkTest;

// Runs a token task to completion; nullopt means no token is stored, which is distinct from a
// stored empty string.
std::optional<QString> read(QCoro::Task<std::optional<QString>> task)
{
    return awaitTask(std::move(task));
}

// The fixture starts with an empty credential store and no preference tokens.
TEST_F(TokenManagerTest, NothingStoredMeansNoSession)
{
    EXPECT_EQ(read(m_tokens.getAccessToken()), std::nullopt);
    EXPECT_EQ(read(m_tokens.getRefreshToken()), std::nullopt);
    EXPECT_FALSE(awaitTask(m_tokens.isAuthenticated()));
    // Clearing what is not there succeeds.
    EXPECT_FALSE(failureOf<FileException>(m_tokens.clearTokens()));
}

TEST_F(TokenManagerTest, StoredEmptyAccessTokenIsNoSession)
{
    // An empty access token reads back as an empty string, not as nullopt, yet it does not count
    // as a session.
    storeTokens(QString(), QStringLiteral("refresh"));
    EXPECT_EQ(read(m_tokens.getAccessToken()), QString());
    EXPECT_FALSE(awaitTask(m_tokens.isAuthenticated()));
}

TEST_F(TokenManagerTest, TokensAreSharedByInstancesAndSavingOneKeepsTheOther)
{
    storeTokens(QStringLiteral("access-1"), QStringLiteral("refresh-1"));
    // A second manager writes to the same store the fixture's manager reads. The non-ASCII token
    // checks that text round-trips unchanged, and saving the access token leaves the refresh token
    // as it was.
    AuthTokenManager other;
    awaitTask(other.saveAccessToken(QStringLiteral("access-2 ✓ دسترسی")));
    EXPECT_EQ(read(m_tokens.getAccessToken()), QStringLiteral("access-2 ✓ دسترسی"));
    EXPECT_EQ(read(m_tokens.getRefreshToken()), QStringLiteral("refresh-1"));
    EXPECT_TRUE(awaitTask(other.isAuthenticated()));
}

TEST_F(TokenManagerTest, LegacyPreferenceTokenMovesIntoTheCredentialStore)
{
    // With the token only under the preference key, a read returns it and moves it: the preference
    // entry is removed.
    m_preferences->setString(QStringLiteral("access_token"), QStringLiteral("legacy-access"));
    EXPECT_EQ(read(m_tokens.getAccessToken()), QStringLiteral("legacy-access"));
    EXPECT_FALSE(m_preferences->contains(QStringLiteral("access_token")));
    // Now it is read from the credential store.
    EXPECT_EQ(read(AuthTokenManager().getAccessToken()), QStringLiteral("legacy-access"));
}

TEST_F(TokenManagerTest, SavingRemovesALegacyPreferenceToken)
{
    // Saving a new refresh token also deletes an old one still held in preferences, so a stale
    // value cannot come back.
    m_preferences->setString(QStringLiteral("refresh_token"), QStringLiteral("legacy-refresh"));
    awaitTask(m_tokens.saveRefreshToken(QStringLiteral("new-refresh")));
    EXPECT_FALSE(m_preferences->contains(QStringLiteral("refresh_token")));
    EXPECT_EQ(read(m_tokens.getRefreshToken()), QStringLiteral("new-refresh"));
}

TEST_F(TokenManagerTest, ClearRemovesTokensWhereverTheyAre)
{
    storeTokens(QStringLiteral("access"), QStringLiteral("refresh"));
    awaitTask(m_tokens.clearTokens());
    EXPECT_EQ(read(m_tokens.getAccessToken()), std::nullopt);
    EXPECT_EQ(read(m_tokens.getRefreshToken()), std::nullopt);

    // The second round puts tokens only in preferences; clearing must remove those too, or a read
    // would move them back into the store.
    m_preferences->setString(QStringLiteral("access_token"), QStringLiteral("legacy-access"));
    m_preferences->setString(QStringLiteral("refresh_token"), QStringLiteral("legacy-refresh"));
    awaitTask(m_tokens.clearTokens());
    EXPECT_EQ(read(m_tokens.getAccessToken()), std::nullopt);
    EXPECT_EQ(read(m_tokens.getRefreshToken()), std::nullopt);
}

} // namespace
} // namespace quillet::test
