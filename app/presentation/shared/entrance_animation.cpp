/*
 * A graphics effect that repaints its content's pixmap faded and shifted down while a 0-to-1
 * animation runs, redrawing on every value change. start installs the effect on the widget and
 * starts the controller. When the controller finishes, the effect takes itself off the widget.
 * opacity and slideFraction both pass the controller's value through interval, so both reach their
 * final values at 60 % of the run.
 */
#include "presentation/shared/entrance_animation.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace quillet {

EntranceAnimation::EntranceAnimation(QWidget *content)
    : QGraphicsEffect(content)
    , m_content(content)
{
    m_controller.setStartValue(0.0);
    m_controller.setEndValue(1.0);
    m_controller.setDuration(kDurationMs);
    connect(&m_controller, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(&m_controller, &QVariantAnimation::finished, this, [this] {
        QPointer<QWidget> content = m_content;
        if (content)
            content->setGraphicsEffect(nullptr); // deletes this effect
    });
}

EntranceAnimation *EntranceAnimation::start(QWidget *content)
{
    auto *effect = new EntranceAnimation(content);
    content->setGraphicsEffect(effect);
    effect->m_controller.start();
    return effect;
}

namespace {
// The progress of the first 60 % of the run, 0 to 1.
qreal interval(qreal t)
{
    return qBound(0.0, t / 0.6, 1.0);
}
} // namespace

qreal EntranceAnimation::opacity() const
{
    return QEasingCurve(QEasingCurve::OutQuad).valueForProgress(interval(m_controller.currentValue().toReal()));
}

qreal EntranceAnimation::slideFraction() const
{
    // Example: at t = 0 the content sits 0.3 of its height low; from t = 0.6 on the offset is 0.
    return 0.3 * (1.0 - QEasingCurve(QEasingCurve::OutCubic).valueForProgress(interval(m_controller.currentValue().toReal())));
}

void EntranceAnimation::draw(QPainter *painter)
{
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset);
    painter->save();
    painter->setOpacity(opacity());
    // slideFraction times the content's height gives the downward offset in pixels, e.g. 0.3 × 200
    // = 60 px at the start.
    painter->drawPixmap(offset + QPoint(0, qRound(slideFraction() * m_content->height())), pixmap);
    painter->restore();
}

} // namespace quillet
