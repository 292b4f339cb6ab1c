#pragma once

// Where a benchmark's windows are shown: on an X server through the xcb platform, as a user's are.
#include <QByteArray>
#include <QGuiApplication>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace quillet::bench {

// First thing in main, before the application object. QT_QPA_PLATFORM=offscreen (or any platform
// but xcb) is taken as asked. Otherwise the windows go to the X server of DISPLAY, or, without one,
// to a virtual X server of its own (1920x1080x24); and the program runs in a D-Bus session of its
// own when it has none, as a desktop always has one: without a session bus, GLib starts a bus
// launcher from the window's thread for every credential read under X, which no user pays. Either
// is done by running the program again under them; returns only in the process that measures.
inline void showWindowsOnXServer(char **argv)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "xcb")
        return;
    qputenv("QT_QPA_PLATFORM", "xcb");
    const bool needsBus = qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
    const bool needsDisplay = qEnvironmentVariableIsEmpty("DISPLAY");
    if (!needsBus && !needsDisplay)
        return;

    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::perror("readlink /proc/self/exe");
        _exit(127);
    }
    self[length] = '\0';
    // A first display number of this process's own keeps benchmarks started at once apart.
    const std::string firstDisplay = std::to_string(100 + getpid() % 800);
    std::vector<const char *> command;
    if (needsBus)
        command.insert(command.end(), {"dbus-run-session", "--"});
    if (needsDisplay)
        command.insert(command.end(), {"xvfb-run", "-a", "-n", firstDisplay.c_str(), "-s", "-screen 0 1920x1080x24"});
    command.push_back(self);
    for (char **argument = argv + 1; *argument; ++argument)
        command.push_back(*argument);
    command.push_back(nullptr);
    execvp(command.front(), const_cast<char *const *>(command.data()));
    std::fprintf(stderr, "%s could not start (install it, or set QT_QPA_PLATFORM=offscreen): %m\n", command.front());
    _exit(127);
}

// After the application object: which platform the figures below were measured on.
inline void printPlatform()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        std::printf("Measured on the xcb platform, X server %s.\n", qgetenv("DISPLAY").constData());
    else
        std::printf("Measured on the %s platform, with no X server.\n", qPrintable(QGuiApplication::platformName()));
    std::fflush(stdout);
}

} // namespace quillet::bench
