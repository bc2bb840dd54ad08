// The text of a field value.
#include "db/variant_text.h"

namespace lorvik {

std::string VariantToText(const dac::Value& v, const std::string& def) {
  return v.IsNull() ? def : v.AsString();
}

}  // namespace lorvik
