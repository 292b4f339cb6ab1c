/*
 * Lays out the side bar as a column holding the title, the two page items and a stretch, beside a
 * one-pixel hairline. Both are styled through the object names that its style sheet selects. A tap
 * emits tabSelected with 0 or 1, the same indices that setSelectedIndex and item() use. The side
 * bar never selects an item by itself on a tap. setFooter later appends a widget below the
 * stretch.
 */
#include "presentation/features/main_navigation/desktop_sidebar.h"

#include "presentation/features/main_navigation/sidebar_item.h"
#include "presentation/shared/language_direction.h"
#include "presentation/theme/app_fonts.h"
#include "presentation/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillet {

DesktopSidebar::DesktopSidebar(const QString &homeLabel, const QString &settingsLabel, bool isRtl, QWidget *parent)
    : QWidget(parent)
    , m_homeItem(new SidebarItem(QStringLiteral("assets/svgs/video.svg"), homeLabel, isRtl))
    , m_settingsItem(new SidebarItem(QStringLiteral("assets/svgs/profile.svg"), settingsLabel, isRtl))
    , m_hairline(new QWidget)
    , m_column(new QVBoxLayout)
{
    setObjectName(QStringLiteral("desktopSidebar"));
    setFixedWidth(kWidth);
    setLayoutDirection(isRtl ? Qt::RightToLeft : Qt::LeftToRight);
    // A plain QWidget paints its style-sheet background only with this attribute; the hairline
    // sets it for the same reason.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#desktopSidebar { background: %1; }"
                                 "#sidebarHairline { background: %2; }")
                      .arg(AppTheme::css(AppTheme::Color::Dialog), AppTheme::css(AppTheme::Color::Text, 20)));

    auto *title = new QLabel(QStringLiteral("Quillet"));
    title->setObjectName(QStringLiteral("sidebarTitle"));
    title->setFont(AppFonts::uiFont(20, QFont::Bold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::Color::Text)));
    // startEdge of the widget's direction puts the name at the left, or at the right when the
    // layout runs right to left.
    title->setAlignment(Qt::AlignVCenter | LanguageDirection::startEdge(layoutDirection()));

    m_homeItem->setObjectName(QStringLiteral("sidebarHomeItem"));
    m_settingsItem->setObjectName(QStringLiteral("sidebarSettingsItem"));
    m_hairline->setObjectName(QStringLiteral("sidebarHairline"));
    m_hairline->setAttribute(Qt::WA_StyledBackground);
    m_hairline->setFixedWidth(1);

    m_column->setContentsMargins(16, 24, 16, 16);
    m_column->setSpacing(4);
    m_column->addWidget(title);
    m_column->addSpacing(20);
    m_column->addWidget(m_homeItem);
    m_column->addWidget(m_settingsItem);
    // The stretch sits before anything that setFooter adds later, which pushes the footer to the
    // bottom of the column.
    m_column->addStretch(1);

    // The hairline after the column: on the right left to right, mirrored on the left.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addLayout(m_column, 1);
    row->addWidget(m_hairline);

    connect(m_homeItem, &SidebarItem::tapped, this, [this] { emit tabSelected(0); });
    connect(m_settingsItem, &SidebarItem::tapped, this, [this] { emit tabSelected(1); });
}

void DesktopSidebar::setSelectedIndex(int index)
{
    // An index other than 0 or 1 leaves both items unselected.
    m_homeItem->setSelected(index == 0);
    m_settingsItem->setSelected(index == 1);
}

void DesktopSidebar::setFooter(std::unique_ptr<QWidget> footer)
{
    delete m_footer.data(); // its own child, placed by an earlier call
    // A null footer just clears it. A widget added to the column becomes a child of the side bar,
    // which then deletes it along with itself or on the next call.
    m_footer = footer.release();
    if (m_footer)
        m_column->addWidget(m_footer);
}

} // namespace quillet
