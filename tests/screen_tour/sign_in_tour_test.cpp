/*
 * Takes pictures of the sign-in screens in each tour language. It covers the phone login page and
 * its terms dialog, code entry before and after a rejected code, the email page in three modes,
 * the four information sheets, and the settings page with a server alert. Each test makes a fresh
 * TourFrame per language, shows one page, drives widgets found by object name through child(), and
 * calls save(), which also fails the test on faint text or stock icons. SetUp registers a fixed
 * ApplicationInformation plugin and TearDown removes it. Canned replies are set on m_service
 * before the pages that call the service are created.
 */
#include "tour_frame.h"

#include "core/services/http/http_client.h"
#include "l10n/app_localizations.h"
#include "network/network_fixture.h"
#include "platform/application_information.h"
#include "presentation/features/app_store_login/app_store_login_page.h"
#include "presentation/features/info_sheets/info_sheets.h"
#include "presentation/features/login/login_page.h"
#include "presentation/features/main_navigation/desktop_sidebar.h"
#include "presentation/features/main_navigation/main_navigation.h"
#include "presentation/features/otp/otp_page.h"
#include "presentation/features/profile/profile_page.h"
#include "presentation/shared/formatted_text_field.h"
#include "support/patience.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillet;
using quillet::test::TourFrame;
using quillet::test::kPatienceMs;

namespace {

// Settles past the screens' 800 ms entrance before the picture is taken.
constexpr int kAfterEntrance = 900;

// Returns the same name, version and build number on every call, so any screen that shows them
// pictures identical text in each run.
class TourApplicationInformation : public platform::ApplicationInformation
{
public:
    QString appName() const override { return QStringLiteral("Quillet"); }
    QString version() const override { return QStringLiteral("1.4.2"); }
    QString buildNumber() const override { return QStringLiteral("42"); }
};

// The sign-in screens against the fake service, as a person sees them.
class SignInTour : public test::NetworkTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the HTTP client is initialized and the
        // information plugin registered, so both are in place before a test builds its pages.
        NetworkTest::SetUp();
        HttpClient::instance().initialize();
        platform::PluginRegistry::instance().add<platform::ApplicationInformation>(
            std::make_shared<TourApplicationInformation>());
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse order: the plugin is removed under the name it is registered by
        // before the base fixture tears down.
        platform::PluginRegistry::instance().remove(QString::fromLatin1(platform::ApplicationInformation::kPluginName));
        NetworkTest::TearDown();
    }

    template<class W = QWidget>
    static W *child(QWidget *page, const char *name)
    {
        // findChild searches all descendants, not only direct children. When no widget of type W
        // has that name the result is null, and the tests use it without a check.
        return page->findChild<W *>(QString::fromLatin1(name));
    }
};

} // namespace

TEST_F(SignInTour, PhoneSignInAndTermsDialog)
{
    for (const QString &language : test::kTourLanguages) {
        // A new frame for every language, so nothing from the previous language's page carries
        // over. The frame takes ownership of the page passed to show().
        TourFrame tour(language);
        auto *page = new LoginPage(language);
        tour.show(page);
        // Only the first picture waits out the entrance; later pictures on the same page use
        // save's default settle.
        EXPECT_TRUE(tour.save(QStringLiteral("login"), kAfterEntrance)) << language.toStdString();
        QTest::mouseClick(child<QPushButton>(page, "termsLine"), Qt::LeftButton);
        // The terms dialog opened by the click above is what this picture records.
        EXPECT_TRUE(tour.save(QStringLiteral("login-terms"))) << language.toStdString();
    }
}

TEST_F(SignInTour, CodeEntryEmptyAndAfterAWrongCode)
{
    // Set once before the loop, so every language's code entry meets the same 400 answer.
    m_service.setReply("POST", "/api/v2/users/verify-otp",
                       test::FakeReply::json(400, {{"success", false}, {"message", "Invalid or expired code"}}));
    for (const QString &language : test::kTourLanguages) {
        TourFrame tour(language);
        auto *page = new OtpPage(language, QStringLiteral("09123456789"));
        tour.show(page);
        EXPECT_TRUE(tour.save(QStringLiteral("otp"), kAfterEntrance)) << language.toStdString();
        // No button is pressed after the field is filled; the error box is awaited for up to
        // kPatienceMs and is expected to appear because of the rejected-code reply.
        child<FormattedTextField>(page, "otpAutofill")->setText(QStringLiteral("1234"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return child<QWidget>(page, "errorBox")->isVisible(); }, kPatienceMs));
        EXPECT_TRUE(tour.save(QStringLiteral("otp-error"))) << language.toStdString();
    }
}

