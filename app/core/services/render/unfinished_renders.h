#pragma once

#include <QFuture>
#include <QString>

namespace quillet {

// A render marks its session folder while it runs, so that what a render leaves when it cannot
// end is known for what it is: its frames and its output, never finished. The mark is a lock file
// that the running program holds, so a copy of the program started meanwhile never mistakes a
// render still running elsewhere for a leftover.
//
// When the program quits during a render, the application object deletes BulkWorkPool once the
// frame writers have stopped; at that moment every render still marked loses its frames and its
// output. When the program is killed instead, the next start removes them.
namespace UnfinishedRenders {

inline constexpr char kMarkName[] = "render.lock";

// Marks the session as holding a render that has not ended. False when the mark cannot be made;
// the render then runs unmarked. Called on the event loop's thread, as end() is.
bool begin(const QString &session);

// The render has ended, whatever its outcome, and cleaned up after itself: the mark goes and
// the folder keeps what the render left there.
void end(const QString &session);

// Removes the frames and the output of every session in documents whose mark no running program
// holds, then the mark, then the folder when nothing else is left in it. Only the program's own
// names are touched, and no link is followed. Blocks: for a worker thread.
void removeLeftovers(const QString &documents);

// removeLeftovers on BulkWorkPool, which the application object waits for at exit.
QFuture<void> startRemovingLeftovers(const QString &documents);

} // namespace UnfinishedRenders
} // namespace quillet
