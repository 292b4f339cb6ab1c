#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct mpv_handle;
struct mpv_render_context;

namespace quillet {

struct MpvLibrary;

// What is done with a new player core on the worker that makes it, before the window's thread
// hears of it.
struct MpvStartPlan
{
    QByteArray audioOutput = "auto";
    bool renderContext = false; // the video output's, made before any file as libmpv requires
    struct Observed
    {
        const char *name;
        int format;
    };
    QList<Observed> observed; // reported in this order
    bool paused = false;
    QString load; // the file or address to open; empty: none
};

// A player core made and set going on a worker. Making the core, making its render context and
// asking for the file each take a while: done in one job, the file starts loading at once
// instead of after two turns of a window's thread that is busy drawing its first picture.
struct MpvStarted
{
    const MpvLibrary *library = nullptr;
    mpv_handle *handle = nullptr; // null when no core could be made
    mpv_render_context *renderContext = nullptr;
    QString error; // why a step failed; empty when all went through

    // Slow: runs on a worker.
    static MpvStarted run(const MpvStartPlan &plan);
    // Frees, on a worker, what no player took: the render context before the core.
    void discard();
};

// libmpv makes no core under a numeric locale other than "C". Called on the window's thread
// before a start: setlocale is not safe to call from several threads.
void useMpvNumericLocale();

// Asks a core for a file or an address, from any thread. False when the core refuses it.
bool loadMpvMedia(const MpvLibrary *library, mpv_handle *handle, const QString &fileOrAddress);

// Hands a core to a worker to be destroyed, with its render context when it has one (freed
// first, as libmpv requires): libmpv waits there for its threads to end.
void destroyMpvCore(const MpvLibrary *library, mpv_handle *handle, mpv_render_context *renderContext = nullptr);

} // namespace quillet
