#pragma once

namespace quillet {

// What the main navigation asks of its projects page. The projects page (a QWidget) also
// derives from this; the main navigation finds it with dynamic_cast.
class ProjectsPageInterface
{
public:
    virtual ~ProjectsPageInterface() = default;

    // Both start their work and return at once; they do nothing once the page is gone.
    // Reloads the project list (and the profile, when not yet loaded).
    virtual void refreshProjects() = 0;
    // Fetches the user's profile again, even when one is loaded.
    virtual void refreshProfile() = 0;
};

} // namespace quillet
