// What the libcurl clients of the services share.
#pragma once

#include <cstddef>

namespace lorvik {

// libcurl's global set-up, once per process.
void EnsureCurlGlobal();

// A header callback (CURLOPT_HEADERFUNCTION) that keeps the reason phrase of the last status line
// ("HTTP/1.1 503 Service Unavailable" gives "Service Unavailable") in the std::string of `user`.
size_t CollectStatusLine(char* data, size_t size, size_t count, void* user);

}  // namespace lorvik
