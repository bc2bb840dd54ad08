// Qt's shared worker threads (image scaling and conversion) leave when the application object
// goes, at exit in a test program: there they would still be ending while the leak checker stops
// every thread, and a thread half gone crashes it. Test programs with an application end them
// after their last test instead.
#pragma once

#include <QThreadPool>
#include <chrono>
#include <cstdio>

#include "core/testing/start_environment.h"
#include "platform/os/testing/thread_count.h"

namespace lorvik {

inline void NoQtWorkerStart() {}

inline void EndQtWorkerThreads() {
  // None once an application object has come and gone (it ended the pool's threads then).
  if (QThreadPool* pool = QThreadPool::globalInstance()) pool->waitForDone();
  if (!os::testing::WaitUntilOnlyThisThread(std::chrono::seconds(10)))
    std::fprintf(stderr, "test program: %d threads still run after the last test\n",
                 os::testing::ThreadsOfThisProcess());
}
LORVIK_START_TESTS_WITH(NoQtWorkerStart, EndQtWorkerThreads);

}  // namespace lorvik
