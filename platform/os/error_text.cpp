#include "platform/os/error_text.h"

#include <locale.h>
#include <netdb.h>
#include <string.h>

namespace lorvik::os {
namespace {

// Never freed: threads may ask until the process ends.
locale_t CLocale() {
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

std::string ErrorText(int err) {
  // The table's own text, never translated; the C locale's text otherwise.
  if (const char* text = ::strerrordesc_np(err)) return text;
  const locale_t c = CLocale();
  return c ? ::strerror_l(err, c) : "Unknown error " + std::to_string(err);
}

std::string AddressErrorText(int code) {
  // gai_strerror translates through the calling thread's locale: it is the C one for this call.
  const locale_t c = CLocale();
  const locale_t previous = c ? ::uselocale(c) : static_cast<locale_t>(nullptr);
  std::string text = ::gai_strerror(code);
  if (previous) ::uselocale(previous);
  return text;
}

}  // namespace lorvik::os
