/*
 * Builds the main screen from a page set: the one given, or the standard set for the
 * localizations' language. Both pages go into a stack beside the side bar. The stack, the side
 * bar's selection and the footer are kept in step with m_currentIndex. Only the side bar's
 * tabSelected signal switches pages.
 */
#include "presentation/features/main_navigation/main_navigation.h"

#include "l10n/app_localizations.h"
#include "presentation/features/main_navigation/desktop_sidebar.h"
#include "presentation/features/main_navigation/projects_page_interface.h"
#include "presentation/shared/language_direction.h"
#include "presentation/theme/app_theme.h"

#include <QHBoxLayout>
#include <QStackedWidget>

namespace quillet {

MainNavigation::MainNavigation(const AppLocalizations &texts, std::optional<MainNavigationPages> pages, QWidget *parent)
    : QWidget(parent)
    , m_makers(pages ? std::move(*pages) : MainNavigationPages::standard(texts.languageCode()))
    , m_pages(new QStackedWidget)
    , m_sidebar(new DesktopSidebar(texts.navigationHome(), texts.navigationSettings(),
                                   LanguageDirection::of(texts.languageCode()) == Qt::RightToLeft))
{
    setObjectName(QStringLiteral("mainNavigation"));
    // With auto-fill on, the palette's window colour paints the backdrop behind both children.
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, AppTheme::color(AppTheme::Color::Backdrop));
    setPalette(black);

    m_homePage = m_makers.makeProjectsPage();
    // The order of addWidget sets the indices, projects 0 and settings 1, which match the side
    // bar's items.
    m_pages->addWidget(m_homePage);
    m_pages->addWidget(m_makers.makeSettingsPage());
    m_pages->setCurrentIndex(m_currentIndex);

    // The side bar at the start edge: left to right on the left, mirrored to the right.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_sidebar);
    row->addWidget(m_pages, 1);

    m_sidebar->setSelectedIndex(m_currentIndex);
    connect(m_sidebar, &DesktopSidebar::tabSelected, this, &MainNavigation::onTabTapped);
}

QWidget *MainNavigation::page(int index) const
{
    return m_pages->widget(index);
}

void MainNavigation::onTabTapped(int index)
{
    // A tap on the page already shown does nothing, so tapping projects again triggers no refresh.
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    m_pages->setCurrentIndex(index);
    m_sidebar->setSelectedIndex(index);
    showFooter();
    // The QPointer is null once the projects page is destroyed, and the cast skips any page that
    // does not derive from ProjectsPageInterface.
    if (index == 0 && m_homePage) {
        if (auto *projects = dynamic_cast<ProjectsPageInterface *>(m_homePage.data())) {
            projects->refreshProjects();
            projects->refreshProfile();
        }
    }
}

void MainNavigation::showFooter()
{
    // Moving to settings builds a new footer; moving back to projects passes null, which deletes
    // it. When there is no footer maker, no footer is shown.
    const bool wanted = m_currentIndex == 1 && m_makers.makeSettingsFooter;
    m_sidebar->setFooter(wanted ? m_makers.makeSettingsFooter() : nullptr);
}

} // namespace quillet
