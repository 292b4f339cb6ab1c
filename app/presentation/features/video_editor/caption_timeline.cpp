/*
 * Shows the captions as a strip of cards laid from right to left, with a slider below that appears
 * only when the cards overflow the width. Every card and button rectangle is derived from
 * cardRight, which the scroll offset m_offset shifts. While the widget is shown it registers with
 * EditorPlayback as the timeline scroller. Display-position ticks choose the highlighted card, and
 * a tap latch holds a tapped card until playback reaches it. Cards are cached as pixmaps keyed by
 * index, highlight and hidden state; after each paint the neighbouring cards are made ahead, one
 * per event-loop turn. TimelineSkeleton is a same-height placeholder with pulsing bars and pills.
 */
#include "presentation/features/video_editor/caption_timeline.h"

#include "presentation/shared/elided_text.h"
#include "presentation/shared/line_icons.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/keyboard_focus.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quillet {

namespace {

// Taken from EditorPlayback so its scroll targets line up with the card positions computed here.
constexpr double kPadding = EditorPlayback::kStripPadding;
constexpr double kCardWidth = EditorPlayback::kCardWidth;
constexpr double kPitch = EditorPlayback::kCardPitch;

} // namespace

CaptionTimeline::CaptionTimeline(VideoEditorPageState *state, QWidget *parent)
    : QWidget(parent), m_state(state), m_playback(&state->playback()), m_slider(new QSlider(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("captionTimeline"));
    setFixedHeight(kStripHeight + kSliderHeight);
    setMouseTracking(false);
    // Reached by Tab only: a click on a card seeks without taking the keyboard from elsewhere.
    setFocusPolicy(Qt::TabFocus);
    KeyboardFocus::setDrawsOwnRing(this);

    m_slider->setObjectName(QStringLiteral("timelineSlider"));
    // The slider counts scroll progress in thousandths of the maximum scroll extent.
    m_slider->setRange(0, 1000);
    // The strip starts at the right, and so does the slider's 0 end.
    m_slider->setLayoutDirection(Qt::RightToLeft);
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 3px; background: %1; border-radius: 1px; }"
        "QSlider::sub-page:horizontal { background: %1; border-radius: 1px; }"
        "QSlider::add-page:horizontal { background: %1; border-radius: 1px; }"
        "QSlider::handle:horizontal { background: %2; width: 14px; height: 14px; margin: -6px 0; border-radius: 7px; }")
        .arg(AppTheme::css(AppTheme::Color::Text, 60), AppTheme::css(AppTheme::Color::Text)));
    m_slider->hide();
    // m_updatingSlider suppresses the echo when updateSlider sets the value. A user drag to 500
    // with a maximum extent of 800 sets the offset to 400.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (m_updatingSlider)
            return;
        m_scrollAnimation.stop();
        setOffset(std::clamp(value / 1000.0, 0.0, 1.0) * maxScrollExtent());
    });

    m_scrollAnimation.setDuration(300);
    m_scrollAnimation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_scrollAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setOffset(value.toDouble()); });

    // Cards are made ahead one per turn of the event loop, between frames.
    m_cardsAheadTimer.setInterval(0);
    connect(&m_cardsAheadTimer, &QTimer::timeout, this, &CaptionTimeline::makeNextCardAhead);

    connect(m_playback->displayPositionNotifier(), &PositionNotifier::changed, this, &CaptionTimeline::onDisplayTime);
    // Shown after segment or visibility changes: cached cards and queued ones are dropped because
    // indices and hidden states may have moved.
    const auto refresh = [this] {
        if (!m_state || !m_playback)
            return;
        m_cards.clear(devicePixelRatioF());
        m_cardsAhead.clear();
        setOffset(m_offset); // the extent may have shrunk
        updateSlider();
        onDisplayTime(m_playback->displayPositionNotifier()->value());
        setKeyFocus(m_keyFocus); // the focused card or button may be gone
        update();
    };
    connect(state, &VideoEditorPageState::segmentsChanged, this, refresh);
    connect(state, &VideoEditorPageState::hiddenChanged, this, refresh);
    // Cards show the caption font but not its size, colours or position, so a slider dragged
    // through those leaves the strip as it is. An added font may take the name of the one
    // shown, so it redraws the cards as well.
    const auto redrawInFont = [this](bool evenTheSameFamily) {
        if (!m_state || (!evenTheSameFamily && m_state->style().fontFamily == m_cards.fontFamily))
            return;
        m_cards.clear(devicePixelRatioF());
        m_cards.fontFamily = m_state->style().fontFamily;
        m_cardsAhead.clear();
        update();
    };
    // Recorded now so the first style change that keeps the family does not clear the cache.
    m_cards.fontFamily = state->style().fontFamily;
    connect(state, &VideoEditorPageState::styleChanged, this, [redrawInFont] { redrawInFont(false); });
    connect(state, &VideoEditorPageState::customFontsChanged, this, [redrawInFont] { redrawInFont(true); });
    onDisplayTime(m_playback->displayPositionNotifier()->value());
}

