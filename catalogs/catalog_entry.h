// The catalog entry record: one fixed-size record for every entry of every catalog, the same
// bytes in memory and in a catalog store file, and the record that holds a source's four stores.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/file_encoding.h"
#include "datamodel/catalog_interface.h"

namespace lorvik {

// A real field that was never given: a quiet NaN with this bit pattern.
inline constexpr uint64_t kCatalogMissingBits = 0xFFF8000000000000ull;
double CatalogMissingValue();
bool IsCatalogMissing(double value);

// Common head (offsets 0 to 503), then one of the layouts below by the catalog key in Key1.
// Texts are UTF-16 code units, zero-filled, without a terminator when full.
struct eg_file_rec_t {
  int32_t Key1;      // catalog key 4000..4290
  int32_t Subkey1;   // 0 the catalog's own entries, n sub-catalog n, for 4241 the parameter
  int32_t Key2;      // entry key; 0 a sub-catalog header; -1 on a write: the next free key
  char16_t NrText[40];
  uint16_t State;    // bit 0 no longer valid, bit 1 an event is a process intervention
  uint8_t Default;
  uint8_t Pad1;
  char16_t Comment[200];
  uint16_t ShortCut;
  uint8_t Pad2[6];
  union {
    struct {  // 4030, 4050, 4080, 4100, 4110, 4220, 4250, 4260, 4270, 4280, 4290
      char16_t Text[100];
      int32_t Attr;
    };
    struct {  // 4000, 4010, 4020 firms
      char16_t FName1[80];
      char16_t FName2[80];
      char16_t FAbt[50];
      char16_t FWerk[50];
      char16_t FStrPostf[50];
      char16_t FPLZOrt[50];
      char16_t FLand[50];
    };
    struct {  // 4040 materials
      char16_t WsBezeich[100];
      double WsAlpha;
      double WsUnsAlpha;
    };
    struct {  // 4060 machines
      char16_t MaschBez[100];
      char16_t MBereich[50];
      char16_t MAbt[50];
      char16_t MOpNr[50];
      char16_t MExtRefNr[50];
    };
    struct {  // 4070 gauges
      char16_t Bezeichnung[80];
      char16_t Gruppe[80];
      int32_t LastCalib;  // seconds since 1970; 0 none
      int32_t NextCalib;
      char16_t PMIPAddr[30];
      char16_t PMOrt[50];
      char16_t PMCompModel[50];
      char16_t PMLorvikVers[30];
      char16_t PMSoftware[50];
    };
    struct {  // 4090 inspectors, 4120 employees (the name itself is NrText)
      char16_t Name2[50];
      char16_t Abt[50];
      char16_t Telefon[50];
      char16_t Fax[50];
      char16_t EMail[50];
      char16_t Position[30];
      char16_t Anrede[15];
    };
    struct {  // 4230 order classes
      char16_t OKKurzText[20];
      char16_t OKLangText[200];
      int32_t OKRang;
      uint8_t OKBewert;
      uint8_t OKInvalid;
    };
    struct {  // 4240 process parameters, 4241 their values
      char16_t PPKurzText[20];
      char16_t PPLangText[100];
    };
    struct {  // declared, used by no operation
      char16_t WertText[412];
    };
  };
};

static_assert(std::is_trivially_copyable_v<eg_file_rec_t>);
static_assert(std::is_standard_layout_v<eg_file_rec_t>);
static_assert(sizeof(eg_file_rec_t) == 1328);
static_assert(offsetof(eg_file_rec_t, Key1) == 0 && offsetof(eg_file_rec_t, Subkey1) == 4 &&
              offsetof(eg_file_rec_t, Key2) == 8 && offsetof(eg_file_rec_t, NrText) == 12 &&
              offsetof(eg_file_rec_t, State) == 92 && offsetof(eg_file_rec_t, Default) == 94 &&
              offsetof(eg_file_rec_t, Comment) == 96 && offsetof(eg_file_rec_t, ShortCut) == 496);
static_assert(offsetof(eg_file_rec_t, Text) == 504 && offsetof(eg_file_rec_t, Attr) == 704);
static_assert(offsetof(eg_file_rec_t, FName1) == 504 && offsetof(eg_file_rec_t, FName2) == 664 &&
              offsetof(eg_file_rec_t, FAbt) == 824 && offsetof(eg_file_rec_t, FWerk) == 924 &&
              offsetof(eg_file_rec_t, FStrPostf) == 1024 && offsetof(eg_file_rec_t, FPLZOrt) == 1124 &&
              offsetof(eg_file_rec_t, FLand) == 1224);
static_assert(offsetof(eg_file_rec_t, WsBezeich) == 504 && offsetof(eg_file_rec_t, WsAlpha) == 704 &&
              offsetof(eg_file_rec_t, WsUnsAlpha) == 712);
static_assert(offsetof(eg_file_rec_t, MaschBez) == 504 && offsetof(eg_file_rec_t, MBereich) == 704 &&
              offsetof(eg_file_rec_t, MAbt) == 804 && offsetof(eg_file_rec_t, MOpNr) == 904 &&
              offsetof(eg_file_rec_t, MExtRefNr) == 1004);
static_assert(offsetof(eg_file_rec_t, Bezeichnung) == 504 && offsetof(eg_file_rec_t, Gruppe) == 664 &&
              offsetof(eg_file_rec_t, LastCalib) == 824 && offsetof(eg_file_rec_t, NextCalib) == 828 &&
              offsetof(eg_file_rec_t, PMIPAddr) == 832 && offsetof(eg_file_rec_t, PMOrt) == 892 &&
              offsetof(eg_file_rec_t, PMCompModel) == 992 && offsetof(eg_file_rec_t, PMLorvikVers) == 1092 &&
              offsetof(eg_file_rec_t, PMSoftware) == 1152);
static_assert(offsetof(eg_file_rec_t, Name2) == 504 && offsetof(eg_file_rec_t, Abt) == 604 &&
              offsetof(eg_file_rec_t, Telefon) == 704 && offsetof(eg_file_rec_t, Fax) == 804 &&
              offsetof(eg_file_rec_t, EMail) == 904 && offsetof(eg_file_rec_t, Position) == 1004 &&
              offsetof(eg_file_rec_t, Anrede) == 1064);
static_assert(offsetof(eg_file_rec_t, OKKurzText) == 504 && offsetof(eg_file_rec_t, OKLangText) == 544 &&
              offsetof(eg_file_rec_t, OKRang) == 944 && offsetof(eg_file_rec_t, OKBewert) == 948 &&
              offsetof(eg_file_rec_t, OKInvalid) == 949);
static_assert(offsetof(eg_file_rec_t, PPKurzText) == 504 && offsetof(eg_file_rec_t, PPLangText) == 544);
static_assert(offsetof(eg_file_rec_t, WertText) == 504);

// A record of zero bytes with the given keys.
eg_file_rec_t ZeroEntry(int32_t Key1 = 0, int32_t Subkey1 = 0, int32_t Key2 = 0);

// Text fields of N units: the text cut to N units and zero-filled; read up to the first zero.
template <size_t N>
void SetEntryText(char16_t (&field)[N], std::u16string_view text) {
  const size_t n = text.size() < N ? text.size() : N;
  std::memcpy(field, text.data(), n * sizeof(char16_t));
  std::memset(field + n, 0, (N - n) * sizeof(char16_t));
}
void SetEntryText(char16_t* field, size_t width, const std::string& utf8);
std::u16string_view EntryText16(const char16_t* field, size_t width);
std::string EntryText(const char16_t* field, size_t width);
template <size_t N>
void SetEntryText(char16_t (&field)[N], const std::string& utf8) {
  SetEntryText(field, N, utf8);
}
template <size_t N>
std::string EntryText(const char16_t (&field)[N]) {
  return EntryText(field, N);
}

class katalog_file_t;

// The four stores of a source that keeps its catalogs in files, and the encoding of the catalog
// file last read into them. The kernel record holds this by pointer.
struct katalog_data_rec_t {
  std::unique_ptr<katalog_file_t> P_Katalog;       // every catalog but the three below
  std::unique_ptr<katalog_file_t> P_ereignis_kat;  // 4220 events
  std::unique_ptr<katalog_file_t> P_PParam_Kat;    // 4240 process parameters, 4241 values
  std::unique_ptr<katalog_file_t> P_ordklass_kat;  // 4230 order classes
  TFileEncoding FileEncoding = TFileEncoding::Ansi;

  katalog_data_rec_t();
  ~katalog_data_rec_t();
  katalog_data_rec_t(katalog_data_rec_t&&) noexcept;
  katalog_data_rec_t& operator=(katalog_data_rec_t&&) noexcept;

  // The store of one kind; nil when it was not opened.
  katalog_file_t* Store(TCatalogType type) const;
};

// The store kind that holds a catalog key.
TCatalogType CatalogTypeOfKey(int32_t Key1);

// Opens four fresh private temporary stores in `folder` (the system's temporary folder when
// empty); they are removed when closed. 0, or the errno of the first that failed (none kept).
int OpenKatalogData(katalog_data_rec_t& data, const std::string& folder = {});

}  // namespace lorvik
