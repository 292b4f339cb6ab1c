#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

namespace quillet::test {

// What a generated clip looks like: a test picture, a sine tone when it has audio.
struct ClipSpec
{
    QString fileName = QStringLiteral("clip.mp4");
    int width = 320;
    int height = 240;
    double seconds = 3.0;
    bool withAudio = true;
    int rotation = 0; // degrees of display rotation metadata, 0 for none
    int fps = 30;
    QString audioCodec = QStringLiteral("aac"); // "pcm_s16le" in a .mov is a camera's sound
};

// Generates media files with the real ffmpeg (lavfi sources) into a directory, for tests and
// benchmarks. Calls block; a failure to generate is reported as an empty path.
class MediaClips
{
public:
    explicit MediaClips(QString directory);

    QString make(const ClipSpec &clipSpec);
    // The first part of an existing file under a new name.
    QString truncated(const QString &sourcePath, const QString &fileName, double keepFraction = 0.3);
    // A text file with a video name.
    QString textFile(const QString &fileName);

    // ffprobe's JSON for a file, or nothing when ffprobe cannot read it.
    static std::optional<Json> probe(const QString &path);
    // The last error output of a failed generation.
    const QString &lastError() const { return m_lastError; }

private:
    bool runFfmpeg(const QStringList &arguments);

    QString m_directory;
    QString m_lastError;
};

} // namespace quillet::test
