#pragma once

#include <QString>

#include <mpv/client.h>
#include <mpv/render.h>

namespace quillet {

// libmpv, loaded at run time so that the application can say what is missing instead of
// failing to start. Types come from libmpv's own headers.
struct MpvLibrary
{
    decltype(&::mpv_client_api_version) client_api_version = nullptr;
    decltype(&::mpv_error_string) error_string = nullptr;
    decltype(&::mpv_free) free = nullptr;
    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_terminate_destroy) terminate_destroy = nullptr;
    decltype(&::mpv_set_option_string) set_option_string = nullptr;
    decltype(&::mpv_set_property) set_property = nullptr;
    decltype(&::mpv_set_property_string) set_property_string = nullptr;
    decltype(&::mpv_get_property) get_property = nullptr;
    decltype(&::mpv_get_property_async) get_property_async = nullptr;
    decltype(&::mpv_observe_property) observe_property = nullptr;
    decltype(&::mpv_command) command = nullptr;
    decltype(&::mpv_wait_event) wait_event = nullptr;
    decltype(&::mpv_set_wakeup_callback) set_wakeup_callback = nullptr;
    decltype(&::mpv_render_context_create) render_context_create = nullptr;
    decltype(&::mpv_render_context_set_update_callback) render_context_set_update_callback = nullptr;
    decltype(&::mpv_render_context_update) render_context_update = nullptr;
    decltype(&::mpv_render_context_render) render_context_render = nullptr;
    decltype(&::mpv_render_context_free) render_context_free = nullptr;

    // The loaded library, or nullptr when libmpv cannot be loaded. Loads once per process.
    static const MpvLibrary *instance();
    static bool isAvailable() { return instance() != nullptr; }
    // Why loading failed; empty when the library is available.
    static QString loadError();
    // "libmpv.so.2", unless the development setting QUILLET_LIBMPV_NAME names another file
    // (used to start the program as if the library were missing).
    static QString libraryName();
};

} // namespace quillet
