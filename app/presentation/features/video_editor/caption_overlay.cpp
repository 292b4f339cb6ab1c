/*
 * Paints the active caption over the video preview by copying images made once per caption, word
 * and canvas. Display-position ticks and the editor state's style, segment and hidden signals
 * recompute m_shown (segment index, generation, text and highlighted word). Each recompute
 * repaints only where the previous caption was plus where the new picture lands. Pictures come
 * from a CaptionPictures cache keyed by segment and word. syncCanvas must run before every lookup
 * so that the cache is dropped when style, size, pixel ratio or segment generation changes. While
 * playing, pictures for captions in the next second are queued to be made ahead.
 */
#include "presentation/features/video_editor/caption_overlay.h"

#include "presentation/features/video_editor/video_editor_page_state.h"

#include "core/utils/shown_caption.h"

#include <QElapsedTimer>
#include <QPainter>

namespace quillet {

// Mouse events pass through to the widgets beneath, and no system background is drawn, so the
// video under it stays visible.
CaptionOverlay::CaptionOverlay(VideoEditorPageState *state, QWidget *parent)
    : QWidget(parent), m_state(state), m_playback(&state->playback())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("captionOverlay"));
    connect(m_playback->displayPositionNotifier(), &PositionNotifier::changed, this, &CaptionOverlay::showTime);
    // Unlike showTime, this repaints even when m_shown compares equal, because a style change
    // alters the picture without changing the index, text or word.
    const auto refresh = [this] {
        if (!m_state || !m_playback)
            return;
        m_shown = shownAt(m_playback->displayPositionNotifier()->value());
        repaintShown();
    };
    connect(state, &VideoEditorPageState::styleChanged, this, refresh);
    connect(state, &VideoEditorPageState::segmentsChanged, this, refresh);
    connect(state, &VideoEditorPageState::hiddenChanged, this, refresh);
    // Shows the caption for the current position at once instead of waiting for the first tick.
    showTime(m_playback->displayPositionNotifier()->value());
}

void CaptionOverlay::showTime(double t)
{
    if (!m_state || !m_playback)
        return;
    std::optional<Shown> next = shownAt(t);
    // Making pictures ahead is only worth it while playback advances and the overlay is on screen.
    if (m_playback->isPlaying() && isVisible())
        prepareAhead(t);
    // The same caption with the same word is not painted again.
    if (next == m_shown)
        return;
    m_shown = std::move(next);
    repaintShown();
}

// The generation and text are stored so that an edited segment at the same index still compares
// unequal and gets repainted.
std::optional<CaptionOverlay::Shown> CaptionOverlay::shownAt(double t) const
{
    const std::optional<int> index = m_state->findActiveSegmentIndex(t);
    if (!index)
        return std::nullopt;
    const CaptionSegment &segment = m_state->captionSegments().at(*index);
    Shown shown{*index, m_state->segmentsGeneration(), segment.text(), std::nullopt};
    // Without a highlight colour the word stays empty, so moving from word to word inside one
    // caption does not trigger a repaint.
    if (m_state->style().activeWordColor)
        shown.word = segment.activeWordIndexAt(t);
    return shown;
}

namespace {

// Converts the picture's device-pixel size to widget coordinates; for example, a 300×80 image at
// ratio 2 offset at (40, 500) covers (40, 500, 150×40), rounded outward.
QRect pictureArea(const CaptionPictures::Picture &picture)
{
    if (picture.image.isNull())
        return {};
    return QRectF(picture.offset, QSizeF(picture.image.size()) / picture.image.devicePixelRatio()).toAlignedRect();
}

} // namespace

// Requires m_shown to hold a value; an unhighlighted caption uses word -1 in the cache key.
CaptionPictures::Picture CaptionOverlay::shownPicture()
{
    syncCanvas();
    return m_pictures.picture({m_shown->index, m_shown->word.value_or(-1)}, content(m_shown->index, m_shown->word));
}

void CaptionOverlay::repaintShown()
{
    // Hidden or not laid out yet: its first paint covers all of it anyway.
    if (!isVisible() || size().isEmpty()) {
        update();
        return;
    }
    // The union includes m_onScreen so the old caption's pixels are painted over and the new
    // picture is drawn.
    const QRect area = m_onScreen | (m_shown ? pictureArea(shownPicture()) : QRect());
    if (!area.isEmpty())
        update(area);
}

void CaptionOverlay::prepareAhead(double t)
{
    constexpr double kAheadSeconds = 1.0;
    constexpr qsizetype kMostPictures = 24;
    syncCanvas();
    const bool highlighting = m_state->style().activeWordColor.has_value();
    QList<CaptionPictures::Request> requests;
    const QList<CaptionSegment> &segments = m_state->captionSegments();
    for (int i = 0; i < segments.size() && requests.size() < kMostPictures; ++i) {
        const CaptionSegment &segment = segments.at(i);
        if (segment.end() < t || segment.start() > t + kAheadSeconds || !isShownCaption(segment.text(), m_state->isHidden(i)))
            continue;
        if (!highlighting || segment.words().isEmpty()) {
            requests.append({{i, -1}, content(i, std::nullopt)});
            continue;
        }
        for (int w = 0; w < segment.words().size(); ++w) {
            if (segment.words().at(w).end >= t)
                requests.append({{i, w}, content(i, w)});
        }
    }
    m_pictures.prepare(requests);
}

void CaptionOverlay::syncCanvas()
{
    m_pictures.setCanvas(m_state->style(), size(), devicePixelRatioF(), m_state->segmentsGeneration());
}

// An index outside the current segment list gives empty content rather than failing.
CaptionContent CaptionOverlay::content(int index, std::optional<int> word) const
{
    CaptionContent content;
    if (!m_state || index < 0 || index >= m_state->captionSegments().size())
        return content;
    const CaptionSegment &segment = m_state->captionSegments().at(index);
    content.text = segment.text();
    content.words = segment.words();
    content.activeWordIndex = word;
    return content;
}

std::optional<int> CaptionOverlay::shownSegmentIndex() const
{
    return m_shown ? std::optional<int>(m_shown->index) : std::nullopt;
}

std::optional<int> CaptionOverlay::shownWordIndex() const
{
    return m_shown ? m_shown->word : std::nullopt;
}

// Uses the same painter and width rule as the pictures, so the reported geometry matches what is
// drawn.
std::optional<CaptionGeometry> CaptionOverlay::shownGeometry() const
{
    if (!m_state || !m_shown)
        return std::nullopt;
    return CaptionPainter(m_state->style(), CaptionWidthRule::LimitBox).geometry(QSizeF(size()),
                                                                                 content(m_shown->index, m_shown->word));
}

void CaptionOverlay::paintEvent(QPaintEvent *event)
{
    QElapsedTimer timer;
    timer.start();
    QRect painted;
    if (m_state && m_shown && width() > 0 && height() > 0) {
        // The video under the overlay repaints every frame; the caption picture is made once
        // per caption, word, style and size and only copied afterwards.
        const CaptionPictures::Picture picture = shownPicture();
        if (!picture.image.isNull())
            QPainter(this).drawImage(picture.offset, picture.image);
        painted = pictureArea(picture);
    }
    // What this paint did not cover of an earlier caption still shows until a later one does.
    m_onScreen = QRegion(m_onScreen).subtracted(event->region()).isEmpty() ? painted : (m_onScreen | painted);
    if (m_recorder)
        m_recorder(timer.nsecsElapsed());
}

} // namespace quillet
