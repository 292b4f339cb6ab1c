/*
 * Formats one render log line from the local wall-clock time, the build's platform name, a tag and
 * the message, and hands it to Log::line.
 */
#include "core/utils/render_logger.h"

#include "build_settings.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"

namespace quillet {

void RenderLogger::log(const QString &tag, const QString &message)
{
    const QString time = Clock::now().toLocalTime().time().toString(QStringLiteral("HH:mm:ss.zzz"));
    Log::line(QStringLiteral("[%1] [%2] [%3] %4")
                  .arg(time, QString::fromUtf8(build_settings::kPlatformName), tag, message));
}

} // namespace quillet
