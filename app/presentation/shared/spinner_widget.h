#pragma once

#include "presentation/theme/app_theme.h"

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

namespace quillet {

// A turning circular progress indicator. It turns only while it is visible: a hidden spinner
// would keep the window's animation timer waking the program sixty times a second.
class SpinnerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SpinnerWidget(QWidget *parent = nullptr, QColor color = AppTheme::color(AppTheme::Color::Text), int diameter = 36);

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }
    bool isTurning() const { return m_rotation.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_color;
    int m_diameter;
    QVariantAnimation m_rotation;
};

} // namespace quillet
