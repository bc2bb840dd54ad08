// Texts of OLE/COM-style errors for the lost-connection event of a connection.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace lorvik {

// An error that carries an HRESULT-style code and the name of its source (service clients
// raise it). what() is the message.
class EOleException : public std::runtime_error {
 public:
  EOleException(const std::string& message, int32_t error_code, std::string source = {})
      : std::runtime_error(message), ErrorCode(error_code), Source(std::move(source)) {}
  int32_t ErrorCode;
  std::string Source;
};

// "Facility: <name> Code: <n>" for a known facility of the code, else "Facility: XXXX Code: n".
[[nodiscard]] std::string OleFacilityText(int32_t code);
// Message, a blank line, the source (when given), "Error Code: n [XXXXXXXX]" and the facility.
[[nodiscard]] std::string GetOleExceptionText(const EOleException& e);

}  // namespace lorvik
