#pragma once

#include "presentation/features/main_navigation/main_navigation_pages.h"

#include <QPointer>
#include <QWidget>

class QStackedWidget;

namespace quillet {

class AppLocalizations;
class DesktopSidebar;

// The signed-in user's main screen: a side bar beside the projects page and the settings page.
// Both pages are made once and kept while the screen exists; only the selected one is visible.
// Returning to the projects page refreshes its projects and the profile.
class MainNavigation : public QWidget
{
    Q_OBJECT
public:
    explicit MainNavigation(const AppLocalizations &texts,
                            MainNavigationPages pages = MainNavigationPages::standard(),
                            QWidget *parent = nullptr);

    // 0: projects, 1: settings.
    int currentIndex() const { return m_currentIndex; }
    QWidget *page(int index) const;
    DesktopSidebar *sidebar() const { return m_sidebar; }

private:
    void onTabTapped(int index);
    void showFooter();

    MainNavigationPages m_makers;
    int m_currentIndex = 0;
    QPointer<QWidget> m_homePage;
    QStackedWidget *m_pages;
    DesktopSidebar *m_sidebar;
};

} // namespace quillet
