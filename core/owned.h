// Owned references to objects whose class may be defined in a higher layer.
#pragma once

#include <memory>
#include <utility>

#include "core/exception_log.h"

namespace lorvik {

// Deleter carried with the object: the layer that creates an object also says how to free it,
// so a lower layer can hold and free it with only a forward declaration of its class.
template <class T>
struct HookDeleter {
  void (*fn)(T*) = nullptr;
  void operator()(T* p) const {
    if (fn != nullptr) fn(p);
  }
};

// An owning pointer that may be empty (nil); reset() frees the object through its deleter.
template <class T>
using Owned = std::unique_ptr<T, HookDeleter<T>>;

// Creates a T with new and a deleter that runs its destructor. Needs the complete type.
template <class T, class... Args>
Owned<T> MakeOwned(Args&&... args) {
  return Owned<T>(new T(std::forward<Args>(args)...), HookDeleter<T>{[](T* p) { delete p; }});
}

// 32 for an empty field; frees the object and clears the field: 0, or 1 when freeing raised.
template <class T>
int FreeOwnedObject(Owned<T>& field) {
  if (!field) return 32;
  T* object = field.release();
  try {
    field.get_deleter()(object);
    return 0;
  } catch (...) {
    return CodeForException(1);
  }
}

}  // namespace lorvik
