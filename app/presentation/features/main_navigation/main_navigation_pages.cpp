/*
 * Builds the standard page set. Each maker creates a fresh widget on every call and hands it to
 * the caller.
 */
#include "presentation/features/main_navigation/main_navigation_pages.h"

#include "presentation/features/home/home_page.h"
#include "presentation/features/profile/profile_app_version_label.h"
#include "presentation/features/profile/profile_page.h"

namespace quillet {

// One line per page.
MainNavigationPages MainNavigationPages::standard(const QString &languageCode)
{
    MainNavigationPages pages;
    pages.makeProjectsPage = []() -> QWidget * { return new HomePage; };
    // The language code is captured by value, so the makers keep working after the caller's string
    // is gone.
    pages.makeSettingsPage = [languageCode]() -> QWidget * { return new ProfilePage(languageCode); };
    pages.makeSettingsFooter = [languageCode]() -> std::unique_ptr<QWidget> {
        return std::make_unique<ProfileAppVersionLabel>(languageCode);
    };
    return pages;
}

} // namespace quillet
