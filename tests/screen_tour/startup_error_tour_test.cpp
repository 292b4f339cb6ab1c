/*
 * Pictures the startup error screen in each tour language, showing a sample database error message
 * and a do-nothing callback.
 */
#include "tour_frame.h"

#include "presentation/app/init_error_widget.h"

#include <gtest/gtest.h>

using namespace quillet;
using quillet::test::TourFrame;

TEST(ScreenTour, StartupError)
{
    for (const QString &language : test::kTourLanguages) {
        TourFrame tour(language);
        tour.show(new InitErrorWidget(QStringLiteral("Failed to initialize database: disk I/O error"), [] {}));
        EXPECT_TRUE(tour.save(QStringLiteral("startup-error"))) << language.toStdString();
    }
}
