#include "support/media_clips.h"

#include <QFile>
#include <QProcess>

namespace quillet::test {

MediaClips::MediaClips(QString directory) : m_directory(std::move(directory)) {}

bool MediaClips::runFfmpeg(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                              QStringLiteral("-y")} + arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_lastError = QString::fromUtf8(process.readAllStandardError()) + process.errorString();
        return false;
    }
    return true;
}

QString MediaClips::make(const ClipSpec &clipSpec)
{
    const QString path = m_directory + QLatin1Char('/') + clipSpec.fileName;
    const QString seconds = QString::number(clipSpec.seconds);
    const bool oddSize = clipSpec.width % 2 || clipSpec.height % 2;
    // testsrc2 rounds its size to even numbers; testsrc keeps an odd one.
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("%1=size=%2x%3:rate=%4")
                              .arg(oddSize ? QStringLiteral("testsrc") : QStringLiteral("testsrc2"))
                              .arg(clipSpec.width)
                              .arg(clipSpec.height)
                              .arg(clipSpec.fps)};
    if (clipSpec.withAudio) {
        arguments += {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:sample_rate=44100")};
    }
    arguments += {QStringLiteral("-t"), seconds, QStringLiteral("-c:v"), QStringLiteral("libx264"),
                  QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
                  // 4:4:4 keeps odd sizes encodable
                  oddSize ? QStringLiteral("yuv444p") : QStringLiteral("yuv420p")};
    if (clipSpec.withAudio)
        arguments += {QStringLiteral("-c:a"), clipSpec.audioCodec};

    if (clipSpec.rotation == 0) {
        arguments += path;
        return runFfmpeg(arguments) ? path : QString();
    }
    // The muxer keeps rotation metadata only on a stream copy.
    const QString plain = path + QStringLiteral(".plain.mp4");
    arguments += plain;
    const bool made = runFfmpeg(arguments)
                      && runFfmpeg({QStringLiteral("-i"), plain, QStringLiteral("-c"), QStringLiteral("copy"),
                                    QStringLiteral("-metadata:s:v:0"),
                                    QStringLiteral("rotate=%1").arg(clipSpec.rotation), path});
    QFile::remove(plain);
    return made ? path : QString();
}

QString MediaClips::truncated(const QString &sourcePath, const QString &fileName, double keepFraction)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = source.readAll();
    const QString path = m_directory + QLatin1Char('/') + fileName;
    QFile target(path);
    if (!target.open(QIODevice::WriteOnly))
        return {};
    target.write(bytes.left(static_cast<qsizetype>(bytes.size() * keepFraction)));
    return path;
}

QString MediaClips::textFile(const QString &fileName)
{
    const QString path = m_directory + QLatin1Char('/') + fileName;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("This is a text file, not a video.\n");
    return path;
}

std::optional<Json> MediaClips::probe(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                   QStringLiteral("json"), QStringLiteral("-show_format"), QStringLiteral("-show_streams"), path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return std::nullopt;
    try {
        return json::parse(process.readAllStandardOutput());
    } catch (const JsonFormatError &) {
        return std::nullopt;
    }
}

} // namespace quillet::test
