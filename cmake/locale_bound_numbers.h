// Forced (-include) on every source of the product (libraries, programs, tools; not tests or
// benchmarks) by cmake/Lorvik.cmake: the C and C++ library's number conversions that follow the
// user's locale are marked deprecated, so the
// sanitizer build (warnings are errors) refuses a call through these declarations (a
// using-declaration, an alias, a macro, std::to_string of a double); a declaration of its own
// bound by an asm label escapes, and scripts/check-symbols refuses it in the object. Number texts go through
// platform/os/number_text.h and core/format.h. System headers that use them stay silent. GCC only: the
// attributes are added to declarations the standard headers have made already, which clang
// refuses; the sanitizer build, which judges, is GCC's.
#pragma once

#if defined(__cplusplus) && defined(__GNUC__) && !defined(__clang__)
#include <cstdlib>
#include <string>

#define LORVIK_LOCALE_BOUND \
  [[deprecated("a locale-bound number conversion: use platform/os/number_text.h or core/format.h")]]
// Declarations only, never calls: each repeats the C library's declaration with the attribute, so
// that a call anywhere in product code warns (and fails the sanitizer build).
extern "C" {
LORVIK_LOCALE_BOUND double strtod(const char*, char**) noexcept;
LORVIK_LOCALE_BOUND float strtof(const char*, char**) noexcept;
LORVIK_LOCALE_BOUND long double strtold(const char*, char**) noexcept;
LORVIK_LOCALE_BOUND double atof(const char*) noexcept;
}
namespace std {
_GLIBCXX_BEGIN_NAMESPACE_CXX11
LORVIK_LOCALE_BOUND string to_string(float);
LORVIK_LOCALE_BOUND string to_string(double);
LORVIK_LOCALE_BOUND string to_string(long double);
LORVIK_LOCALE_BOUND wstring to_wstring(float);
LORVIK_LOCALE_BOUND wstring to_wstring(double);
LORVIK_LOCALE_BOUND wstring to_wstring(long double);
LORVIK_LOCALE_BOUND float stof(const string&, size_t*);
LORVIK_LOCALE_BOUND double stod(const string&, size_t*);
LORVIK_LOCALE_BOUND long double stold(const string&, size_t*);
_GLIBCXX_END_NAMESPACE_CXX11
}  // namespace std
#undef LORVIK_LOCALE_BOUND
#endif
