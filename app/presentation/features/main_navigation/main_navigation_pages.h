#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace quillet {

// The pages that the main navigation shows. Each maker returns a new widget that the main
// navigation owns. The projects page must derive from ProjectsPageInterface so that returning
// to it can refresh it.
struct MainNavigationPages
{
    std::function<QWidget *()> makeProjectsPage;
    std::function<QWidget *()> makeSettingsPage;
    // The side bar's footer while the settings page is selected; made anew each time.
    std::function<std::unique_ptr<QWidget>()> makeSettingsFooter;

    // The application's own pages in the given language (main_navigation_pages.cpp).
    static MainNavigationPages standard(const QString &languageCode);
};

} // namespace quillet
