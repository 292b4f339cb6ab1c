#pragma once

// What the render benchmarks share: the application set up offscreen with the bundled fonts, the
// generated clip, the Persian captions painted on it, and a watch on the event loop.
#include "core/models/caption_segment.h"
#include "core/services/render/overlay_direct_compositor.h"
#include "host/plugins/register_plugins.h"
#include "presentation/theme/app_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>

namespace quillet::bench {

constexpr int kClipSeconds = 60;
constexpr int kCaptionCount = 40;
constexpr int kWordsPerCaption = 5;

// Before the application object: widgets draw offscreen unless the caller chose a platform.
inline void useOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// After the application object: numbers printed with '.', the fonts the captions use, and the
// platform plugins the renderer calls.
inline void prepareApplication()
{
    std::setlocale(LC_NUMERIC, "C");
    AppFonts::loadBundledFonts(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts")));
    host::registerPlugins(nullptr);
}

// A 30 fps H.264 clip (by default kClipSeconds at 1080x1920) with a sine tone as AAC sound.
inline bool generateClip(const QString &path, int seconds = kClipSeconds, const QString &size = QStringLiteral("1080x1920"))
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("ffmpeg"),
                  {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                   QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("testsrc2=size=%1:rate=30:duration=%2").arg(size).arg(seconds),
                   QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), QStringLiteral("-c:v"),
                   QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                   QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
                   QStringLiteral("aac"), QStringLiteral("-shortest"), path, QStringLiteral("-y")});
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The clip generated as "clip.mp4" in `dir`, saying so; empty when ffmpeg failed.
inline QString generateClipIn(const QTemporaryDir &dir)
{
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    std::printf("Generating a %d s 1080x1920 clip with audio...\n", kClipSeconds);
    std::fflush(stdout);
    if (generateClip(clip))
        return clip;
    std::fprintf(stderr, "ffmpeg could not generate the clip\n");
    return {};
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// kCaptionCount captions spread over the clip, each with word timings for the highlight. The texts
// are distinct: the last word is the caption's number in Persian digits.
inline QList<CaptionSegment> persianCaptions()
{
    static const QStringList words = QString::fromUtf8(
        "امروز هوا خیلی خوب است و ما به پارک رفتیم تا با دوستان قدم بزنیم "
        "کتاب تازه\u200cای خریدم که درباره تاریخ ایران نوشته شده است و فردا می\u200cخوانم")
                                         .split(QLatin1Char(' '));
    QList<CaptionSegment> segments;
    const double span = double(kClipSeconds) / kCaptionCount;
    for (int c = 0; c < kCaptionCount; ++c) {
        QStringList pieces;
        for (int w = 0; w + 1 < kWordsPerCaption; ++w)
            pieces << words.at((c * 3 + w) % words.size());
        QString number = QString::number(c + 1);
        for (QChar &digit : number)
            digit = QChar(0x06F0 + digit.digitValue());
        pieces << number;
        const double start = c * span;
        const double end = start + span - 0.05;
        segments.append(CaptionSegment(pieces.join(QLatin1Char(' ')), start, end,
                                       TimedCaptionWord::spreadEvenly(pieces, start, end)));
    }
    return segments;
}

// The compositor's settings for the clip: white text on a dark box, gold highlight, low on the
// frame.
inline OverlayDirectCompositor::Settings compositorSettings(const QString &clip, const QString &workDir)
{
    OverlayDirectCompositor::Settings settings;
    settings.inputPath = clip;
    settings.workDir = workDir;
    settings.outputPath = QDir(workDir).filePath(QStringLiteral("output_overlay.mp4"));
    settings.style = {.fontFamily = QStringLiteral("Vazirmatn"),
                      .fontSize = 56,
                      .textColor = 0xFFFFFFFF,
                      .backgroundColor = 0xCC000000,
                      .activeWordColor = 0xFFFFD700,
                      .verticalPosition = 0.8};
    return settings;
}

// The longest time the event loop went without running a 10 ms timer, and what `describe` said
// of the moment that gap ended.
class LoopWatch
{
public:
    explicit LoopWatch(std::function<QString()> describe = {}) : m_describe(std::move(describe))
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(10);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const qint64 gap = m_sinceTick.nsecsElapsed();
            if (gap > m_longestGapNs) {
                m_longestGapNs = gap;
                if (m_describe)
                    m_where = m_describe();
            }
            m_sinceTick.restart();
        });
    }

    void start()
    {
        m_sinceTick.start();
        m_ticker.start();
    }
    void stop() { m_ticker.stop(); }

    double longestGapMs() const { return m_longestGapNs / 1e6; }
    QString longestGapWhere() const { return m_where; }

private:
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_longestGapNs = 0;
    std::function<QString()> m_describe;
    QString m_where;
};

} // namespace quillet::bench
