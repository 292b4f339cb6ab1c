#include "presentation/features/video_editor/style/accent_slider.h"

#include "presentation/theme/app_theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWheelEvent>

namespace quillet {

AccentSlider::AccentSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    applyLook();
}

void AccentSlider::changeEvent(QEvent *event)
{
    QSlider::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        applyLook();
}

void AccentSlider::keyPressEvent(QKeyEvent *event)
{
    if (!m_valuesRunDownwards) {
        QSlider::keyPressEvent(event);
        return;
    }
    // The toolkit's Up adds to the value, which here would move the thing it places down.
    switch (event->key()) {
    case Qt::Key_Up: triggerAction(SliderSingleStepSub); break;
    case Qt::Key_Down: triggerAction(SliderSingleStepAdd); break;
    case Qt::Key_PageUp: triggerAction(SliderPageStepSub); break;
    case Qt::Key_PageDown: triggerAction(SliderPageStepAdd); break;
    default: QSlider::keyPressEvent(event); return;
    }
    event->accept();
}

void AccentSlider::wheelEvent(QWheelEvent *event)
{
    if (hasFocus())
        QSlider::wheelEvent(event);
    else
        event->ignore(); // on to the scrolling panel
}

void AccentSlider::applyLook()
{
    // Style sheets draw the sub-page on the left whatever the direction, while right to left
    // the minimum is on the right: there the add-page is the part up to the handle.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const QString accent = AppTheme::css(AppTheme::Color::Accent);
    const QString track = AppTheme::css(AppTheme::Color::Text, 45);
    const QString &filled = rightToLeft ? track : accent;
    const QString &rest = rightToLeft ? accent : track;
    setStyleSheet(QStringLiteral("QSlider::groove:horizontal { height: 4px; background: %3; border-radius: 2px; }"
                                 "QSlider::sub-page:horizontal { background: %1; border-radius: 2px; }"
                                 "QSlider::add-page:horizontal { background: %2; border-radius: 2px; }"
                                 "QSlider::handle:horizontal { background: %4; width: 16px; height: 16px;"
                                 " margin: -6px 0; border-radius: 8px; }")
                      .arg(filled, rest, track, accent));
}

} // namespace quillet
