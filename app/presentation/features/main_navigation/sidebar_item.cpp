/*
 * Paints a side-bar row by hand and mirrors it for right-to-left layouts. The row has a rounded
 * background that fades over 200 ms between none and the selected tint, an SVG icon recoloured to
 * the row's ink, and an elided one-line label. setSelected drives the fade through a
 * QVariantAnimation whose values land in m_backgroundOpacity. paintEvent reads that value together
 * with m_selected.
 */
#include "presentation/features/main_navigation/sidebar_item.h"

#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace quillet {
namespace {

constexpr int kHeight = 44;
constexpr int kPadding = 12;
constexpr int kIconSize = 22;
constexpr int kGap = 12;
// These are multiplied by 255 when passed to AppTheme::color: 0.08 gives 20 for the selected
// background, and 0.55 gives 140 for unselected ink.
constexpr qreal kSelectedBackground = 0.08;
constexpr qreal kDimmedOpacity = 0.55;

// The icon in one colour: every drawn pixel takes color, keeping its coverage.
QPixmap tintedIcon(const QString &asset, const QColor &color, qreal pixelRatio)
{
    // Drawn in device pixels and then tagged with the ratio, so at ratio 2 the 44-pixel bitmap
    // shows at 22 logical pixels and stays sharp.
    const int side = qRound(kIconSize * pixelRatio);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QSvgRenderer(asset).render(&painter, QRectF(0, 0, side, side));
    // SourceIn keeps the alpha that the SVG drew and replaces its colour, so only the icon's shape
    // takes the fill.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}

} // namespace

SidebarItem::SidebarItem(const QString &iconAsset, const QString &label, bool isRtl, QWidget *parent)
    : QAbstractButton(parent)
    , m_iconAsset(QLatin1Char(':') + iconAsset)
    , m_label(label)
{
    setLayoutDirection(isRtl ? Qt::RightToLeft : Qt::LeftToRight);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(label);
    connect(this, &QAbstractButton::clicked, this, &SidebarItem::tapped);
    m_background.setDuration(200);
    // Each animation step stores the value and schedules a repaint; paintEvent does the drawing.
    connect(&m_background, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_backgroundOpacity = value.toReal();
        update();
    });
}

void SidebarItem::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // Stopping first lets a quick reversal start from the opacity shown mid-fade.
    m_background.stop();
    if (!isVisible()) { // nothing to animate before the row is shown
        m_backgroundOpacity = selected ? kSelectedBackground : 0.0;
        update();
        return;
    }
    m_background.setStartValue(m_backgroundOpacity);
    m_background.setEndValue(selected ? kSelectedBackground : 0.0);
    m_background.start();
    update();
}

QFont SidebarItem::labelFont() const
{
    return AppFonts::uiFont(14, m_selected ? QFont::DemiBold : QFont::Medium);
}

QSize SidebarItem::sizeHint() const
{
    // A label 60 pixels wide gives 12+22+12+60+12 = 118 by 44.
    const int text = QFontMetrics(labelFont()).horizontalAdvance(m_label);
    return {2 * kPadding + kIconSize + kGap + text, kHeight};
}

QSize SidebarItem::minimumSizeHint() const
{
    // Room for the icon and its padding only; at that width paintEvent leaves out the label.
    return {2 * kPadding + kIconSize, kHeight};
}

void SidebarItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_backgroundOpacity > 0) {
        QPainterPath row;
        row.addRoundedRect(QRectF(rect()), AppTheme::kCardRadius, AppTheme::kCardRadius);
        painter.fillPath(row, AppTheme::color(AppTheme::Color::Text, qRound(255 * m_backgroundOpacity)));
    }

    const QColor ink = m_selected ? AppTheme::color(AppTheme::Color::Text)
                                   : AppTheme::color(AppTheme::Color::Text, qRound(255 * kDimmedOpacity));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Right to left, the icon sits inside the right padding and the text area starts at the left
    // padding.
    const int iconX = rtl ? width() - kPadding - kIconSize : kPadding;
    painter.drawPixmap(iconX, (height() - kIconSize) / 2, tintedIcon(m_iconAsset, ink, devicePixelRatioF()));

    const int textWidth = width() - 2 * kPadding - kIconSize - kGap;
    // At a width of 46 or less there is no room for text, so only the icon is drawn.
    if (textWidth <= 0)
        return;
    const QRect textRect(rtl ? kPadding : kPadding + kIconSize + kGap, 0, textWidth, height());
    painter.setFont(labelFont());
    painter.setPen(ink);
    const QString shown = painter.fontMetrics().elidedText(m_label, Qt::ElideRight, textWidth);
    painter.setLayoutDirection(layoutDirection());
    // AlignAbsolute keeps AlignRight meaning the right side even when the painter's direction is
    // right to left.
    painter.drawText(textRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute
                                   | Qt::TextSingleLine,
                     shown);
}

} // namespace quillet