CaptionTimeline::~CaptionTimeline()
{
    // Unregistered here and on hide, so playback never calls a widget that is gone or hidden.
    if (m_playback)
        m_playback->setTimelineScroller(nullptr);
}

void CaptionTimeline::showEvent(QShowEvent *)
{
    if (m_playback)
        m_playback->setTimelineScroller(this);
    updateSlider();
}

void CaptionTimeline::hideEvent(QHideEvent *)
{
    if (m_playback)
        m_playback->setTimelineScroller(nullptr);
}

// Equals 2·padding + cardWidth + (count − 1)·pitch; for example, three captions give 2·padding +
// cardWidth + 2·pitch.
double CaptionTimeline::contentExtent() const
{
    const qsizetype count = m_state ? m_state->captionSegments().size() : 0;
    if (count == 0)
        return 2 * kPadding;
    return 2 * kPadding + count * kCardWidth + (count - 1) * (kPitch - kCardWidth);
}

// Zero whenever all cards fit, which also makes canScroll false.
double CaptionTimeline::maxScrollExtent() const
{
    return std::max(0.0, contentExtent() - width());
}

double CaptionTimeline::scrollProgress() const
{
    const double extent = maxScrollExtent();
    if (extent <= 0)
        return 0.0;
    return std::clamp(m_offset / extent, 0.0, 1.0);
}

// The target is clamped at the start, so the animation never runs past either end.
void CaptionTimeline::animateScrollTo(double offset)
{
    m_scrollAnimation.stop();
    m_scrollAnimation.setStartValue(m_offset);
    m_scrollAnimation.setEndValue(std::clamp(offset, 0.0, maxScrollExtent()));
    m_scrollAnimation.start();
}

void CaptionTimeline::jumpTo(double offset)
{
    m_scrollAnimation.stop();
    setOffset(offset);
}

// The offset is updated only on a change, but the slider is synced every time, which also shows or
// hides it when the extent changed.
void CaptionTimeline::setOffset(double offset)
{
    const double clamped = std::clamp(offset, 0.0, maxScrollExtent());
    if (clamped != m_offset) {
        m_offset = clamped;
        update();
    }
    updateSlider();
}

void CaptionTimeline::updateSlider()
{
    const bool show = canScroll();
    m_slider->setVisible(show);
    if (!show)
        return;
    m_updatingSlider = true;
    m_slider->setValue(int(std::lround(scrollProgress() * 1000.0)));
    m_updatingSlider = false;
}

// The slider sits under the strip with 16 px on each side; the offset is re-clamped because the
// maximum extent depends on the width.
void CaptionTimeline::resizeEvent(QResizeEvent *)
{
    m_slider->setGeometry(16, kStripHeight, std::max(0, width() - 32), kSliderHeight);
    setOffset(m_offset);
}

// Updates m_lastActiveIndex only when some caption is active, so gaps between captions keep the
// last one.
void CaptionTimeline::onDisplayTime(double t)
{
    if (!m_state)
        return;
    const std::optional<int> active = m_state->findActiveSegmentIndex(t);
    if (active && active != m_lastActiveIndex) {
        m_lastActiveIndex = active;
        // The tap latch lets go one frame after another caption became active.
        if (m_pendingTapIndex && m_pendingTapIndex != active && !m_pendingClearScheduled) {
            m_pendingClearScheduled = true;
            QPointer<CaptionTimeline> self(this);
            QTimer::singleShot(0, this, [self] {
                if (!self)
                    return;
                self->m_pendingTapIndex.reset();
                self->m_pendingClearScheduled = false;
                self->onDisplayTime(self->m_playback ? self->m_playback->displayPositionNotifier()->value() : 0.0);
            });
        }
    }
    std::optional<int> highlighted;
    if (m_pendingTapIndex)
        highlighted = active == m_pendingTapIndex ? m_pendingTapIndex : std::nullopt;
    else
        highlighted = active;
    if (highlighted != m_highlighted) {
        m_highlighted = highlighted;
        // Edit and visibility buttons exist only on the highlighted card (or hidden ones), so the
        // focus falls back to the card itself.
        if (!partsOf(m_keyFocus.card).contains(m_keyFocus.part))
            m_keyFocus.part = Part::Card; // its buttons went with the highlight
        update();
    }
}

