// Error texts of the operating system in the C locale's words, whatever locale the process runs
// under (a Qt program runs under the user's): one failure gives one log line in every program,
// every language and every character set, and the log stays UTF-8.
#pragma once

#include <string>

namespace lorvik::os {

// The text of the error number `err` ("No such file or directory"); "Unknown error <n>" for a
// number the system does not know.
std::string ErrorText(int err);

// The text of a getaddrinfo result code ("Name or service not known").
std::string AddressErrorText(int code);

}  // namespace lorvik::os
