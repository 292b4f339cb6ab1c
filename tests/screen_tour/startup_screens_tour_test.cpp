/*
 * Takes pictures of the first screens in each tour language: welcome, permissions while a request
 * is still pending, the main navigation on its first two tabs, the splash, and the update dialog
 * both forced and optional. Anything timed is slowed so nothing changes while the picture is
 * taken. The permission request sleeps two seconds and every splash timing is sixty seconds, both
 * well past the longest settle used here.
 */
#include "tour_frame.h"

#include "l10n/app_localizations.h"
#include "presentation/features/main_navigation/desktop_sidebar.h"
#include "presentation/features/main_navigation/main_navigation.h"
#include "presentation/features/main_navigation/sidebar_item.h"
#include "presentation/features/permissions/permissions_page.h"
#include "presentation/features/splash/app_update_modal.h"
#include "presentation/features/splash/splash_page.h"
#include "presentation/features/welcome/welcome_page.h"

#include <QCoroTimer>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillet;
using namespace std::chrono_literals;
using quillet::test::TourFrame;

TEST(ScreenTour, Welcome)
{
    for (const QString &language : test::kTourLanguages) {
        TourFrame tour(language);
        tour.show(new WelcomePage(lookupAppLocalizations(language)));
        EXPECT_TRUE(tour.save(QStringLiteral("welcome"))) << language.toStdString();
    }
}

TEST(ScreenTour, Permissions)
{
    for (const QString &language : test::kTourLanguages) {
        TourFrame tour(language);
        // A request that does not answer while the picture is taken: the checking state.
        auto pending = []() -> QCoro::Task<bool> {
            // Two seconds outlasts save's default 50 ms settle, so the page is still checking when
            // grabbed.
            co_await QCoro::sleepFor(2s);
            co_return true;
        };
        // Default timings, with the pending request above passed in for the page to await.
        tour.show(new PermissionsPage(lookupAppLocalizations(language), PermissionsTiming{}, pending));
        EXPECT_TRUE(tour.save(QStringLiteral("permissions"))) << language.toStdString();
    }
}

TEST(ScreenTour, MainNavigation)
{
    for (const QString &language : test::kTourLanguages) {
        TourFrame tour(language);
        auto *navigation = new MainNavigation(lookupAppLocalizations(language));
        tour.show(navigation);
        // Each save here settles 300 ms before the grab.
        EXPECT_TRUE(tour.save(QStringLiteral("ai-portrait"), 300)) << language.toStdString();
        // Item 1 is the sidebar's second entry; the click switches the page for the second
        // picture.
        QTest::mouseClick(navigation->sidebar()->item(1), Qt::LeftButton);
        EXPECT_TRUE(tour.save(QStringLiteral("ai-portrait-settings"), 300)) << language.toStdString();
    }
}

namespace {

// A splash screen that stays put while its picture is taken.
SplashPage *stillSplash(const QString &language)
{
    // All three durations are sixty seconds, far beyond the at most 400 ms any save in this file
    // waits.
    return new SplashPage(lookupAppLocalizations(language), SplashTiming{60s, 60s, 60s});
}

AppUpdate tourUpdate(bool forced, const QString &language)
{
    AppUpdate update;
    update.forceUpdate = forced;
    // Persian texts for "fa"; every other language gets the English texts.
    update.title = language == QLatin1String("fa") ? QStringLiteral("نسخه جدید قوئیلت") : QStringLiteral("A new Quillet");
    update.message = language == QLatin1String("fa")
        ? QStringLiteral("برای ادامه، نسخه جدید را نصب کنید.")
        : QStringLiteral("Install the new version to go on using Quillet.");
    // Only the iOS update address is filled in; the other fields keep AppUpdate's defaults.
    update.iosUpdateUrl = QStringLiteral("https://example.org/quillet");
    return update;
}

} // namespace

TEST(ScreenTour, Splash)
{
    for (const QString &language : test::kTourLanguages) {
        TourFrame tour(language);
        tour.show(stillSplash(language));
        EXPECT_TRUE(tour.save(QStringLiteral("splash"), 400)) << language.toStdString();
    }
}

TEST(ScreenTour, UpdateDialog)
{
    for (const QString &language : test::kTourLanguages) {
        // Two pictures per language: one with the update forced and one optional.
        for (const bool forced : {true, false}) {
            TourFrame tour(language);
            tour.show(stillSplash(language));
            // The modal opens on the frame itself rather than on the splash page, over everything
            // the frame shows.
            AppUpdateModal::open(tour.frame(), tourUpdate(forced, language), lookupAppLocalizations(language));
            const QString name = forced ? QStringLiteral("update-forced") : QStringLiteral("update-optional");
            EXPECT_TRUE(tour.save(name, 100)) << language.toStdString();
        }
    }
}
