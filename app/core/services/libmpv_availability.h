#pragma once

#include <QString>

namespace quillet {

// Loads the video engine's library (libmpv) once per process and keeps it loaded. The player
// resolves its functions from handle().
class LibmpvAvailability
{
public:
    // True when the library is loaded; the first call loads it, later calls only report.
    static bool ensureLoaded();
    static void *handle();
    static QString errorString();

    // "libmpv.so.2", unless the development setting QUILLET_LIBMPV_NAME names another file
    // (used to start the program as if the library were missing).
    static QString libraryName();
};

} // namespace quillet
