#pragma once

#include "core/models/caption_segment.h"
#include "core/models/timed_caption_word.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace quillet {

// Which caption images an overlay needs and which one each frame shows. Pure bookkeeping: no
// painting, no files, so it runs in microseconds on the event loop.
class OverlayCaptionPlan
{
public:
    // One visible caption (`_CaptionEntry`): the segment's text untrimmed, its times and words.
    struct Entry
    {
        QString text;
        double start = 0.0;
        double end = 0.0;
        QList<TimedCaptionWord> words;
    };

    // The content of one distinct image (`_FrameCaption`).
    struct FrameCaption
    {
        QString text;
        QList<TimedCaptionWord> words;
        std::optional<int> activeWordIndex;
    };

    struct DistinctImage
    {
        QString key;
        FrameCaption caption;
    };

    // The image index of a frame without a caption: the empty image.
    static constexpr int kEmptyImage = -1;
    // The most frames an overlay sequence holds (six-digit file numbers).
    static constexpr int kMaxFrameCount = 999999;
    static constexpr int kFramesPerSecond = 30;

    OverlayCaptionPlan(const QList<CaptionSegment> &segments, const QSet<int> &hiddenIndices,
                       bool highlightActiveWord);

    // Visible captions, by ascending start time.
    const QList<Entry> &entries() const { return m_entries; }
    // Every image an overlay frame can show, each once, in the order first met.
    const QList<DistinctImage> &distinctImages() const { return m_images; }

    // The image key shown at time t, or none for the empty image.
    std::optional<QString> keyAt(double t) const;
    // For each of frameCount frames at 30 per second, the index into distinctImages() of the
    // image it shows, or kEmptyImage.
    std::vector<int> frameImages(int frameCount) const;

    // Text alone, or text + U+0000 + the word index in decimal.
    static QString imageKey(const QString &text, std::optional<int> activeWordIndex);
    // Frames covering durationMs whole milliseconds at 30 per second, rounded up, within
    // 1..maxFrames. Exact integer arithmetic, so 8300 ms gives 249 frames, not 250.
    static int frameCount(qint64 durationMs, int framesPerSecond = kFramesPerSecond,
                          int maxFrames = kMaxFrameCount);

private:
    QString keyOf(const Entry &entry, double t) const;

    bool m_highlightActiveWord = false;
    QList<Entry> m_entries;
    QList<DistinctImage> m_images;
    QHash<QString, int> m_imageIndex;
};

} // namespace quillet
