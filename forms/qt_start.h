// The Qt step of the start-up sequence, run by Qt programs after the headless one
// (StartLorvikSystem) once the application object exists; its shutdown runs before the
// headless one's.
#pragma once

#include "core/start_count.h"

namespace lorvik {

// Installs, in this order: the Qt font source of the font table, the binding engine's methods,
// converters and the Qt controls' "Tag" callback, the toolkit's hot-key texts, and the exception
// box and info-mode message as dialogs of the program's dialog seam. Needs a
// QApplication; main thread. Counted like the headless start: nested starts install once.
void StartLorvikQtServices();
// In reverse: the default exception box and info-mode output (standard error), the built-in
// hot-key texts, the converters and methods unregistered (the callback stays), the font source
// emptied.
void ShutdownLorvikQtServices();

// The Qt step for a scope (a Qt program's main, after its application object).
using TLorvikQtScope = TStartScope<StartLorvikQtServices, ShutdownLorvikQtServices>;

}  // namespace lorvik