// Card 0 sits at the right edge inside the padding, and each later card lies one pitch further
// left; a larger offset moves all cards right.
double CaptionTimeline::cardRight(int index) const
{
    return width() - kPadding - index * kPitch + m_offset;
}

QRectF CaptionTimeline::pillRect(int index) const
{
    const double right = cardRight(index);
    return QRectF(right - kCardWidth, kCardTop, kCardWidth, kPillHeight);
}

// Edit and visibility form one row centred under the pill, 8 px below it: edit in the right half,
// visibility in the left.
QRectF CaptionTimeline::editButtonRect(int index) const
{
    const QRectF pill = pillRect(index);
    const double top = pill.bottom() + 8;
    const double rowWidth = 2 * kButtonSize + kButtonGap;
    const double right = pill.center().x() + rowWidth / 2;
    return QRectF(right - kButtonSize, top, kButtonSize, kButtonSize);
}

QRectF CaptionTimeline::visibilityButtonRect(int index) const
{
    const QRectF pill = pillRect(index);
    const double top = pill.bottom() + 8;
    // A hidden card has no edit button, so its visibility button is centred alone.
    if (m_state && m_state->isHidden(index))
        return QRectF(pill.center().x() - kButtonSize / 2.0, top, kButtonSize, kButtonSize);
    const double rowWidth = 2 * kButtonSize + kButtonGap;
    const double left = pill.center().x() - rowWidth / 2;
    return QRectF(left, top, kButtonSize, kButtonSize);
}

// Card i spans [cardRight(i) − cardWidth, cardRight(i)]. Solving for the cards whose span meets
// [0, width] gives first = floor((offset − padding − cardWidth)/pitch) and last = ceil((width −
// padding + offset)/pitch). Rounding widens both bounds. With no captions it returns {0, -1}, so
// callers' loops run zero times.
std::pair<int, int> CaptionTimeline::visibleRange() const
{
    const int count = m_state ? int(m_state->captionSegments().size()) : 0;
    if (count == 0)
        return {0, -1};
    const int first = std::max(0, int(std::floor((m_offset - kPadding - kCardWidth) / kPitch)));
    const int last = std::min(count - 1, int(std::ceil((width() - kPadding + m_offset) / kPitch)));
    return {first, last};
}

void CaptionTimeline::tapCard(int index)
{
    if (!m_state || !m_playback || index < 0 || index >= m_state->captionSegments().size())
        return;
    // The latch is set before seeking so the highlight does not show the caption that was active
    // before the tap.
    m_pendingTapIndex = index;
    onDisplayTime(m_playback->displayPositionNotifier()->value());
    update();
    const int count = int(m_state->captionSegments().size());
    QPointer<EditorPlayback> playback = m_playback;
    // playback is checked again after the seek before asking it to scroll to the card.
    playback->seekTo(m_state->captionSegments().at(index).start());
    if (playback)
        playback->scrollToCard(index, count);
}

void CaptionTimeline::mousePressEvent(QMouseEvent *event)
{
    if (!m_state || event->button() != Qt::LeftButton)
        return;
    const QPointF point = event->position();
    const auto [first, last] = visibleRange();
    for (int i = first; i <= last; ++i) {
        const bool hidden = m_state->isHidden(i);
        // Buttons are hit-tested only where they are drawn (on the highlighted card and on hidden
        // ones) and before the pill.
        if (m_highlighted == i || hidden) {
            if (visibilityButtonRect(i).contains(point)) {
                m_state->toggleSegmentVisibility(i);
                return;
            }
            if (!hidden && editButtonRect(i).contains(point)) {
                emit editRequested(i);
                return;
            }
        }
        if (pillRect(i).contains(point)) {
            tapCard(i);
            return;
        }
    }
}

