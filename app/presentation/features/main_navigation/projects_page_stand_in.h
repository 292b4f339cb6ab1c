#pragma once

#include "presentation/app/placeholder_page.h"
#include "presentation/features/main_navigation/projects_page_interface.h"

namespace quillet {

// Holds the projects page's place until that page exists; counts the refreshes it is asked for.
class ProjectsPageStandIn : public PlaceholderPage, public ProjectsPageInterface
{
    Q_OBJECT
public:
    explicit ProjectsPageStandIn(QWidget *parent = nullptr);

    void refreshProjects() override { ++m_projectRefreshes; }
    void refreshProfile() override { ++m_profileRefreshes; }

    int projectRefreshes() const { return m_projectRefreshes; }
    int profileRefreshes() const { return m_profileRefreshes; }

private:
    int m_projectRefreshes = 0;
    int m_profileRefreshes = 0;
};

} // namespace quillet
