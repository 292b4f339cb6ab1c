/*
 * Checks how the start-up language is chosen and stored, and how the two translation tables are
 * looked up. The fixture registers a preferences store in the plugin registry and calls
 * LocalizationService::forgetPreferences after each change, because the tests expect the next
 * getInitialLocale either to use the store just registered or to fail when there is none. The
 * service is awaited through test::awaitTask, which lets an exception thrown inside the task reach
 * EXPECT_THROW. The table tests use the language classes directly and need no fixture.
 */
#include "core/services/localization_service.h"
#include "host/plugins/settings_preferences.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_delegate.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_fa.h"
#include "platform/plugin_registry.h"
#include "support/await_task.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillet;

namespace {

// Every setString throws, while reads still come from the inherited file-backed store, so a test
// can check afterwards that the failed write stored no key.
class UnwritablePreferences : public host::SettingsPreferences
{
public:
    using SettingsPreferences::SettingsPreferences;
    void setString(const QString &, const QString &) override { throw std::runtime_error("disk full"); }
};

class LocalizationServiceTest : public ::testing::Test
{
protected:
    // Registers the store as the Preferences plugin and clears what the service held, so the next
    // getInitialLocale reads this store; the first test calls it twice to switch to a reopened
    // store.
    void use(std::shared_ptr<platform::Preferences> preferences)
    {
        platform::PluginRegistry::instance().add<platform::Preferences>(preferences);
        LocalizationService::forgetPreferences();
    }
    void TearDown() override
    {
        // Unregisters the store by its plugin name, so each test starts with no store registered,
        // as MissingPreferenceStoreRaises needs.
        platform::PluginRegistry::instance().remove(QString::fromLatin1(platform::Preferences::kPluginName));
        LocalizationService::forgetPreferences();
    }
    QString file() const { return dir.filePath(QStringLiteral("settings.ini")); }

    // Each test gets a new temporary folder, so settings.ini starts absent and the first call
    // really is a first run.
    QTemporaryDir dir;
};

} // namespace

TEST_F(LocalizationServiceTest, FirstRunStoresPersianAndLaterRunsReadTheStoredCodeUnchanged)
{
    use(std::make_shared<host::SettingsPreferences>(file()));
    // No app_language key is stored yet, so the service answers fa and writes it, which the
    // reopened store below reads back.
    EXPECT_EQ(test::awaitTask(LocalizationService::getInitialLocale()), QStringLiteral("fa"));

    // A second start-up on the same file.
    auto reopened = std::make_shared<host::SettingsPreferences>(file());
    use(reopened);
    EXPECT_EQ(reopened->getString(QStringLiteral("app_language")), QStringLiteral("fa"));
    // A stored code comes back as it is, even de, which no table supports; mapping it to a
    // supported language is left to AppLocalizationsDelegate::resolve, tested further down.
    for (const QString &code : {QStringLiteral("en"), QStringLiteral("de")}) {
        reopened->setString(QStringLiteral("app_language"), code);
        EXPECT_EQ(test::awaitTask(LocalizationService::getInitialLocale()), code);
    }
}

TEST_F(LocalizationServiceTest, FailedWriteRaisesAndLeavesTheKeyAbsent)
{
    auto preferences = std::make_shared<UnwritablePreferences>(file());
    use(preferences);
    // The write's exception travels out of the awaited task instead of being swallowed, and
    // contains then shows that nothing was stored.
    EXPECT_THROW(test::awaitTask(LocalizationService::getInitialLocale()), std::runtime_error);
    EXPECT_FALSE(preferences->contains(QStringLiteral("app_language")));
}

TEST_F(LocalizationServiceTest, MissingPreferenceStoreRaises)
{
    // Unregistered and forgotten, there is no store at all, and getInitialLocale raises a
    // runtime_error instead of falling back to a default.
    platform::PluginRegistry::instance().remove(QString::fromLatin1(platform::Preferences::kPluginName));
    LocalizationService::forgetPreferences();
    EXPECT_THROW(test::awaitTask(LocalizationService::getInitialLocale()), std::runtime_error);
}

TEST(AppLocalizations, TablesAreLookedUpByCodeAndUnsupportedCodesResolveToEnglish)
{
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("fa")).languageCode(), QStringLiteral("fa"));
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("en")).languageCode(), QStringLiteral("en"));
    // lookupAppLocalizations has no fallback: an unsupported code throws invalid_argument with the
    // quoted code in its message, while resolve below maps the same code to en.
    try {
        lookupAppLocalizations(QStringLiteral("de"));
        FAIL() << "no error for an unsupported language";
    } catch (const std::invalid_argument &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("\"de\"")));
    }
    EXPECT_EQ(AppLocalizationsDelegate::supportedLanguages(), QStringList({"en", "fa"}));
    EXPECT_EQ(AppLocalizationsDelegate::resolve(QStringLiteral("de")), QStringLiteral("en"));
    EXPECT_EQ(AppLocalizationsDelegate::resolve(QStringLiteral("fa")), QStringLiteral("fa"));
    EXPECT_FALSE(AppLocalizationsDelegate::shouldReload());

    // A widget with no localizations above it gets null rather than a default table.
    QWidget outside;
    EXPECT_EQ(AppLocalizations::of(&outside), nullptr);
}

TEST(AppLocalizations, EveryTextExistsInBothLanguagesAndPersianIsWrittenInPersianLetters)
{
    const AppLocalizationsFa fa;
    const AppLocalizationsEn en;
    using Accessor = QString (AppLocalizations::*)() const;
    const std::vector<Accessor> accessors{&AppLocalizations::splashWaitingText, &AppLocalizations::updateNow,
                                          &AppLocalizations::updateLater,       &AppLocalizations::welcomeTitle,
                                          &AppLocalizations::welcomeSubtitle,   &AppLocalizations::welcomeStartButton,
                                          &AppLocalizations::permissionsChecking, &AppLocalizations::navigationHome,
                                          &AppLocalizations::navigationSettings};
    // Each accessor is called on both tables through a member pointer; requiring the two texts to
    // differ catches an English text left untranslated in the Persian table.
    for (const Accessor accessor : accessors) {
        const QString persian = (fa.*accessor)();
        const QString english = (en.*accessor)();
        EXPECT_FALSE(persian.isEmpty());
        EXPECT_FALSE(english.isEmpty());
        EXPECT_NE(persian, english);
        // Persian yeh and keheh, never the Arabic forms, and no joiner marks that were not there.
        EXPECT_FALSE(persian.contains(QChar(0x064A)) || persian.contains(QChar(0x0643))) << persian.toStdString();
        EXPECT_FALSE(persian.contains(QChar(0x200C)));
    }
    EXPECT_EQ(fa.welcomeTitle(), QStringLiteral("به قوئیلت خوش آمدید"));
}
