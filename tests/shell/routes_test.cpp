/*
 * Checks the application's named routes and its Navigator, on a QuilletApp started with scripted
 * steps. routeShownBy works out which screen a built page shows by searching the page and its
 * descendants for a known screen class, and falls back to the placeholder's route name, so a route
 * can be checked whether its screen is built yet or not. The fixture waits for start-up to end
 * before each test, since buildRoute and the navigator are used on the finished application; one
 * test swaps in its own app, and the failed start-up test builds one outside the fixture.
 */
#include "scripted_startup.h"

#include "presentation/app/app_routes.h"
#include "presentation/app/init_error_widget.h"
#include "presentation/app/navigator.h"
#include "presentation/app/placeholder_page.h"
#include "presentation/app/quillet_app.h"
#include "presentation/features/app_store_login/app_store_login_page.h"
#include "presentation/features/login/login_page.h"
#include "presentation/features/otp/otp_page.h"
#include "support/patience.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace quillet;
using quillet::test::kPatienceMs;

namespace {

// The page itself when it is a placeholder, else the first placeholder among its descendants, else
// null.
PlaceholderPage *placeholderIn(QWidget *page)
{
    if (auto *placeholder = qobject_cast<PlaceholderPage *>(page))
        return placeholder;
    return page->findChild<PlaceholderPage *>();
}

// The route whose screen page shows: a built screen by its class, else the placeholder's route.
QString routeShownBy(QWidget *page)
{
    // Pairs of class name and route; the outer loop goes through this list in order, so a page
    // holding two listed screens counts as the one listed first.
    const std::vector<std::pair<QString, QString>> screens{
        {QStringLiteral("quillet::SplashPage"), routes::kSplash},
        {QStringLiteral("quillet::WelcomePage"), routes::kWelcome},
        {QStringLiteral("quillet::PermissionsPage"), routes::kPermissions},
        {QStringLiteral("quillet::MainNavigation"), routes::kAiPortrait},
        {QStringLiteral("quillet::LoginPage"), routes::kLogin},
        {QStringLiteral("quillet::OtpPage"), routes::kOtp},
        {QStringLiteral("quillet::AppStoreLoginPage"), routes::kAppStoreLogin},
        {QStringLiteral("quillet::OverlayPage"), routes::kOverlay},
    };
    QList<QWidget *> widgets = page->findChildren<QWidget *>();
    // The page is added by hand because findChildren returns only descendants.
    widgets.prepend(page);
    for (const auto &[className, route] : screens) {
        for (const QWidget *widget : widgets) {
            // className gives the fully qualified name, which is why every entry in the table
            // carries the quillet:: prefix.
            if (QString::fromLatin1(widget->metaObject()->className()) == className)
                return route;
        }
    }
    PlaceholderPage *placeholder = placeholderIn(page);
    return placeholder ? placeholder->routeName() : QString();
}

class RoutesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = std::make_unique<QuilletApp>(std::make_shared<test::ScriptedStartup>());
        app->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !app->isInitializing(); }, kPatienceMs));
        navigator = app->navigator();
    }

    std::unique_ptr<QuilletApp> app;
    Navigator *navigator = nullptr;
};

} // namespace

TEST_F(RoutesTest, EveryRouteNameLeadsToItsOwnPageAndUnknownNamesToTheSplashScreen)
{
    // /Login differs from a known route only in its capital letter; contains compares case by
    // case, so it counts as unknown and must lead to the splash screen.
    const QStringList names = routes::all() + QStringList{QStringLiteral("/nowhere"), QStringLiteral("/Login")};
    for (const QString &name : names) {
        // The built page is owned here and deleted at the end of each pass.
        std::unique_ptr<QWidget> page(app->buildRoute(name, {}));
        const bool known = routes::all().contains(name);
        EXPECT_EQ(routeShownBy(page.get()), known ? name : routes::kSplash) << name.toStdString();
    }
}

TEST(RoutesAfterFailedStartup, UnknownNamesOpenTheErrorView)
{
    auto steps = std::make_shared<test::ScriptedStartup>();
    // The database step throws, so start-up fails, and from then on an unknown name opens the
    // error view instead of the splash screen.
    steps->database = [] { throw DatabaseException(QStringLiteral("Failed to initialize database: disk I/O error")); };
    QuilletApp app(steps);
    app.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.isInitializing(); }, kPatienceMs));
    std::unique_ptr<QWidget> page(app.buildRoute(QStringLiteral("/nowhere"), {}));
    QList<QWidget *> widgets = page->findChildren<QWidget *>();
    widgets.prepend(page.get());
    EXPECT_TRUE(std::any_of(widgets.cbegin(), widgets.cend(),
                            [](QWidget *w) { return qobject_cast<InitErrorWidget *>(w) != nullptr; }));
    // An empty route means neither a known screen class nor a placeholder was found in the page.
    EXPECT_EQ(routeShownBy(page.get()), QString()) << "not the splash screen";
}

