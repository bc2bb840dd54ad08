// Change notification of bound controls.
#include "datamodel/bind_control.h"

#include <algorithm>

namespace lorvik {

int TBindControl::AddChangeListener(std::function<void()> listener) {
  listeners_.push_back({nextId_, std::move(listener)});
  return nextId_++;
}

void TBindControl::RemoveChangeListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void TBindControl::NotifyChanged() {
  // A listener may clear bindings (and so listeners) while it runs.
  const std::vector<Listener> current = listeners_;
  for (const Listener& l : current) {
    const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                        [&](const Listener& x) { return x.id == l.id; });
    if (stillThere) l.fn();
  }
}

}  // namespace lorvik
