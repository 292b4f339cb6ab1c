#pragma once

#include "presentation/features/video_editor/video_editor_page_state.h"

#include <QCache>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

class QSlider;

namespace quillet {

// The strip of caption cards under the preview: one card per caption, running right to left,
// the active one highlighted (white) with its edit and hide buttons, hidden ones dimmed with a
// show button, and a slider under it when the cards do not fit. Only the cards in view are
// drawn. For the keyboard the strip is one Tab stop that walks through the focused card and its
// buttons; the arrow keys move to the neighbouring card, Space and Enter press what has the focus.
class CaptionTimeline : public QWidget, public TimelineScroller
{
    Q_OBJECT
public:
    static constexpr int kStripHeight = 96;
    static constexpr int kSliderHeight = 24;
    static constexpr int kPillHeight = 50;
    static constexpr int kCardTop = 8;
    static constexpr int kButtonSize = 30; // an 18 icon with 6 around it
    static constexpr int kButtonGap = 12;

    explicit CaptionTimeline(VideoEditorPageState *state, QWidget *parent = nullptr);
    ~CaptionTimeline() override;

    // TimelineScroller
    double scrollOffset() const override { return m_offset; }
    double maxScrollExtent() const override;
    double viewportWidth() const override { return width(); }
    void animateScrollTo(double offset) override;

    void jumpTo(double offset);
    double scrollProgress() const;
    bool canScroll() const { return maxScrollExtent() > 1.0; }
    double contentExtent() const;
    QSlider *slider() const { return m_slider; }

    std::optional<int> pendingTapIndex() const { return m_pendingTapIndex; }
    std::optional<int> highlightedIndex() const { return m_highlighted; }
    // Where card i's pill and buttons lie in this widget (they may lie outside the view).
    QRectF pillRect(int index) const;
    QRectF editButtonRect(int index) const;
    QRectF visibilityButtonRect(int index) const; // hide, or show for a hidden caption
    // What a press at this point would do (the press itself goes through mousePressEvent).
    void tapCard(int index);

    // Where the keyboard is inside the strip: a card, or one of its buttons.
    enum class Part { Card, Edit, Visibility };
    struct KeyFocus
    {
        int card = 0;
        Part part = Part::Card;
        friend bool operator==(const KeyFocus &, const KeyFocus &) = default;
    };
    KeyFocus keyFocus() const { return m_keyFocus; }

    // Called with the nanoseconds each paint event took.
    void setPaintTimeRecorder(std::function<void(qint64)> recorder) { m_recorder = std::move(recorder); }
    int cardsPaintedLastTime() const { return m_cardsPainted; }

signals:
    void editRequested(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onDisplayTime(double t);
    // The parts of card index that can be pressed now, in Tab order.
    QList<Part> partsOf(int index) const;
    QRectF partRect(const KeyFocus &focus) const;
    void setKeyFocus(KeyFocus focus);
    void setOffset(double offset);
    void updateSlider();
    double cardRight(int index) const; // x of the card's right edge
    std::pair<int, int> visibleRange() const;
    // Card i drawn in full (pill, text, buttons) at full opacity, from m_cards when it is there.
    QPixmap cardPicture(int index, bool highlighted, bool hidden);
    static quint64 cardKey(int index, bool highlighted, bool hidden);
    void planCardsAhead(int first, int last);
    void makeNextCardAhead();

    QPointer<VideoEditorPageState> m_state;
    QPointer<EditorPlayback> m_playback;
    double m_offset = 0.0;
    QVariantAnimation m_scrollAnimation;
    QSlider *m_slider;
    bool m_updatingSlider = false;
    std::optional<int> m_pendingTapIndex;
    std::optional<int> m_lastActiveIndex;
    bool m_pendingClearScheduled = false;
    std::optional<int> m_highlighted;
    KeyFocus m_keyFocus;
    int m_cardsPainted = 0;
    // Cards drawn earlier, by index and state. The strip repaints on every scroll step while
    // playing, and shaping each card's text again would cost far more than copying it.
    struct CardPictures
    {
        QCache<quint64, QPixmap> pictures{96};
        qreal dpr = 1.0;
        QString fontFamily; // the only part of the caption style a card shows
        void clear(qreal ratio)
        {
            pictures.clear();
            dpr = ratio;
        }
    } m_cards;
    QList<std::pair<int, bool>> m_cardsAhead; // index, highlighted
    QTimer m_cardsAheadTimer;
    std::function<void(qint64)> m_recorder;
};

// The pulsing placeholder shown instead of the strip while captions load.
class TimelineSkeleton : public QWidget
{
    Q_OBJECT
public:
    explicit TimelineSkeleton(QWidget *parent = nullptr);
    // Opacity of bar k (0..4) and pill k (0..5) at animation value v (0..1).
    static double barOpacity(double v, int k);
    static double pillOpacity(double v, int k);
    static constexpr int kPillWidths[6] = {120, 180, 150, 200, 160, 140};

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation m_animation;
};

} // namespace quillet
