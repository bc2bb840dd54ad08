// Number and date texts: parsing, writing and reading back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/date_time.h"
#include "core/errors.h"
#include "core/format.h"

using namespace lorvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FormatSettings fs = FormatSettings::Invariant();
  const std::string text(reinterpret_cast<const char*>(data), size);
  double v = 0;
  (void)TryStrToFloat(text, v, fs);
  if (size >= sizeof(double)) {
    double d;
    // Copied because data need not be aligned for a double. Any bit pattern can arrive, including
    // NaN and infinities, hence the isfinite test before reading back.
    std::memcpy(&d, data, sizeof d);
    const std::string written = FloatToStr(d, fs);
    double back = 0;
    if (std::isfinite(d)) {
      if (!TryStrToFloat(written, back, fs)) std::abort();
      // The error is relative: for 2, reading back 2.00000000000001 passes (5e-15) and
      // 2.0000000000001 aborts (5e-14). Zero cannot be a divisor, and magnitudes up to 1e-300 are
      // exempt.
      if (d != 0 && std::fabs(back / d - 1) > 1e-14 && std::fabs(d) > 1e-300) std::abort();
    }
    for (FloatFormat f : {FloatFormat::General, FloatFormat::Exponent, FloatFormat::Fixed, FloatFormat::Number})
      (void)FloatToStrF(d, f, 15, 2, fs);
    (void)DecodeDateTime(d);
    (void)DayOfWeek(d);
    (void)DateTimeToLong(d);
    // The bytes after the double serve as the format pattern, empty when size is exactly eight.
    try {
      (void)FormatDateTime(text.substr(sizeof d), d, fs);
      (void)RoundHalfEven(d);
    } catch (const std::exception&) {
      // rejected input is an expected outcome here
    }
  }
  return 0;
}
