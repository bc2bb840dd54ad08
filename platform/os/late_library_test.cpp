#include "platform/os/late_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace lorvik::os {
namespace {

TEST(LateLibrary, LoadsAtTheFirstRequestAndTellsWhatIsMissing) {
  // A library's function, loaded once and callable; asked again, the same function.
  using Cosine = double (*)(double);
  const auto cosine = LateFunction<Cosine>("libm.so.6", "cos");
  ASSERT_NE(cosine, nullptr) << LateLibraryError("libm.so.6");
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(LateFunction<Cosine>("libm.so.6", "cos"), cosine);
  EXPECT_EQ(LateLibraryError("libm.so.6"), "");

  // Each failure beside its control: a library that is not there, a function the library lacks.
  const struct {
    const char* soname;
    const char* symbol;
    const char* told;  // a part of the loader's reason
  } missing[] = {
      {"liblorvik_not_installed.so.1", "cos", "liblorvik_not_installed.so.1"},
      {"libm.so.6", "lorvik_no_such_function", "lorvik_no_such_function"},
  };
  for (const auto& m : missing) {
    EXPECT_EQ(LateSymbol(m.soname, m.symbol), nullptr) << m.soname << " " << m.symbol;
    EXPECT_NE(LateLibraryError(m.soname).find(m.told), std::string::npos) << LateLibraryError(m.soname);
  }
  // A failed request leaves the library's other functions usable.
  EXPECT_EQ(LateFunction<Cosine>("libm.so.6", "cos"), cosine);
}

// A look-up in a loaded library finds its function; a null or pseudo handle would search the
// process's own symbols (malloc is there), and finds nothing.
TEST(LateLibrary, LooksUpOnlyInALoadedLibrary) {
  void* libm = ::dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(libm, nullptr);
  EXPECT_NE(LibrarySymbol(libm, "cos"), nullptr);
  EXPECT_EQ(LibrarySymbol(libm, "lorvik_no_such_function"), nullptr);
  ASSERT_NE(::dlsym(RTLD_DEFAULT, "malloc"), nullptr);
  for (void* handle : {static_cast<void*>(nullptr), RTLD_DEFAULT, RTLD_NEXT})
    EXPECT_EQ(LibrarySymbol(handle, "malloc"), nullptr) << handle;
  ::dlclose(libm);
}

}  // namespace
}  // namespace lorvik::os
