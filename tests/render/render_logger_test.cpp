/*
 * Checks the render logger's line format: a fixed clock time with milliseconds, the build's
 * platform name, the tag and the message, each in brackets in that order and ended by one newline.
 */
#include "build_settings.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"
#include "core/utils/render_logger.h"

#include <gtest/gtest.h>

using namespace quillet;

TEST(RenderLogger, writesTimePlatformTagAndMessage)
{
    QByteArray written;
    Log::setSink([&](const QByteArray &bytes) { written += bytes; });
    const ScopedClock clock([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 45)); });

    RenderLogger::log(QStringLiteral("DirectCompositor"), QStringLiteral("Phase 0 done – 3 visible captions (5ms)"));
    // Resetting the sink stops later log output from reaching the lambda, which holds written by
    // reference.
    Log::setSink({});

    EXPECT_EQ(QString::fromUtf8(written),
              QStringLiteral("[07:08:09.045] [%1] [DirectCompositor] Phase 0 done – 3 visible captions (5ms)\n")
                  .arg(QString::fromUtf8(build_settings::kPlatformName)));
}
