#pragma once

#include <QFuture>
#include <QString>

namespace quillet {

// Folders of many files (frame sequences) removed off the event loop, on BulkWorkPool; errors
// are ignored. The application object deletes the pool at exit, which waits for every job of
// it, so a removal once started is done before the program ends.
namespace FolderRemoval {

// Starts removing the folder and all it holds; it is no longer owed.
QFuture<void> start(const QString &folder);

// The folder of work still going on (a render whose screen is gone), to be removed by start()
// once that work has ended. When the program ends first, the folder is removed at exit, after
// the pool's last job.
void owe(const QString &folder);

} // namespace FolderRemoval
} // namespace quillet
