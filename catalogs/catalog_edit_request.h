// The catalog editing request as it comes in JSON: what is edited (an entry, a sub-catalog, an
// assignment), what is done, the keys, and the texts of the entry.
#pragma once

#include <cstdint>
#include <string>

#include "json/type_info.h"

namespace lorvik {

enum TCatalogEntryInfoType : uint8_t { ceitNone = 0, ceitCatEntry = 1, ceitSubCat = 2, ceitAssignToSubCat = 3 };
enum TEditCatalogAction : uint8_t { ecaNone = 0, ecaAdd = 1, ecaEdit = 2, ecaDelete = 3 };

template <> struct TypeOfImpl<TCatalogEntryInfoType> { static const TTypeInfo* Get(); };
template <> struct TypeOfImpl<TEditCatalogAction> { static const TTypeInfo* Get(); };

class TCatalogEntryInfo : public TObject {
 public:
  TCatalogEntryInfoType EntryInfoType = ceitNone;
  TEditCatalogAction EditCatalogAction = ecaNone;
  int32_t CatalogKey = 0;
  int32_t SubCatKey = 0;
  int32_t EntryKey = 0;
  std::string NumberStr, NameStr, String3, String4, String5, String6, String7, String8, String9, String10;
  std::string Comment;
  uint32_t State = 0;
  uint8_t Default = 0;
  LORVIK_CLASS_INFO()
};

// The catalog unit's part of the start-up sequence: starts the file layer's services and
// registers the editing request's class and its two enumerations, so that a request is read by
// its type name from the first call on. Counted like StartKFieldServices; main thread.
void StartCatalogServices();
// Its shutdown, in reverse (registered types stay for the process).
void ShutdownCatalogServices();

}  // namespace lorvik
