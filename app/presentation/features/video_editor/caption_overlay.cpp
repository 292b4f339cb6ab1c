#include "presentation/features/video_editor/caption_overlay.h"

#include "presentation/features/video_editor/video_editor_page_state.h"

#include <QElapsedTimer>
#include <QPainter>

namespace quillet {

CaptionOverlay::CaptionOverlay(VideoEditorPageState *state, QWidget *parent)
    : QWidget(parent), m_state(state)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("captionOverlay"));
    connect(state->displayPositionNotifier(), &PositionNotifier::changed, this, &CaptionOverlay::showTime);
    const auto refresh = [this] {
        m_shown.reset();
        invalidate();
        if (m_state)
            showTime(m_state->displayPositionNotifier()->value());
    };
    connect(state, &VideoEditorPageState::styleChanged, this, refresh);
    connect(state, &VideoEditorPageState::segmentsChanged, this, refresh);
    connect(state, &VideoEditorPageState::hiddenChanged, this, refresh);
    showTime(state->displayPositionNotifier()->value());
}

void CaptionOverlay::showTime(double t)
{
    if (!m_state)
        return;
    std::optional<Shown> next;
    if (const std::optional<int> index = m_state->findActiveSegmentIndex(t)) {
        const CaptionSegment &segment = m_state->captionSegments().at(*index);
        Shown shown{*index, m_state->segmentsGeneration(), segment.text(), std::nullopt};
        if (m_state->style().activeWordColor)
            shown.word = segment.activeWordIndexAt(t);
        next = std::move(shown);
    }
    // The same caption with the same word is not laid out again.
    if (next == m_shown)
        return;
    m_shown = std::move(next);
    invalidate();
}

void CaptionOverlay::invalidate()
{
    m_pictureValid = false;
    update();
}

CaptionContent CaptionOverlay::content() const
{
    CaptionContent content;
    if (!m_state || !m_shown || m_shown->index >= m_state->captionSegments().size())
        return content;
    const CaptionSegment &segment = m_state->captionSegments().at(m_shown->index);
    content.text = segment.text();
    content.words = segment.words();
    content.activeWordIndex = m_shown->word;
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

std::optional<CaptionGeometry> CaptionOverlay::shownGeometry() const
{
    if (!m_state || !m_shown)
        return std::nullopt;
    return CaptionPainter(m_state->style(), CaptionWidthRule::LimitBox).geometry(QSizeF(size()), content());
}

void CaptionOverlay::resizeEvent(QResizeEvent *)
{
    m_pictureValid = false;
}

void CaptionOverlay::paintEvent(QPaintEvent *)
{
    QElapsedTimer timer;
    timer.start();
    if (m_state && m_shown && width() > 0 && height() > 0) {
        // The video under the overlay repaints every frame; the caption picture is made once
        // per caption, word or style and only copied afterwards.
        if (!m_pictureValid) {
            const qreal ratio = devicePixelRatioF();
            m_picture = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
            m_picture.setDevicePixelRatio(ratio);
            m_picture.fill(Qt::transparent);
            QPainter picturePainter(&m_picture);
            picturePainter.setRenderHint(QPainter::Antialiasing);
            picturePainter.setRenderHint(QPainter::TextAntialiasing);
            CaptionPainter(m_state->style(), CaptionWidthRule::LimitBox).paint(picturePainter, QSizeF(size()), content());
            m_pictureValid = true;
            ++m_layoutCount;
        }
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), m_picture);
    }
    if (m_recorder)
        m_recorder(timer.nsecsElapsed());
}

} // namespace quillet
