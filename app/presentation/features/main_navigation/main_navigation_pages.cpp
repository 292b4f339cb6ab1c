#include "presentation/features/main_navigation/main_navigation_pages.h"

#include "presentation/app/app_routes.h"
#include "presentation/app/placeholder_page.h"
#include "presentation/features/home/home_page.h"

#include <QCoreApplication>
#include <QLabel>

namespace quillet {

// One line per page; a stand-in gives way to the real page by changing its line.
MainNavigationPages MainNavigationPages::standard()
{
    MainNavigationPages pages;
    pages.makeProjectsPage = []() -> QWidget * { return new HomePage; };
    pages.makeSettingsPage = []() -> QWidget * {
        return new PlaceholderPage(routes::kAiPortrait, QStringLiteral("Settings"));
    };
    pages.makeSettingsFooter = []() -> QWidget * {
        auto *label = new QLabel(QCoreApplication::applicationVersion());
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    return pages;
}

} // namespace quillet
