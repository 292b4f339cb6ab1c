#pragma once

class QThreadPool;

namespace quillet {

// The thread pool for long or numerous background jobs: painting caption images, writing and
// deleting frame files. They stay off QThreadPool::globalInstance() because Qt's raster engine
// splits the UI thread's large fills and image conversions into jobs on the global pool and waits
// for them: behind a queue of long jobs there, the window stops painting until the queue drains.
namespace BulkWorkPool {

// Created on first use, owned by the application object (which waits for its jobs on exit).
QThreadPool *instance();

} // namespace BulkWorkPool

// The thread pool for reading what a screen is waiting for: a long answer from the service, a
// long stored list, a long request body. A pool of its own, so that such a read never queues
// behind the global pool's jobs (stored lists decoding, pictures, the raster engine's fills).
namespace AnswerWorkPool {

// Created on first use, owned by the application object (which waits for its jobs on exit).
QThreadPool *instance();

} // namespace AnswerWorkPool
} // namespace quillet
