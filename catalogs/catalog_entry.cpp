// The catalog entry record's helpers and the four stores of a source.
#include "catalogs/catalog_entry.h"

#include <bit>

#include "catalogs/catalog_numbers.h"
#include "catalogs/catalog_store.h"
#include "platform/os/codepage.h"

namespace lorvik {

double CatalogMissingValue() { return std::bit_cast<double>(kCatalogMissingBits); }

bool IsCatalogMissing(double value) { return std::isnan(value); }

eg_file_rec_t ZeroEntry(int32_t Key1, int32_t Subkey1, int32_t Key2) {
  eg_file_rec_t rec;
  std::memset(&rec, 0, sizeof rec);
  rec.Key1 = Key1;
  rec.Subkey1 = Subkey1;
  rec.Key2 = Key2;
  return rec;
}

void SetEntryText(char16_t* field, size_t width, const std::string& utf8) {
  // Plain ASCII widens as it stands; catalog rows are mostly that.
  size_t n = 0;
  while (n < utf8.size() && n < width && static_cast<unsigned char>(utf8[n]) < 0x80) {
    field[n] = static_cast<char16_t>(utf8[n]);
    ++n;
  }
  if (n == utf8.size() || n == width) {
    std::memset(field + n, 0, (width - n) * sizeof(char16_t));
    return;
  }
  const std::u16string w = os::Utf8ToUtf16(utf8);
  const size_t m = w.size() < width ? w.size() : width;
  std::memcpy(field, w.data(), m * sizeof(char16_t));
  std::memset(field + m, 0, (width - m) * sizeof(char16_t));
}

std::u16string_view EntryText16(const char16_t* field, size_t width) {
  size_t n = 0;
  while (n < width && field[n] != u'\0') ++n;
  return {field, n};
}

std::string EntryText(const char16_t* field, size_t width) {
  return os::Utf16ToUtf8(EntryText16(field, width));
}

katalog_data_rec_t::katalog_data_rec_t() = default;
katalog_data_rec_t::~katalog_data_rec_t() = default;
katalog_data_rec_t::katalog_data_rec_t(katalog_data_rec_t&&) noexcept = default;
katalog_data_rec_t& katalog_data_rec_t::operator=(katalog_data_rec_t&&) noexcept = default;

katalog_file_t* katalog_data_rec_t::Store(TCatalogType type) const {
  switch (type) {
    case ctGeneral: return P_Katalog.get();
    case ctPParam: return P_PParam_Kat.get();
    case ctEreignis: return P_ereignis_kat.get();
    case ctOrdKlass: return P_ordklass_kat.get();
  }
  return nullptr;
}

TCatalogType CatalogTypeOfKey(int32_t Key1) {
  switch (Key1) {
    case kCatEvents: return ctEreignis;
    case kCatOrderClasses: return ctOrdKlass;
    case kCatProcessParams:
    case kCatProcessParamValues:
    case kCatProcessParamValuesAlias: return ctPParam;
    default: return ctGeneral;
  }
}

int OpenKatalogData(katalog_data_rec_t& data, const std::string& folder) {
  std::unique_ptr<katalog_file_t>* stores[] = {&data.P_Katalog, &data.P_ereignis_kat, &data.P_PParam_Kat,
                                               &data.P_ordklass_kat};
  for (auto* s : stores) {
    auto store = std::make_unique<katalog_file_t>();
    const int rc = store->OpenTemporary(folder);
    if (rc != 0) {
      for (auto* t : stores) t->reset();
      return rc;
    }
    *s = std::move(store);
  }
  return 0;
}

}  // namespace lorvik
