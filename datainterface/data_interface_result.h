// The answer object of the data interface: an error code and a message, sent as JSON text in
// the marshalled object format.
#pragma once

#include <cstdint>
#include <string>

#include "json/type_info.h"

namespace lorvik {

class TDataInterfaceResult : public TObject {
 public:
  int32_t errorCode = 0;  // 0 for success
  std::string errorMsg;

  // The compact JSON text of a result with these values, e.g. for (0, "Success"):
  // {"type":"TDataInterfaceResult","id":1,"fields":{"errorCode":0,"errorMsg":"Success"}}
  static std::string AsString(int32_t errorCode, const std::string& errorMsg);
  LORVIK_CLASS_INFO()
};

}  // namespace lorvik
