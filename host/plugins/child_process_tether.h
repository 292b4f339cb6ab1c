#pragma once

class QProcess;

namespace quillet::host {

// Makes the child that process starts end with the thread that starts it, however that thread
// ends (SIGKILL of the whole program included): an orphaned FFmpeg would go on encoding for a
// program that is gone. The kernel watches the starting thread, not the process, so the thread
// must outlive the child. Linux only; elsewhere nothing changes. Call before start().
void tetherChildToStartingThread(QProcess &process);

} // namespace quillet::host
