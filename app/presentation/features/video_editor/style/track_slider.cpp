/*
 * A horizontal slider whose track picture comes from a caller-supplied painter function, with a
 * thumb drawn on top. setValue changes the value quietly. Presses, drags and arrow keys go through
 * moveTo, the only path that emits moved. valueAt and positionOf convert between x and value over
 * a track inset by the thumb radius, so the thumb never leaves the widget.
 */
#include "presentation/features/video_editor/style/track_slider.h"

#include "presentation/theme/app_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillet {
namespace {

constexpr double kThumbRadius = 10.0;
constexpr double kTrackHeight = 8.0;

} // namespace

TrackSlider::TrackSlider(double maximum, TrackPainter track, QWidget *parent)
    : QWidget(parent)
    , m_maximum(maximum)
    , m_track(std::move(track))
{
    setLayoutDirection(Qt::LeftToRight);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void TrackSlider::setValue(double value)
{
    // The value is clamped into 0 to maximum; an unchanged value returns without a repaint.
    value = std::clamp(value, 0.0, m_maximum);
    if (value == m_value)
        return;
    m_value = value;
    update();
}

QRectF TrackSlider::trackRect() const
{
    // The track is inset by the thumb radius at each end. A widget 20 pixels wide or narrower
    // still gets a 1-pixel track, so valueAt never divides by zero. Example: at width 220 the
    // track runs from x 10 to 210.
    return {kThumbRadius, (height() - kTrackHeight) / 2.0, std::max(1.0, width() - 2 * kThumbRadius), kTrackHeight};
}

double TrackSlider::valueAt(double x) const
{
    const QRectF track = trackRect();
    // Example: on that track, x 110 gives (110 - 10) / 200 = 0.5 of the maximum, and x beyond
    // either end clamps to 0 or the maximum.
    return std::clamp((x - track.left()) / track.width(), 0.0, 1.0) * m_maximum;
}

double TrackSlider::positionOf(double value) const
{
    const QRectF track = trackRect();
    // A maximum of zero puts the thumb at the track's left end instead of dividing by zero.
    return track.left() + track.width() * (m_maximum > 0 ? value / m_maximum : 0.0);
}

void TrackSlider::moveTo(double value)
{
    value = std::clamp(value, 0.0, m_maximum);
    m_value = value;
    update();
    // Unlike setValue, it emits even when the value is unchanged, so a press on the thumb's own
    // position still reports.
    emit moved(value);
}

void TrackSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    QPainterPath rounded;
    rounded.addRoundedRect(track, kTrackHeight / 2, kTrackHeight / 2);
    painter.save();
    painter.setClipPath(rounded);
    // The track painter is optional, and with none only the thumb is drawn. The clip gives any
    // picture the track's rounded ends.
    if (m_track)
        m_track(painter, track);
    painter.restore();

    const QPointF centre(positionOf(m_value), height() / 2.0);
    painter.setPen(QPen(AppTheme::color(AppTheme::Color::Scrim, 90), 1.0));
    painter.setBrush(AppTheme::color(AppTheme::Color::Text));
    painter.drawEllipse(centre, kThumbRadius - 1, kThumbRadius - 1);
}

void TrackSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        moveTo(valueAt(event->position().x()));
}

void TrackSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        moveTo(valueAt(event->position().x()));
}

void TrackSlider::keyPressEvent(QKeyEvent *event)
{
    // Each arrow press moves one hundredth of the maximum. moveTo clamps, so a held key stops at
    // either end; other keys go to QWidget.
    const double step = m_maximum / 100.0;
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Down)
        moveTo(m_value - step);
    else if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Up)
        moveTo(m_value + step);
    else
        QWidget::keyPressEvent(event);
}

} // namespace quillet
