#include "host/plugins/child_process_tether.h"

#include <QProcess>

#ifdef Q_OS_LINUX
#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace quillet::host {

void tetherChildToStartingThread(QProcess &process)
{
#ifdef Q_OS_LINUX
    // Taken before the fork: a child that finds another parent lost ours before asking for the
    // signal, which then never comes.
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec, so async-signal-safe calls only.
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
#else
    Q_UNUSED(process);
#endif
}

} // namespace quillet::host
