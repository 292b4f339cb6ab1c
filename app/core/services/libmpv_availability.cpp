/*
 * Opens the library named by libraryName with dlopen, keeping the handle and any loader message in
 * one function-local record shared by all the static methods, so a successful load happens once
 * per process.
 */
#include "core/services/libmpv_availability.h"

#include <dlfcn.h>

namespace quillet {
namespace {

struct LoadedLibrary
{
    void *handle = nullptr;
    QString error;
};

LoadedLibrary &library()
{
    static LoadedLibrary loaded;
    return loaded;
}

} // namespace

QString LibmpvAvailability::libraryName()
{
    const QString overridden = qEnvironmentVariable("QUILLET_LIBMPV_NAME");
    return overridden.isEmpty() ? QStringLiteral("libmpv.so.2") : overridden;
}

bool LibmpvAvailability::ensureLoaded()
{
    LoadedLibrary &loaded = library();
    if (loaded.handle)
        return true;
    // RTLD_NOW resolves every symbol at load, so a library lacking functions fails here rather
    // than at a later call. RTLD_LOCAL keeps its symbols out of the global namespace.
    loaded.handle = dlopen(libraryName().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    // A failure is not final: the next call tries again, and a new failure overwrites the stored
    // message.
    if (!loaded.handle) {
        const char *reason = dlerror();
        loaded.error = reason ? QString::fromLocal8Bit(reason) : QStringLiteral("unknown loader error");
    }
    return loaded.handle != nullptr;
}

void *LibmpvAvailability::handle()
{
    return library().handle;
}

QString LibmpvAvailability::errorString()
{
    return library().error;
}

} // namespace quillet
