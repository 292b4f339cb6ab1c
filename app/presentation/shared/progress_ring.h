#pragma once

#include "presentation/theme/app_theme.h"

#include <QColor>
#include <QWidget>

namespace quillet {

// A determinate circular progress indicator: an arc from the top, clockwise, for a value 0 to 1.
class ProgressRing : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressRing(int diameter = 48, QWidget *parent = nullptr);

    void setValue(double value); // clamped to 0..1

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_diameter;
    double m_value = 0;
    QColor m_arc = AppTheme::color(AppTheme::Color::Text);
    QColor m_track = AppTheme::color(AppTheme::Color::Text, 50);
};

} // namespace quillet