void CaptionTimeline::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // Horizontal wheel deltas win over vertical; the angle delta (120 per ordinary notch) is used
    // directly as pixels of offset.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    if (step == 0 || !canScroll())
        return;
    jumpTo(m_offset - step);
    event->accept();
}

// Must match the buttons drawn by cardPicture and hit-tested by mousePressEvent; the order is the
// Tab order.
QList<CaptionTimeline::Part> CaptionTimeline::partsOf(int index) const
{
    // The buttons are there, as for the mouse, on the highlighted card and on hidden ones.
    const bool hidden = m_state && m_state->isHidden(index);
    if (hidden)
        return {Part::Card, Part::Visibility};
    if (m_highlighted == index)
        return {Part::Card, Part::Edit, Part::Visibility};
    return {Part::Card};
}

QRectF CaptionTimeline::partRect(const KeyFocus &focus) const
{
    switch (focus.part) {
    case Part::Card: return pillRect(focus.card);
    case Part::Edit: return editButtonRect(focus.card);
    case Part::Visibility: return visibilityButtonRect(focus.card);
    }
    return {};
}

// Clamps the card into range (0 when there are none) and falls back to the card part if the
// requested button is absent. When focused, it scrolls just enough to keep the pill inside the
// padding: a pill whose left edge is at −30 is moved right by padding + 30.
void CaptionTimeline::setKeyFocus(KeyFocus focus)
{
    const int count = m_state ? int(m_state->captionSegments().size()) : 0;
    focus.card = std::clamp(focus.card, 0, std::max(0, count - 1));
    if (!partsOf(focus.card).contains(focus.part))
        focus.part = Part::Card;
    m_keyFocus = focus;
    if (hasFocus() && count > 0) {
        // The focused card into view, with the strip's padding beside it.
        const QRectF pill = pillRect(focus.card);
        if (pill.left() < kPadding)
            jumpTo(m_offset + kPadding - pill.left());
        else if (pill.right() > width() - kPadding)
            jumpTo(m_offset - (pill.right() - (width() - kPadding)));
    }
    update();
}

void CaptionTimeline::focusInEvent(QFocusEvent *event)
{
    // Entering the strip lands on the caption being played, or on the first one in view.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        const int card = m_highlighted.value_or(visibleRange().first);
        const QList<Part> parts = partsOf(card);
        // Shift+Tab enters on the last part, so walking backwards meets the card's buttons before
        // the card.
        setKeyFocus({card, event->reason() == Qt::BacktabFocusReason ? parts.last() : Part::Card});
    }
    QWidget::focusInEvent(event);
}

