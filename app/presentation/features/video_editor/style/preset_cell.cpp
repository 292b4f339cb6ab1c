#include "presentation/features/video_editor/style/preset_cell.h"

#include "presentation/theme/app_theme.h"

#include "presentation/features/video_editor/style/color_swatch.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/keyboard_focus.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace quillet {

PresetCell::PresetCell(QRgb color, const QString &name, bool labelled, QWidget *parent)
    : SelectableButton(parent)
    , m_color(color)
    , m_labelled(labelled)
{
    setToolTip(name);
    setAccessibleName(name);
    setText(name);
    setFont(AppFonts::uiFont(9, QFont::DemiBold));
    // Ringed with a button's corners, not circled as a square: the ring's white edge then runs
    // round the swatch, over the gap and a chosen one's accent border, never over its colour.
    FocusRing::setCornerRadius(this, AppTheme::kButtonRadius);
}

void PresetCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
    ColorSwatch::paintSwatch(painter, area, m_color, 12);
    if (isSelected()) {
        painter.setPen(QPen(AppTheme::color(AppTheme::Color::Accent), 2.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25), 13, 13);
    }
    if (m_labelled) {
        // The name over the swatch, smaller until its longest word fits.
        const QRectF textArea = area.adjusted(3, 3, -3, -3);
        QFont small = font();
        for (int pixels = 10; pixels > 6; --pixels) {
            small.setPixelSize(pixels);
            const QFontMetricsF metrics(small);
            const QStringList words = text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (std::all_of(words.cbegin(), words.cend(),
                            [&](const QString &w) { return metrics.horizontalAdvance(w) <= textArea.width(); }))
                break;
        }
        painter.setFont(small);
        painter.setPen(AppTheme::color(AppTheme::Color::Text));
        painter.drawText(textArea, Qt::AlignCenter | Qt::TextWordWrap, text());
        if (isSelected())
            paintCheck(painter, QPointF(area.right() - 8, area.top() + 8), 6);
    } else if (isSelected()) {
        paintCheck(painter, area.center(), std::min(area.width(), area.height()) * 0.22);
    }
}

} // namespace quillet
