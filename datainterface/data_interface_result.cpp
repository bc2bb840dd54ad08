// The data interface's answer object.
#include "datainterface/data_interface_result.h"

#include "json/json_marshal.h"

namespace lorvik {

const TTypeInfo* TDataInterfaceResult::StaticClassInfo() {
  return MakeClassType<TDataInterfaceResult, TObject>("LorvikWebDataInterface", "TDataInterfaceResult", [] {
    return std::vector<TFieldInfo>{Field<&TDataInterfaceResult::errorCode>("errorCode"),
                                   Field<&TDataInterfaceResult::errorMsg>("errorMsg")};
  });
}

// Registered at program start, so that a reader finds it by name before any was written.
namespace {
[[maybe_unused]] const TTypeInfo* const kDataInterfaceResultRegistered = TDataInterfaceResult::StaticClassInfo();
}  // namespace

std::string TDataInterfaceResult::AsString(int32_t errorCode, const std::string& errorMsg) {
  TDataInterfaceResult result;
  result.errorCode = errorCode;
  result.errorMsg = errorMsg;
  TJSONMarshal marshal;
  marshal.CreateTypeUnitDict();
  return marshal.MarshalToString(&result);
}

}  // namespace lorvik
