// The %XX masks and the password scrambling round-trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/masking.h"
#include "core/passwords.h"

// Either mask must be undone by the one unmasking function to the exact input bytes. The raw text
// then goes straight into unmasking and unscrambling, whose results are not checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (lorvik::UnmaskSpecialChars(lorvik::MaskSpecialChars(text)) != text) std::abort();
  if (lorvik::UnmaskSpecialChars(lorvik::MaskSpecialCharsNoEq(text)) != text) std::abort();
  (void)lorvik::UnmaskSpecialChars(text);
  std::string scrambled, back;
  lorvik::UnscramblePassword(text, back);
  (void)lorvik::IsProtectedPassword(text, true);
  return 0;
}
