// Progress display and message pumping for long operations. The work code only talks to these
// small interfaces; the program's window implements them, tests can record them, and unattended
// runs may pass none (every pointer that takes one may be null).
#pragma once

#include <functional>
#include <string>

namespace lorvik {

class ProgressBar {
 public:
  virtual ~ProgressBar() = default;
  virtual void SetRange(int minimum, int maximum) = 0;
  virtual void SetPosition(int position) = 0;
  virtual int Position() const = 0;
  void StepIt() { SetPosition(Position() + 1); }
};

class ProgressLabel {
 public:
  virtual ~ProgressLabel() = default;
  virtual void SetCaption(const std::string& text) = 0;
  // Repaints at once (a long step follows).
  virtual void Repaint() {}
};

// Lets the user interface handle its waiting events in the middle of a long loop. Without an
// installed pump this does nothing. Main thread only.
void ProcessPendingEvents();
std::function<void()> SetEventPump(std::function<void()> pump);

}  // namespace lorvik
