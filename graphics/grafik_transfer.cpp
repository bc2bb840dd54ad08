#include "graphics/grafik_transfer.h"

#include <cstdio>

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

std::string GuidRecToString(const TGuidRec& g) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.D1, g.D2, g.D3, g.D4[0],
                g.D4[1], g.D4[2], g.D4[3], g.D4[4], g.D4[5], g.D4[6], g.D4[7]);
  return buf;
}

namespace {

bool Hex(const std::string& s, size_t at, size_t n, uint64_t& out) {
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    const char c = s[i];
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else return false;
    out = out * 16 + static_cast<uint64_t>(v);
  }
  return true;
}

}  // namespace

TGuidRec StringToGuidRec(const std::string& text) {
  const std::string s = text.size() == 36 ? "{" + text + "}" : text;
  if (s.size() != 38 || s[0] != '{' || s[37] != '}' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-')
    return {};
  TGuidRec g;
  uint64_t v;
  if (!Hex(s, 1, 8, v)) return {};
  g.D1 = static_cast<uint32_t>(v);
  if (!Hex(s, 10, 4, v)) return {};
  g.D2 = static_cast<uint16_t>(v);
  if (!Hex(s, 15, 4, v)) return {};
  g.D3 = static_cast<uint16_t>(v);
  const size_t pos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!Hex(s, pos[i], 2, v)) return {};
    g.D4[i] = static_cast<uint8_t>(v);
  }
  return g;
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