TEST_F(RoutesTest, CodeEntryTakesThePhoneNumberOnlyAsText)
{
    // Only a QVariant holding a string is shown; an empty variant and a number, even one that
    // reads as a phone number, both give an empty phone number.
    const std::vector<std::pair<QVariant, QString>> cases{
        {QVariant(QStringLiteral("0912 345 6789")), QStringLiteral("0912 345 6789")},
        {QVariant(), QString()},
        {QVariant(9123456789LL), QString()},
    };
    for (const auto &[argument, shown] : cases) {
        std::unique_ptr<QWidget> page(app->buildRoute(routes::kOtp, argument));
        EXPECT_EQ(page->findChild<OtpPage *>()->phoneNumber(), shown);
    }
}

TEST_F(RoutesTest, PushReplaceRemoveAllAndPopKeepTheHistoryAndReportResults)
{
    EXPECT_EQ(navigator->routeNames(), QStringList{"/splash"});
    // pop refuses to remove the last page and returns false.
    EXPECT_FALSE(navigator->pop()); // the only page stays

    std::optional<QVariant> welcomeResult;
    // The coroutine runs up to its co_await before awaitWelcome returns, so the welcome page is
    // current on the next line; welcomeResult is filled only when that page ends.
    auto awaitWelcome = [&]() -> QCoro::Task<> { welcomeResult = co_await navigator->pushNamed(routes::kWelcome); };
    awaitWelcome();
    EXPECT_EQ(navigator->currentRouteName(), routes::kWelcome);

    QPointer<QWidget> loginPage;
    std::optional<QVariant> otpResult;
    auto awaitOtp = [&]() -> QCoro::Task<> {
        otpResult = co_await navigator->pushNamed(routes::kOtp, QStringLiteral("09123456789"));
    };
    navigator->replaceNamed(routes::kLogin);
    loginPage = navigator->currentPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return welcomeResult.has_value(); }, kPatienceMs)); // replacing ends the replaced page
    EXPECT_EQ(navigator->routeNames(), QStringList({"/splash", "/login"}));

    awaitOtp();
    QWidget *otpPage = navigator->currentPage();
    EXPECT_TRUE(navigator->pop(QStringLiteral("verified")));
    // Until its deferred delete, a popped page no longer reaches the navigator.
    EXPECT_EQ(Navigator::of(otpPage->findChild<QWidget *>()), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return otpResult.has_value(); }, kPatienceMs));
    EXPECT_EQ(otpResult->toString(), QStringLiteral("verified"));
    EXPECT_EQ(navigator->currentPage(), loginPage.data());
    EXPECT_TRUE(loginPage->isVisible());

    // Not awaited, so this page's result is dropped; pushNamedAndRemoveAll then clears every page,
    // login included, and leaves welcome alone.
    navigator->pushNamed(routes::kAiPortrait);
    navigator->pushNamedAndRemoveAll(routes::kWelcome);
    EXPECT_EQ(navigator->routeNames(), QStringList{"/welcome"});
    // qWait(0) lets queued work run, then posted DeferredDelete events are sent directly so that
    // the removed pages are really deleted before loginPage is checked.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(loginPage.isNull()); // removed pages are deleted
    // A page still in the history finds its navigator from any child, unlike the popped page
    // above.
    EXPECT_EQ(Navigator::of(navigator->currentPage()->findChild<QWidget *>()), navigator);
}

TEST_F(RoutesTest, OpeningTheSplashRouteRereadsTheLanguageAndRebuildsTheFrame)
{
    auto steps = std::make_shared<test::ScriptedStartup>();
    // A fresh app whose steps object is kept here, so its language answer can be changed after
    // start-up.
    app = std::make_unique<QuilletApp>(steps);
    app->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->isInitializing(); }, kPatienceMs));
    EXPECT_EQ(app->locale(), QStringLiteral("fa"));

    steps->language = QStringLiteral("en");
    // Pushing splash runs the language step again, which now answers en; the app rebuilds its
    // frame, so the history is only splash and the frame lays out left to right.
    app->navigator()->pushNamed(routes::kSplash);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->locale() == QStringLiteral("en"); }, kPatienceMs));
    EXPECT_EQ(app->navigator()->routeNames(), QStringList{"/splash"}); // a fresh frame
    EXPECT_EQ(app->findChild<QWidget *>(QStringLiteral("appFrame"))->layoutDirection(), Qt::LeftToRight);
}
