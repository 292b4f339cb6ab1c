#include "core/services/render/overlay_caption_plan.h"

#include "core/utils/shown_caption.h"

#include <algorithm>
#include <set>

namespace quillet {

OverlayCaptionPlan::OverlayCaptionPlan(const QList<CaptionSegment> &segments, const QSet<int> &hiddenIndices,
                                       bool highlightActiveWord)
    : m_highlightActiveWord(highlightActiveWord)
{
    for (int i = 0; i < segments.size(); ++i) {
        const CaptionSegment &segment = segments.at(i);
        if (!isShownCaption(segment.text(), hiddenIndices.contains(i)))
            continue;
        m_entries.append({segment.text(), segment.start(), segment.end(), segment.words()});
    }
    // Stable, so that captions starting together keep the editor's order from run to run.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry &a, const Entry &b) { return a.start < b.start; });

    const auto addImage = [this](const QString &key, FrameCaption caption) {
        if (m_imageIndex.contains(key))
            return; // equal texts share their images; the first one met is painted
        m_imageIndex.insert(key, static_cast<int>(m_images.size()));
        m_images.append({key, std::move(caption)});
    };
    for (const Entry &entry : std::as_const(m_entries)) {
        if (!m_highlightActiveWord || entry.words.isEmpty()) {
            addImage(imageKey(entry.text, std::nullopt), {entry.text, entry.words, std::nullopt});
            continue;
        }
        for (int j = 0; j < entry.words.size(); ++j)
            addImage(imageKey(entry.text, j), {entry.text, entry.words, j});
    }
}

QString OverlayCaptionPlan::imageKey(const QString &text, std::optional<int> activeWordIndex)
{
    if (!activeWordIndex)
        return text;
    return text + QChar(u'\0') + QString::number(*activeWordIndex);
}

int OverlayCaptionPlan::frameCount(qint64 durationMs, int framesPerSecond, int maxFrames)
{
    const qint64 frames = (std::max<qint64>(durationMs, 0) * framesPerSecond + 999) / 1000;
    return static_cast<int>(std::clamp<qint64>(frames, 1, maxFrames));
}

QString OverlayCaptionPlan::keyOf(const Entry &entry, double t) const
{
    if (!m_highlightActiveWord)
        return entry.text;
    const CaptionSegment segment(entry.text, entry.start, entry.end, entry.words);
    return imageKey(entry.text, segment.activeWordIndexAt(t));
}

std::optional<QString> OverlayCaptionPlan::keyAt(double t) const
{
    for (const Entry &entry : m_entries) {
        if (entry.start > t)
            break; // sorted by start: no later entry has begun
        if (t <= entry.end)
            return keyOf(entry, t);
    }
    return std::nullopt;
}

std::vector<int> OverlayCaptionPlan::frameImages(int frameCount) const
{
    // Frame times only grow, so one sweep suffices: entries join the active set when they start
    // and leave it for good once they have ended. The earliest-starting active entry is shown.
    std::vector<int> images(static_cast<size_t>(std::max(frameCount, 0)), kEmptyImage);
    std::set<int> active;
    int next = 0;
    for (int k = 0; k < frameCount; ++k) {
        const double t = static_cast<double>(k) / kFramesPerSecond;
        while (next < m_entries.size() && m_entries.at(next).start <= t)
            active.insert(next++);
        while (!active.empty() && m_entries.at(*active.begin()).end < t)
            active.erase(active.begin());
        if (active.empty())
            continue;
        images[static_cast<size_t>(k)] = m_imageIndex.value(keyOf(m_entries.at(*active.begin()), t), kEmptyImage);
    }
    return images;
}

} // namespace quillet
