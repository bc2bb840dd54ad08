#include "platform/os/late_library.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace lorvik::os {

namespace {

struct Loaded {
  void* handle = nullptr;
  std::string error;
};

std::mutex& LibraryMutex() {
  static std::mutex m;
  return m;
}

// Every library asked for, by its name; a handle is never closed (its functions stay in use).
std::map<std::string, Loaded>& Libraries() {
  static auto* libraries = new std::map<std::string, Loaded>;
  return *libraries;
}

}  // namespace

void* LateSymbol(const char* soname, const char* symbol) {
  std::lock_guard<std::mutex> lock(LibraryMutex());
  Loaded& lib = Libraries()[soname];
  if (!lib.handle) {
    // RTLD_LOCAL: the library's symbols never interpose on what the program already resolved.
    lib.handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!lib.handle) {
      const char* why = ::dlerror();
      lib.error = why ? why : soname;
      return nullptr;
    }
  }
  ::dlerror();
  void* fn = ::dlsym(lib.handle, symbol);
  if (!fn) {
    const char* why = ::dlerror();
    lib.error = why ? why : symbol;
  }
  return fn;
}

void* LibrarySymbol(void* handle, const char* symbol) {
  if (handle == nullptr || handle == RTLD_DEFAULT || handle == RTLD_NEXT) return nullptr;
  return ::dlsym(handle, symbol);
}

std::string LateLibraryError(const char* soname) {
  std::lock_guard<std::mutex> lock(LibraryMutex());
  const auto it = Libraries().find(soname);
  return it == Libraries().end() ? std::string() : it->second.error;
}

}  // namespace lorvik::os
