// What the libcurl clients of the services share.
#pragma once

#include <cstddef>

namespace lorvik {

// The HTTP status codes the clients test for or answer with.
inline constexpr int kHttpOk = 200;
inline constexpr int kHttpBadRequest = 400;
inline constexpr int kHttpNotFound = 404;
inline constexpr int kHttpServerError = 500;

// libcurl's global set-up, once per process.
void EnsureCurlGlobal();

// A header callback (CURLOPT_HEADERFUNCTION) that keeps the reason phrase of the last status line
// ("HTTP/1.1 503 Service Unavailable" gives "Service Unavailable") in the std::string of `user`.
size_t CollectStatusLine(char* data, size_t size, size_t count, void* user);

}  // namespace lorvik