TEST_F(SignInTour, EmailSignInInItsThreeModes)
{
    for (const QString &language : test::kTourLanguages) {
        TourFrame tour(language);
        auto *page = new AppStoreLoginPage(language);
        tour.show(page);
        EXPECT_TRUE(tour.save(QStringLiteral("app-store-login-register-email"), kAfterEntrance)) << language.toStdString();
        // The first toggle leaves the initial register-email mode for login mode. The fields are
        // filled so that this picture shows entered text.
        QTest::mouseClick(child<QPushButton>(page, "modeToggleLink"), Qt::LeftButton);
        child<FormattedTextField>(page, "emailField")->setText(QStringLiteral("someone@example.com"));
        child<FormattedTextField>(page, "passwordField")->setText(QStringLiteral("secret1"));
        EXPECT_TRUE(tour.save(QStringLiteral("app-store-login-login"))) << language.toStdString();
        // Toggling again returns to register mode, and submitting from there must lead the page to
        // registerVerify within kPatienceMs.
        QTest::mouseClick(child<QPushButton>(page, "modeToggleLink"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(page, "submitButton"), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->mode() == AppStoreLoginPage::AuthMode::registerVerify; }, kPatienceMs));
        EXPECT_TRUE(tour.save(QStringLiteral("app-store-login-register-verify"))) << language.toStdString();
    }
}

TEST_F(SignInTour, InformationSheets)
{
    for (const QString &language : test::kTourLanguages) {
        // Sheet texts are built from this language's localizations, so each sheet is pictured in
        // the frame's own language.
        const AppLocalizations &texts = lookupAppLocalizations(language);
        const std::vector<std::pair<QString, InfoSheet>> sheets{
            {QStringLiteral("sheet-terms-of-use"), InfoSheets::termsOfUse(texts)},
            {QStringLiteral("sheet-privacy-policy"), InfoSheets::privacyPolicy(texts)},
            {QStringLiteral("sheet-support"), InfoSheets::support(texts)},
            {QStringLiteral("sheet-account-deletion"), InfoSheets::accountDeletion(texts)},
        };
        for (const auto &[name, sheet] : sheets) {
            TourFrame tour(language);
            // Each sheet opens over its own fresh page, so no dialog from the previous sheet is
            // left in the picture.
            auto *page = new AppStoreLoginPage(language);
            tour.show(page);
            // The wait happens before the dialog opens, so the page has finished its entrance
            // under it.
            QTest::qWait(kAfterEntrance);
            // Only the account-deletion sheet gets an action: its label and a do-nothing callback.
            // The others pass an empty string and an empty std::function.
            const bool deletion = name == QLatin1String("sheet-account-deletion");
            InfoSheetDialog::open(page, sheet.sections, sheet.title,
                                  deletion ? InfoSheets::accountDeletionAction(texts) : QString(),
                                  deletion ? std::function<void()>([] {}) : std::function<void()>());
            EXPECT_TRUE(tour.save(name)) << language.toStdString();
        }
    }
}

TEST_F(SignInTour, SettingsWithAnAlertAndItsMenu)
{
    const auto tokens = m_service.issueTokens();
    // Stored tokens make the settings page load as a signed-in user.
    storeTokens(QString::fromStdString(tokens.accessToken), QString::fromStdString(tokens.refreshToken));
    // The profile reply carries an active alert with a button, so the settings picture includes
    // the alert.
    m_service.setReply("GET", "/api/v2/users/me",
                       test::FakeReply::json(200, {{"success", true},
                                                   {"message", "ok"},
                                                   {"data",
                                                    {{"phone", "+989120000000"},
                                                     {"alert",
                                                      {{"title", "نسخه جدید زیرنویس‌ها آماده است؛ همین حالا امتحان کنید"},
                                                       {"is_active", true},
                                                       {"button_text", "مشاهده"},
                                                       {"button_link", "https://example.com/news"}}}}}}));
    for (const QString &language : test::kTourLanguages) {
        TourFrame tour(language);
        auto *navigation = new MainNavigation(lookupAppLocalizations(language));
        tour.show(navigation);
        // The signal is emitted directly instead of clicking the sidebar, which selects the second
        // tab.
        emit navigation->sidebar()->tabSelected(1);
        auto *page = qobject_cast<ProfilePage *>(navigation->page(1));
        // qobject_cast yields null when page 1 is not a ProfilePage. The ASSERT then ends the test
        // before the pointer is used.
        ASSERT_NE(page, nullptr);
        // Waits for the profile request to finish, so the picture shows loaded data rather than
        // the loading state.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !page->isLoading(); }, kPatienceMs));
        EXPECT_TRUE(tour.save(QStringLiteral("settings"), 200)) << language.toStdString();
        // The help button opens the menu that the next picture records.
        QTest::mouseClick(child<QPushButton>(page, "helpButton"), Qt::LeftButton);
        EXPECT_TRUE(tour.save(QStringLiteral("settings-help"))) << language.toStdString();
    }
}
