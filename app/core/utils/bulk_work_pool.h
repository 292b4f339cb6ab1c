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
} // namespace quillet
