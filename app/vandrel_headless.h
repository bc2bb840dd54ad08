// The unattended run without a display: the form's logic over a view that has no widgets, so a
// run that nobody can watch starts no window system, fonts or painting.
#pragma once

#include <string>
#include <vector>

namespace lorvik {

// True when the environment of this process gives no display to show a window on: no X or
// Wayland display and no platform chosen, or an invisible one ("offscreen", "minimal").
// `argv` naming a platform of its own ("-platform") leaves the choice to the window system.
bool VandrelRunsHeadless(const std::vector<std::string>& argv);

// Why no window can be shown although the environment names a display: empty when the display
// the window system would open accepts this process, else the reason, naming the display. The
// platform chosen by "-platform <name>" or QT_QPA_PLATFORM decides which: "xcb" the X display of
// DISPLAY (it must accept this process as a client, with its cookie if it asks for one),
// "wayland" the socket of WAYLAND_DISPLAY ("wayland-0" when unset), none either of them (a Wayland
// socket counts only where the toolkit has its plugin for Wayland). The name is read in any case
// ("XCB"), as the toolkit reads it. Any other
// platform is the window system's to settle (the window program ends a failed start with -12).
// A stale DISPLAY so leads to the run without a window rather than to a window system that aborts.
std::string UnreachableDisplay(const std::vector<std::string>& argv);

// The code of a run whose window program cannot be started.
inline constexpr int kVandrelWindowMissing = -12;

// The window program beside this program ("vandrel-window"), which runs the form in a window.
std::string VandrelWindowProgram();

// Runs the form as the window would (create, show, the named button) and returns the exit code
// the window's event loop would return.
int RunVandrelHeadless(std::vector<std::string> argv);

}  // namespace lorvik
