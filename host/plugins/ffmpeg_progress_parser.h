#pragma once

#include "platform/ffmpeg_session_runner.h"

#include <QByteArray>
#include <QHash>

#include <optional>

namespace quillet::host {

// Reads the "key=value" blocks that ffmpeg writes with "-progress"; each block ends with a
// "progress=" line and yields one statistics report.
class FfmpegProgressParser
{
public:
    // Feeds one line; returns the report when the line closes a block.
    std::optional<platform::FfmpegStatistics> addLine(const QByteArray &line);

private:
    double number(const char *key) const;

    QHash<QByteArray, QByteArray> m_values;
};

// Splits a byte stream into lines at "\n" and "\r" (ffmpeg rewrites status lines with "\r").
class LineSplitter
{
public:
    QList<QByteArray> add(const QByteArray &bytes);
    QByteArray takeRest();

private:
    QByteArray m_pending;
};

} // namespace quillet::host
