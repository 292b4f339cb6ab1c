/*
 * Turns ffmpeg's -progress output into statistics. LineSplitter cuts the raw bytes into lines. The
 * parser collects key=value lines until a "progress" line, then reads time, frame, fps and speed
 * from that block and clears it for the next.
 */
#include "host/plugins/ffmpeg_progress_parser.h"

#include <cmath>

namespace quillet::host {

std::optional<platform::FfmpegStatistics> FfmpegProgressParser::addLine(const QByteArray &line)
{
    const qsizetype equals = line.indexOf('=');
    // Lines with no '=' or with an empty key, such as blank lines or "=x", are ignored.
    if (equals <= 0)
        return std::nullopt;
    const QByteArray key = line.left(equals).trimmed();
    m_values.insert(key, line.mid(equals + 1).trimmed());
    if (key != "progress")
        return std::nullopt;

    platform::FfmpegStatistics statistics;
    // Both out_time_us and (despite its name) out_time_ms count microseconds.
    const double microseconds = m_values.contains("out_time_us") ? number("out_time_us") : number("out_time_ms");
    // Negative or near-qint64-overflow times fall back to 0. For example, out_time_us=1500000
    // gives timeMs 1500.
    statistics.timeMs = microseconds >= 0.0 && microseconds < 9.2e18 ? microseconds / 1000.0 : 0.0;
    // A frame count outside the integer range, or not a number, is ignored like "N/A".
    const double frame = number("frame");
    statistics.frame = frame >= 0.0 && frame < 9.2e18 ? static_cast<qint64>(frame) : 0;
    statistics.fps = number("fps");
    statistics.speed = number("speed");
    m_values.clear();
    return statistics;
}

double FfmpegProgressParser::number(const char *key) const
{
    QByteArray text = m_values.value(key);
    // Speed is written with a trailing "x", as in "1.5x", which is dropped before parsing.
    if (text.endsWith('x'))
        text.chop(1);
    bool ok = false;
    const double value = text.toDouble(&ok); // "N/A" before the first frame
    return ok && std::isfinite(value) ? value : 0.0;
}

QList<QByteArray> LineSplitter::add(const QByteArray &bytes)
{
    m_pending += bytes;
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending[i] == '\n' || m_pending[i] == '\r') {
            // Empty pieces between breaks are dropped, so "a\r\nb\n" yields "a" and "b".
            if (i > start)
                lines.append(m_pending.mid(start, i - start));
            start = i + 1;
        }
    }
    // Bytes after the last break stay pending until more arrive or takeRest is called.
    m_pending.remove(0, start);
    return lines;
}

QByteArray LineSplitter::takeRest()
{
    return std::exchange(m_pending, {});
}

} // namespace quillet::host
