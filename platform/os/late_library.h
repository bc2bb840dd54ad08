// Libraries a program needs only for a rare feature (logon checks, locale collation), loaded at
// the first call that needs them instead of at every start: a start that never calls them
// neither maps them nor resolves their symbols.
#pragma once

#include <string>

namespace lorvik::os {

// The function `symbol` of the shared library `soname`, the library loaded on the first request
// and kept for the process; nullptr when the library or the symbol is missing. Thread-safe.
void* LateSymbol(const char* soname, const char* symbol);

// LateSymbol as a typed function pointer: LateFunction<decltype(&pam_start)>("libpam.so.0", "pam_start").
template <class Fn>
Fn LateFunction(const char* soname, const char* symbol) {
  return reinterpret_cast<Fn>(LateSymbol(soname, symbol));
}

// The function `symbol` in a library the caller loaded (`handle` from dlopen); nullptr when the
// symbol is missing or the handle is null, RTLD_DEFAULT or RTLD_NEXT: those would search the
// process's own symbols, never the library's.
void* LibrarySymbol(void* handle, const char* symbol);

// Why the last LateSymbol of `soname` failed (the loader's text), empty when none did.
std::string LateLibraryError(const char* soname);

}  // namespace lorvik::os
