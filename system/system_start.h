// The start-up and shutdown sequence of the headless foundation: what every module sets before
// the main window exists, once per process, and taken down in reverse at the end.
#pragma once

#include "core/start_count.h"

namespace lorvik {

// Starts, in this order: the K-field services (ranges, column map), the file layer's hooks
// (K9992's error-log text) and the catalog unit (its request types). Needs no Qt, no display and
// no service; the QC contract and the forecast version (K9982) need no call (constant tables, and
// a static initialiser of the forecast client where a program holds one). Counted: a second start
// installs nothing, and only the matching last shutdown removes. Main thread; not thread-safe.
void StartLorvikSystem();
// The shutdown, in reverse order of the start.
void ShutdownLorvikSystem();

// Starts the system for a scope (a program's main): StartLorvikSystem now, the shutdown at its end.
using TLorvikSystemScope = TStartScope<StartLorvikSystem, ShutdownLorvikSystem>;

}  // namespace lorvik
