// The interface through which a holder asks the configuration database whether it is online
// and for its connection strings, without knowing the class behind it.
#pragma once

#include <string>

namespace lorvik {

// Implemented by TDBLORVIKConfig; the holder does not own the object through it.
class IConfigDBAccess {
 public:
  // True when the local (G: global) connection exists and is connected.
  [[nodiscard]] virtual bool CheckON() const = 0;
  [[nodiscard]] virtual bool GCheckON() const = 0;
  [[nodiscard]] virtual const std::string& GetConnectionString() const = 0;
  [[nodiscard]] virtual const std::string& GetGConnectionString() const = 0;
  // True when there is no such connection or it is marked offline.
  [[nodiscard]] virtual bool CheckDBOffline() const = 0;
  [[nodiscard]] virtual bool GCheckDBOffline() const = 0;

 protected:
  ~IConfigDBAccess() = default;
};

}  // namespace lorvik
