/*
 * Helpers for render tests that check a finished video by running ffmpeg and reading /proc.
 * decodedFrame pulls one frame out of a video into a PNG in a scratch folder. captionParity draws
 * a caption with CaptionPainter at that frame's moment and compares the drawing with the decoded
 * frame, pixel by pixel, inside the caption box. runningFfmpegChildren counts ffmpeg processes
 * whose parent is this test process. streamOf and formatDuration read fields out of ffprobe's JSON
 * answer.
 */
#pragma once

#include "core/utils/caption_painter.h"
#include "presentation/features/video_editor/render/video_render_flow.h"
#include "render/render_fixture.h"
#include "support/media_clips.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <cmath>
#include <unistd.h>

namespace quillet::test {

// Frame number n of a video, decoded to RGB.
inline QImage decodedFrame(const QString &video, int n, const QString &directory)
{
    // Each frame number gets its own PNG name, so different frames in one directory do not clash,
    // and -y lets a repeated frame overwrite its file.
    const QString png = QDir(directory).filePath(QStringLiteral("frame_%1.png").arg(n));
    QProcess process;
    // The select filter keeps only the frame whose index equals n. Its comma is escaped so the
    // filter graph does not split there. -vsync 0 stops ffmpeg from duplicating frames, and
    // -frames:v 1 ends after one output.
    process.start(QStringLiteral("ffmpeg"),
                  {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), video,
                   QStringLiteral("-vf"), QStringLiteral("select=eq(n\\,%1)").arg(n), QStringLiteral("-vsync"),
                   QStringLiteral("0"), QStringLiteral("-frames:v"), QStringLiteral("1"), png, QStringLiteral("-y")});
    // The exit status is not read: if ffmpeg wrote nothing, QImage loads a null image, and callers
    // see its empty size.
    process.waitForFinished(60000);
    return QImage(png).convertToFormat(QImage::Format_ARGB32);
}

// The mean difference per colour channel between the painter's image of a caption and the
// video's frame at the caption's middle, over the caption box's opaque pixels; -1 when the box
// holds too few of them to judge.
inline double captionParity(const QString &video, const CaptionSegment &caption, const CaptionStyle &style,
                            QSize frameSize, const QString &scratch)
{
    const CaptionPainter painter(style, CaptionWidthRule::WrapText);
    // The frame is the caption's midpoint times 30, rounded: start 1.0 and end 2.0 give 1.5 × 30 =
    // 45, and t becomes 45 / 30 = 1.5.
    const int frame = static_cast<int>(std::lround((caption.start() + caption.end()) / 2.0 * 30.0));
    const double t = frame / 30.0;
    // The active word is taken at the same rounded time t, so the highlight matches the frame that
    // gets decoded.
    const CaptionContent content{caption.text(), caption.words(), caption.activeWordIndexAt(t)};
    // The image starts fully transparent, so the only opaque pixels are those the painter covers;
    // the alpha test below relies on this.
    QImage expected(frameSize, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        // The painter lives in its own scope so it ends before the image's pixels are read.
        QPainter p(&expected);
        painter.paint(p, QSizeF(frameSize), content);
    }
    // The box is clipped to the image so that pixel() in the loops stays in range.
    const QRect box = painter.geometry(QSizeF(frameSize), content)->box.toAlignedRect().intersected(expected.rect());
    const QImage decoded = decodedFrame(video, frame, scratch);
    // This also covers a failed decode, whose null image has an empty size.
    if (decoded.size() != frameSize)
        return -1;
    double difference = 0.0;
    int channels = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb want = expected.pixel(x, y);
            if (qAlpha(want) != 255)
                continue; // the rounded corners show the video
            const QRgb got = decoded.pixel(x, y);
            // This is the sum of absolute red, green and blue differences, 0 to 765 per pixel.
            difference += std::abs(qRed(want) - qRed(got)) + std::abs(qGreen(want) - qGreen(got)) +
                          std::abs(qBlue(want) - qBlue(got));
            channels += 3;
        }
    }
    // 300 channels means 100 opaque pixels. The mean lies between 0 and 255 per channel.
    return channels < 300 ? -1 : difference / channels;
}

// Child processes of this test program named ffmpeg.
inline int runningFfmpegChildren()
{
    int count = 0;
    // Entries that are not process ids have no stat file and are skipped when the open fails.
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(stat.readAll());
        // A stat line reads "pid (name) state ppid …". The name is cut between the first '(' and
        // the last ')', because the name itself may hold parentheses or spaces.
        const int close = text.lastIndexOf(QLatin1Char(')'));
        const QString name = text.mid(text.indexOf(QLatin1Char('(')) + 1, close - text.indexOf(QLatin1Char('(')) - 1);
        // After ") " the fields are state, then parent pid, so index 1 is compared with this
        // process's id.
        const QStringList rest = text.mid(close + 2).split(QLatin1Char(' '));
        if (name == QStringLiteral("ffmpeg") && rest.size() > 1 && rest.at(1).toLongLong() == ::getpid())
            ++count;
    }
    return count;
}

// A stream of ffprobe's answer by kind.
inline const Json *streamOf(const Json &information, const char *kind)
{
    // The result is the first stream of that kind and points into information, so it lives only as
    // long as that object.
    for (const Json &stream : information["streams"]) {
        if (stream.value("codec_type", std::string()) == kind)
            return &stream;
    }
    return nullptr;
}

inline double formatDuration(const Json &information)
{
    // ffprobe gives the duration as a string. A missing field reads as "0", and text that is not a
    // number also becomes 0.0.
    return QString::fromStdString(information["format"].value("duration", std::string("0"))).toDouble();
}

} // namespace quillet::test
