// Brings a modal window back to the front when another window of the application has come to
// lie above it, so that a modal dialog cannot hide behind the window it blocks.
#pragma once

#include <vector>

class QWidget;

namespace lorvik {

// One top-level window of the application as the fix sees it.
struct TTopWindowInfo {
  const void* handle = nullptr;
  bool enabled = false;
  bool visible = false;
  bool mdiSubWindow = false;
};

struct TModalFixDecision {
  const void* candidate = nullptr;  // the window to bring to the front, or nullptr
  bool bringToFront = false;
};

// The decision over window descriptions: `windows` in enumeration order, `frontToBack` the
// windows known to lie in front, frontmost first (a candidate missing from it lies behind all of
// them). The candidate is the one enabled, visible, non-MDI window (with only_this: AppWnd when
// it is such a window); it is brought to the front when a visible window of the application lies
// above it.
TModalFixDecision DecideModalFix(const void* AppWnd, bool only_this,
                                 const std::vector<TTopWindowInfo>& windows,
                                 const std::vector<const void*>& frontToBack);

class TModalFix {
 public:
  // True when nothing had to be done or the window was raised and activated; false when the
  // window has no native window to raise. Call on the GUI thread.
  static bool FixModalWindow(QWidget* AppWnd, bool only_this);
};

}  // namespace lorvik
