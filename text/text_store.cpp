// Checks shared by every text store.
#include "text/text_store.h"

namespace lorvik {

bool IsPlainTableName(const std::string& name) {
  if (name.empty() || name.size() > 128 || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '$' || c == '#' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace lorvik
