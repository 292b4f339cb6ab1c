#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace quillet {

// A placeholder bar for a caption line that pulses with a shared animation, offset by its phase.
class CaptionSkeleton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 18;

    CaptionSkeleton(int width, QVariantAnimation *animation, qreal phase, QWidget *parent = nullptr);

    // The bar's white opacity at animation value v (0 to 1): between 0.02 and 0.22.
    static qreal opacityAt(qreal value, qreal phase);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QVariantAnimation> m_animation;
    qreal m_phase;
};

} // namespace quillet
