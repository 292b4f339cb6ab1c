/*
 * Loads libmpv with dlopen on first use and resolves each function the player needs into one
 * MpvLibrary table. The load runs once per process through a function-local static. instance()
 * hands out the table only when every symbol resolved, and loadError() keeps dlerror's text or the
 * name of the first missing function.
 */
#include "core/services/video/mpv_library.h"

#include <dlfcn.h>

#include <mutex>

namespace quillet {

namespace {

struct Loaded
{
    MpvLibrary library;
    bool ok = false;
    QString error;
};

// On a missing symbol, the error names the library file and the function, as in "libmpv.so.2 lacks
// mpv_create".
template<class Function>
bool resolve(void *handle, const char *name, Function &target, QString &error)
{
    target = reinterpret_cast<Function>(dlsym(handle, name));
    if (!target)
        error = QStringLiteral("%1 lacks %2").arg(MpvLibrary::libraryName(), QLatin1String(name));
    return target != nullptr;
}

Loaded load()
{
    Loaded loaded;
    // RTLD_NOW binds the library's symbols at load, so an unusable library fails here rather than
    // at a later call; RTLD_LOCAL keeps its symbols out of the global namespace.
    void *handle = dlopen(MpvLibrary::libraryName().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        loaded.error = QString::fromLocal8Bit(dlerror());
        return loaded;
    }
    MpvLibrary &l = loaded.library;
    QString &e = loaded.error;
    // The && chain stops at the first missing function, so the error names only that one and ok
    // stays false.
    loaded.ok = resolve(handle, "mpv_client_api_version", l.client_api_version, e)
                && resolve(handle, "mpv_error_string", l.error_string, e) && resolve(handle, "mpv_free", l.free, e)
                && resolve(handle, "mpv_create", l.create, e) && resolve(handle, "mpv_initialize", l.initialize, e)
                && resolve(handle, "mpv_terminate_destroy", l.terminate_destroy, e)
                && resolve(handle, "mpv_set_option_string", l.set_option_string, e)
                && resolve(handle, "mpv_set_property", l.set_property, e)
                && resolve(handle, "mpv_set_property_string", l.set_property_string, e)
                && resolve(handle, "mpv_get_property", l.get_property, e)
                && resolve(handle, "mpv_get_property_async", l.get_property_async, e)
                && resolve(handle, "mpv_observe_property", l.observe_property, e)
                && resolve(handle, "mpv_command", l.command, e) && resolve(handle, "mpv_wait_event", l.wait_event, e)
                && resolve(handle, "mpv_set_wakeup_callback", l.set_wakeup_callback, e)
                && resolve(handle, "mpv_render_context_create", l.render_context_create, e)
                && resolve(handle, "mpv_render_context_set_update_callback", l.render_context_set_update_callback, e)
                && resolve(handle, "mpv_render_context_update", l.render_context_update, e)
                && resolve(handle, "mpv_render_context_render", l.render_context_render, e)
                && resolve(handle, "mpv_render_context_free", l.render_context_free, e);
    // The library stays loaded for the life of the process: players may outlive any owner.
    return loaded;
}

const Loaded &loadedLibrary()
{
    // C++ initializes a function-local static once, even with concurrent callers, so every call
    // shares the same load and its error.
    static const Loaded loaded = load();
    return loaded;
}

} // namespace

const MpvLibrary *MpvLibrary::instance()
{
    return loadedLibrary().ok ? &loadedLibrary().library : nullptr;
}

QString MpvLibrary::libraryName()
{
    // An empty or unset variable keeps the default name.
    const QString overridden = qEnvironmentVariable("QUILLET_LIBMPV_NAME");
    return overridden.isEmpty() ? QStringLiteral("libmpv.so.2") : overridden;
}

QString MpvLibrary::loadError()
{
    return loadedLibrary().error;
}

} // namespace quillet
