#include "tour_frame.h"

#include "l10n/app_localizations.h"
#include "presentation/features/main_navigation/main_navigation.h"
#include "presentation/features/permissions/permissions_page.h"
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
            co_await QCoro::sleepFor(2s);
            co_return true;
        };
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
        EXPECT_TRUE(tour.save(QStringLiteral("ai-portrait"), 300)) << language.toStdString();
    }
}
