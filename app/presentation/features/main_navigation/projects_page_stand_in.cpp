/*
 * Builds a PlaceholderPage for the kAiPortrait route, titled Projects, with an empty third
 * argument.
 */
#include "presentation/features/main_navigation/projects_page_stand_in.h"

#include "presentation/app/app_routes.h"

namespace quillet {

ProjectsPageStandIn::ProjectsPageStandIn(QWidget *parent)
    : PlaceholderPage(routes::kAiPortrait, QStringLiteral("Projects"), {}, parent)
{
}

} // namespace quillet
