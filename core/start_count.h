// Counts the starts of a library's services, so that start-up calls nested through the layers
// install once and the matching last shutdown removes what the first start installed.
#pragma once

namespace lorvik {

// Main thread only, like the start-up and shutdown sequence that uses it.
class TStartCount {
 public:
  // True for the start that must install (the first one still open).
  bool Enter() { return count_++ == 0; }
  // True for the shutdown that must remove (the last open start); false without an open start.
  bool Leave() { return count_ > 0 && --count_ == 0; }
  bool Started() const { return count_ > 0; }

 private:
  int count_ = 0;
};

// A start-up step for a scope (a program's main): Start now, Shutdown at the scope's end.
template <void (*Start)(), void (*Shutdown)()>
class TStartScope {
 public:
  TStartScope() { Start(); }
  ~TStartScope() { Shutdown(); }
  TStartScope(const TStartScope&) = delete;
  TStartScope& operator=(const TStartScope&) = delete;
};

}  // namespace lorvik
