// Key changes a merge of two catalog sources reports, and the small routines of catalog keys and
// entries the catalog access object shares: the catalog of a K-field, the end of a part of the
// event catalog, freeing entry lists, and filling an entry from the texts of an editing request.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogs/catalog_entry.h"

namespace lorvik {

struct sys_B_rec_t;

inline constexpr int32_t kCatalogEFail = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t kCatalogEInvalidArg = static_cast<int32_t>(0x80070057u);

// One entry key in the source and the key it got in the destination.
class TTransferKey {
 public:
  TTransferKey(int32_t Key_Source, int32_t Key_Dest) : KeyInSource(Key_Source), KeyInDest(Key_Dest) {}
  int32_t KeyInSource;
  int32_t KeyInDest;
};

// The key changes of one catalog. Owns its items.
class TKeyTransferList {
 public:
  explicit TKeyTransferList(int32_t CatKey_in) : CatalogKey(CatKey_in) {}
  // The destination key of the first item for OldEntryNo; 0 for none and for keys below 1.
  int32_t FindNewEntryNo(int32_t OldEntryNo) const;

  int32_t CatalogKey;
  std::vector<std::unique_ptr<TTransferKey>> TransferKeys;
};

// The catalog key of a catalog K-field: K div 10 * 10 below 4500, 500 less from 4500; 0 outside
// 4000..4999.
int32_t CatalogKeyOfKField(int32_t K);

// Frees every entry of the list and empties it; returns the list (nil for nil).
std::vector<std::unique_ptr<eg_file_rec_t>>* FreeEntryList(std::vector<std::unique_ptr<eg_file_rec_t>>* List);

// Sets Marker to -1 when the entry lies beyond the part of the event catalog 4220 that starts at
// StartKey (events from 1, measures and causes from the settings' start keys); else no change.
void CheckEventRangeEnd(const sys_B_rec_t* p_sys_rec, int32_t CatalogKey, const eg_file_rec_t* pEntry,
                        int32_t& Marker, int32_t StartKey);

// Bits of the request members a fill takes (String3 to String10 follow the name).
inline constexpr int kFillNumber = 0, kFillName = 1, kFillComment = 10, kFillState = 11, kFillDefault = 12;
inline constexpr uint32_t kFillAll = 0x1FFFu;

// Fills an entry whose keys are set from the texts of an editing request (UTF-8); only the members
// whose bit is set in Present are taken, the other fields keep their values. Dates are
// "yyyy-mm-dd[ hh:nn:ss]". 0; E_INVALIDARG for a date that is given but unreadable; E_FAIL for a
// rating or invalid mark outside 0..255. Fields converted before a failing one keep their values.
int32_t FillEntryFromTexts(eg_file_rec_t& Entry, const std::string& NumberStr, const std::string& NameStr,
                           const std::string& String3, const std::string& String4, const std::string& String5,
                           const std::string& String6, const std::string& String7, const std::string& String8,
                           const std::string& String9, const std::string& String10, const std::string& Comment,
                           int32_t State, int32_t Default, uint32_t Present = kFillAll);

}  // namespace lorvik
