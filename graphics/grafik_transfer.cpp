#include "graphics/grafik_transfer.h"

#include "platform/os/guid.h"

namespace lorvik {

const TTypeInfo* TGuidRec::StaticTypeInfo() {
  return MakeRecordType<TGuidRec>("System", "TGUID", [] {
    return std::vector<TFieldInfo>{Field<&TGuidRec::D1>("D1"), Field<&TGuidRec::D2>("D2"),
                                   Field<&TGuidRec::D3>("D3"), Field<&TGuidRec::D4>("D4")};
  });
}

const TTypeInfo* TGrafikTransferBasis::StaticClassInfo() {
  return MakeClassType<TGrafikTransferBasis, TObject>(
      "GrafikTransfer", "TGrafikTransferBasis",
      [] { return std::vector<TFieldInfo>{Field<&TGrafikTransferBasis::HintArray>("HintArray")}; });
}

// Registered at program start, so that a reader finds it by name before any was written.
namespace {
[[maybe_unused]] const TTypeInfo* const kGrafikTransferRegistered = TGrafikTransferBasis::StaticClassInfo();
}  // namespace

namespace {

// The record's fields as the 16 bytes of the GUID layout (D1..D3 little-endian).
os::Guid ToBytes(const TGuidRec& g) {
  os::Guid b{};
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(g.D1 >> (8 * i));
  for (int i = 0; i < 2; ++i) b[4 + i] = static_cast<uint8_t>(g.D2 >> (8 * i));
  for (int i = 0; i < 2; ++i) b[6 + i] = static_cast<uint8_t>(g.D3 >> (8 * i));
  for (int i = 0; i < 8; ++i) b[8 + i] = g.D4[i];
  return b;
}

TGuidRec FromBytes(const os::Guid& b) {
  TGuidRec g;
  for (int i = 3; i >= 0; --i) g.D1 = (g.D1 << 8) | b[i];
  g.D2 = static_cast<uint16_t>(b[4] | (b[5] << 8));
  g.D3 = static_cast<uint16_t>(b[6] | (b[7] << 8));
  for (int i = 0; i < 8; ++i) g.D4[i] = b[8 + i];
  return g;
}

}  // namespace

std::string GuidRecToString(const TGuidRec& g) { return os::GuidToString(ToBytes(g)); }

TGuidRec StringToGuidRec(const std::string& text) {
  os::Guid b{};
  if (!os::TryStringToGuid(text.size() == 36 ? "{" + text + "}" : text, b)) return {};
  return FromBytes(b);
}

std::string TGrafikTransferBasis::JSONString() const {
  TJSONMarshal marshal(std::make_unique<TJSONConverter>());
  marshal.CreateTypeUnitDict();
  return marshal.Marshal(this)->ToString();
}

namespace {

std::vector<TGuidRec>* GuidField(TObject* Data, const std::string& Field) {
  if (!Data) return nullptr;
  const TFieldInfo* f = Data->ClassInfo()->FindField(Field);
  if (!f || f->FieldType != TypeOf<std::vector<TGuidRec>>()) return nullptr;
  return static_cast<std::vector<TGuidRec>*>(f->Address(Data));
}

}  // namespace

const TStringsConverter& GuidArrayConverter() {
  static const TStringsConverter converter = [](TObject* Data, const std::string& Field) {
    TListOfStrings out;
    if (auto* arr = GuidField(Data, Field))
      for (const TGuidRec& g : *arr) out.push_back(GuidRecToString(g));
    return out;
  };
  return converter;
}

const TStringsReverter& GuidArrayReverter() {
  static const TStringsReverter reverter = [](TObject* Data, const std::string& Field, const TListOfStrings& Args) {
    auto* arr = GuidField(Data, Field);
    if (!arr) return;
    std::vector<TGuidRec> guids;
    guids.reserve(Args.size());
    for (const std::string& s : Args) guids.push_back(StringToGuidRec(s));
    *arr = std::move(guids);
  };
  return reverter;
}

}  // namespace lorvik
