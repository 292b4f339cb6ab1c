#pragma once

#include <QWidget>

namespace quillet {

// The render's progress: a rounded track with a rainbow gradient fill and a soft glow.
class RenderProgressBar : public QWidget
{
    Q_OBJECT
public:
    explicit RenderProgressBar(QWidget *parent = nullptr);

    // Any value; it is clamped to 0..1 when drawn.
    void setValue(double value);
    double value() const { return m_value; }
    // The width of the fill in pixels at the current size.
    int fillWidth() const;

    QSize sizeHint() const override { return {200, kHeight + 2 * kGlowMargin}; }

    static constexpr int kHeight = 8;
    static constexpr int kGlowMargin = 3;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect trackRect() const;

    double m_value = 0.0;
};

} // namespace quillet
