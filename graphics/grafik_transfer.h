// Detailed information about a drawn graphic for a receiver outside it, as JSON: the
// identifiers of the graphic's hint entries in drawing order. A drawing context holds one while
// TransferGrafikInfo is set. Derived transfer classes add fields; the JSON conversion takes them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "json/json_marshal.h"
#include "json/json_unmarshal.h"

namespace lorvik {

// The GUID record as the marshaller writes it: D1, D2, D3 and the 8 bytes of D4.
struct TGuidRec {
  uint32_t D1 = 0;
  uint16_t D2 = 0, D3 = 0;
  std::array<uint8_t, 8> D4{};
  bool operator==(const TGuidRec&) const = default;
  static const TTypeInfo* StaticTypeInfo();
};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::string GuidRecToString(const TGuidRec& g);
// A 36-character text is put in braces first; a 38-character text is parsed; anything else,
// or a text that does not parse, gives the empty GUID.
TGuidRec StringToGuidRec(const std::string& text);

class TGrafikTransferBasis : public TObject {
 public:
  TGrafikTransferBasis() = default;
  ~TGrafikTransferBasis() override { HintArray.clear(); }
  LORVIK_CLASS_INFO()

  std::vector<TGuidRec> HintArray;  // identifiers of the hint entries, in drawing order

  // The object as the JSON marshaller writes it (short type names).
  std::string JSONString() const;
};

// The converter pair for a GUID-array field (std::vector<TGuidRec>): to GUID texts and back.
// Not registered by anything here; callers that want GUID texts register them for their field.
const TStringsConverter& GuidArrayConverter();
const TStringsReverter& GuidArrayReverter();

}  // namespace lorvik
