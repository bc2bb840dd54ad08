// Shared libcurl helpers of the service clients.
#include "services/curl_support.h"

#include <curl/curl.h>

#include <mutex>
#include <string>

namespace lorvik {

void EnsureCurlGlobal() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t CollectStatusLine(char* data, size_t size, size_t count, void* user) {
  std::string line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    const size_t first = line.find(' ');
    const size_t second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
    *static_cast<std::string*>(user) = second == std::string::npos ? std::string() : line.substr(second + 1);
  }
  return size * count;
}

}  // namespace lorvik