bool CaptionTimeline::focusNextPrevChild(bool next)
{
    // Tab walks the focused card's buttons before it leaves the strip.
    const QList<Part> parts = partsOf(m_keyFocus.card);
    // For a highlighted card (Card, Edit, Visibility), Tab goes from Card to Edit to Visibility
    // and then leaves the strip.
    const qsizetype at = parts.indexOf(m_keyFocus.part) + (next ? 1 : -1);
    if (hasFocus() && at >= 0 && at < parts.size()) {
        setKeyFocus({m_keyFocus.card, parts.at(at)});
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void CaptionTimeline::keyPressEvent(QKeyEvent *event)
{
    const int count = m_state ? int(m_state->captionSegments().size()) : 0;
    // Any modifier other than the keypad one hands the key to QWidget, leaving shortcuts
    // untouched.
    if (count == 0 || (event->modifiers() & ~Qt::KeypadModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int card = m_keyFocus.card;
    switch (event->key()) {
    // The cards run from right to left whatever the language: the next one lies to the left.
    case Qt::Key_Left: setKeyFocus({card + 1, Part::Card}); break;
    // setKeyFocus clamps, so Right on card 0 or Left on the last card stays put.
    case Qt::Key_Right: setKeyFocus({card - 1, Part::Card}); break;
    case Qt::Key_Home: setKeyFocus({0, Part::Card}); break;
    case Qt::Key_End: setKeyFocus({count - 1, Part::Card}); break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Held keys do not repeat taps, edits or toggles.
        if (event->isAutoRepeat())
            break;
        switch (m_keyFocus.part) {
        case Part::Card: tapCard(card); break;
        case Part::Edit: emit editRequested(card); break;
        case Part::Visibility:
            // Focus is reapplied because the card's parts and button positions change with its
            // hidden state.
            m_state->toggleSegmentVisibility(card);
            setKeyFocus(m_keyFocus);
            break;
        }
        break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void CaptionTimeline::paintEvent(QPaintEvent *)
{
    QElapsedTimer timer;
    timer.start();
    m_cardsPainted = 0;
    if (!m_state)
        return;
    // The cache is rebuilt when the widget moves to a screen with another pixel ratio.
    if (m_cards.dpr != devicePixelRatioF())
        m_cards.clear(devicePixelRatioF());
    QPainter painter(this);
    const auto [first, last] = visibleRange();
    for (int i = first; i <= last; ++i) {
        const bool hidden = m_state->isHidden(i);
        // Hidden cards are drawn at 30 % opacity from their hidden-state pixmap.
        painter.setOpacity(hidden ? 0.3 : 1.0);
        painter.drawPixmap(pillRect(i).topLeft(), cardPicture(i, m_highlighted == i, hidden));
        ++m_cardsPainted;
    }
    if (KeyboardFocus::isRingShownOn(this) && !m_state->captionSegments().isEmpty()) {
        painter.setOpacity(1.0);
        FocusRing::paint(painter, partRect(m_keyFocus));
    }
    if (m_recorder)
        m_recorder(timer.nsecsElapsed());
    // Planned after painting, from the range just drawn; an early return above skips both the
    // recorder and the planning.
    planCardsAhead(first, last);
}

void CaptionTimeline::planCardsAhead(int first, int last)
{
    m_cardsAhead.clear();
    const int count = int(m_state->captionSegments().size());
    // Queues the two captions after the highlighted one in their highlighted form and two
    // unhighlighted cards beyond each end of the visible range. Cards already cached are skipped,
    // and the queue is rebuilt on every paint.
    const auto want = [&](int index, bool highlighted) {
        if (index >= 0 && index < count && !m_cards.pictures.contains(cardKey(index, highlighted, m_state->isHidden(index))))
            m_cardsAhead.append({index, highlighted});
    };
    // The next captions to light up while playing, and the cards about to scroll into view.
    if (m_highlighted) {
        want(*m_highlighted + 1, true);
        want(*m_highlighted + 2, true);
    }
    for (int k = 1; k <= 2; ++k) {
        want(last + k, false);
        want(first - k, false);
    }
    if (!m_cardsAhead.isEmpty())
        m_cardsAheadTimer.start();
}

// One card per timeout; the index is checked again because segments may have changed since it was
// queued.
void CaptionTimeline::makeNextCardAhead()
{
    if (m_state && !m_cardsAhead.isEmpty()) {
        const auto [index, highlighted] = m_cardsAhead.takeFirst();
        if (index < m_state->captionSegments().size())
            cardPicture(index, highlighted, m_state->isHidden(index));
    }
    if (m_cardsAhead.isEmpty())
        m_cardsAheadTimer.stop();
}

// Bit 0 marks highlighted, bit 1 hidden, and the index occupies the rest; card 5 highlighted and
// shown gives 5·4 + 1 = 21.
quint64 CaptionTimeline::cardKey(int index, bool highlighted, bool hidden)
{
    return (quint64(index) << 2) | (highlighted ? 1 : 0) | (hidden ? 2 : 0);
}

QPixmap CaptionTimeline::cardPicture(int index, bool highlighted, bool hidden)
{
    const quint64 key = cardKey(index, highlighted, hidden);
    if (const QPixmap *cached = m_cards.pictures.object(key))
        return *cached;

    // The card in its own coordinates: the pill at the origin, its buttons under it.
    const QRectF pill(0, 0, kCardWidth, kPillHeight);
    // Pill and button rectangles shift together with the offset, so card-relative positions are
    // the same at any scroll and the cached pixmap stays valid.
    const QPointF toCard = -pillRect(index).topLeft();
    const qreal dpr = m_cards.dpr;
    // Tall enough to reach the bottom of the button row; the extra pixel absorbs rounding at
    // fractional pixel ratios.
    QPixmap picture((QSizeF(kCardWidth, editButtonRect(index).translated(toCard).bottom()) * dpr).toSize() + QSize(1, 1));
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::color(highlighted ? AppTheme::Color::Text : AppTheme::Color::Pill));
    painter.drawRoundedRect(pill, 20, 20);

    const QFont font = AppFonts::font(m_state->style().fontFamily, 14, QFont::Black);
    painter.setFont(font);
    painter.setPen(AppTheme::color(highlighted ? AppTheme::Color::TextOnLight : AppTheme::Color::Text));
    // Right to left unless the caption's own words read the other way.
    ElidedText::draw(painter, pill.adjusted(12, 8, -12, -8), m_state->captionSegments().at(index).text(),
                     Qt::AlignCenter, Qt::RightToLeft);

    // Buttons are drawn only where partsOf and the mouse hit-test expect them: edit and hide on
    // the highlighted card, show on hidden ones.
    if (highlighted || hidden) {
        const auto drawButton = [&](const QRectF &rect, LineIcons::Kind kind) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppTheme::color(AppTheme::Color::Scrim, 178));
            painter.drawEllipse(rect);
            painter.drawPixmap(rect.adjusted(6, 6, -6, -6).toRect(), LineIcons::pixmap(kind, 18, AppTheme::color(AppTheme::Color::Text), dpr));
        };
        if (hidden) {
            drawButton(visibilityButtonRect(index).translated(toCard), LineIcons::Kind::Eye);
        } else {
            drawButton(editButtonRect(index).translated(toCard), LineIcons::Kind::Pencil);
            drawButton(visibilityButtonRect(index).translated(toCard), LineIcons::Kind::EyeOff);
        }
    }
    painter.end();
    m_cards.pictures.insert(key, new QPixmap(picture));
    return picture;
}

// ---------------------------------------------------------------------------------------------

TimelineSkeleton::TimelineSkeleton(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("timelineSkeleton"));
    setFixedHeight(CaptionTimeline::kStripHeight + CaptionTimeline::kSliderHeight);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(1500);
    m_animation.setLoopCount(-1);
    // Every animation step repaints the whole placeholder.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

// Opacity falls linearly from 0.4 to 0.1 over each cycle, and k shifts each bar's phase by 0.2;
// for v = 0.5 and k = 1, fmod gives 0.7 and the opacity is 0.19.
double TimelineSkeleton::barOpacity(double v, int k)
{
    return (1.0 - std::fmod(v + 0.2 * k, 1.0)) * 0.3 + 0.1;
}

double TimelineSkeleton::pillOpacity(double v, int k)
{
    return (1.0 - std::fmod(v + 0.15 * k, 1.0)) * 0.3 + 0.1;
}

// The animation runs only while the placeholder is shown.
void TimelineSkeleton::showEvent(QShowEvent *)
{
    m_animation.start();
}

void TimelineSkeleton::hideEvent(QHideEvent *)
{
    m_animation.stop();
}

void TimelineSkeleton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Before the first start the current value may be invalid and is treated as 0.
    const double v = m_animation.currentValue().isValid() ? m_animation.currentValue().toDouble() : 0.0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double left = 20;
    const double available = std::max(0.0, width() - 40.0);
    // In right-to-left layouts each x is mirrored about the widget's width.
    const auto place = [&](double x, double w) { return rtl ? width() - x - w : x; };

    // Five bars of equal width in a band 20 high.
    const double barWidth = (available - 4 * 4) / 5;
    for (int k = 0; k < 5; ++k) {
        painter.setBrush(QColor::fromRgbF(1, 1, 1, float(barOpacity(v, k))));
        painter.drawRoundedRect(QRectF(place(left + k * (barWidth + 4), barWidth), 4, barWidth, 12), 4, 4);
    }
    // Six pills after a gap, as many as fit.
    double x = left;
    for (int k = 0; k < 6; ++k) {
        const double w = kPillWidths[k];
        // Pills follow each other with 12 px gaps and stop at the first one that would overflow,
        // so narrow widgets show fewer.
        if (x + w > left + available)
            break;
        painter.setBrush(QColor::fromRgbF(1, 1, 1, float(pillOpacity(v, k))));
        painter.drawRoundedRect(QRectF(place(x, w), 20 + 8 + 22 - 4, w, 50), 12, 12);
        x += w + 12;
    }
}

} // namespace quillet
