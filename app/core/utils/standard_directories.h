#pragma once

#include <QString>

namespace quillet {

// The application's standard directories. "documents" and "application-support" are private
// folders of the application (under its data location), never the user's own Documents
// folder. Tests point all three at a temporary root so that they never touch the home folder.
class StandardDirectories
{
public:
    static QString documents();
    static QString applicationSupport();
    static QString temporary();

    // All three directories under root ("documents", "application-support", "tmp");
    // an empty root restores the real locations.
    static void setRoot(const QString &root);
};

} // namespace quillet
