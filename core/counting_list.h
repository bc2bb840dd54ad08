// Counting string lists and the small rule and order lists of the run-control record.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lorvik {

// A sorted string list without duplicates (compared without regard to ASCII case) that counts
// how often each text was added. Not thread-safe.
class TDuplCountStringList {
 public:
  // Inserts S when new; raises its count by one (a string without a counter gets 1).
  // Returns the index of S.
  int Add(const std::string& S);
  // -1 when an object is given (the list takes no foreign objects); else inserts S without
  // counting it and returns its index.
  int AddObject(const std::string& S, const void* AObject);
  void Delete(int Index);  // out-of-range indexes are ignored
  void Clear();            // also clears Overflow
  // Adds the source's string at sourceIndex; its count is added to the target's counter
  // (a new counter takes the source's count, 0 when the source has none).
  void Take(const TDuplCountStringList& source, int sourceIndex);
  int GetItemCount(int Index) const;  // 0 without a counter or for a bad index
  bool HasCounter(int Index) const;

  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Strings(int Index) const { return items_.at(Index).first; }
  int IndexOf(const std::string& S) const;  // -1 when absent

  bool Overflow() const { return FOverflow; }
  void SetOverflow(bool v) { FOverflow = v; }

 private:
  // Position where S is or would be inserted; found tells which.
  int Find(const std::string& S, bool& found) const;
  std::vector<std::pair<std::string, std::optional<int32_t>>> items_;
  bool FOverflow = false;
};

// The distinct values of the measured-value fields, one counting list per field.
struct TDuplCountStringListContainer {
  TDuplCountStringList NestList, PrueferList, MaschList, PruefmitList, EreigList;
  int32_t WerteMitEMU = 0, WerteMitErei = 0, WerteMitMasn = 0, WerteMitUrs = 0;
  TDuplCountStringList AttribList, ChargeList, AuftragList, K0009List, K0014List, K0015List,
      K0016List, K0017List, K0054List, K0055List, K0056List, K0057List, K0058List, K0059List,
      K0060List, K0061List, K0062List, K0063List, K0080List, SerNoList, StationsList;
  int32_t FirstDateTime = 0, LastDateTime = 0;
  bool NullDateVorhanden = false;
  TDuplCountStringList K0008FirstDateList, K0008LastDateList;
};

struct Kombi_Zusatzdaten_rec_t {
  int32_t Anzahl = 0;
  int32_t Datum_Anf = 0;
  int32_t Datum_End = 0;
};
struct KombiPair_rec {
  std::string Feld1;
  std::string Feld2;
  Kombi_Zusatzdaten_rec_t Feldrecord;
};
using TKombiList = std::vector<KombiPair_rec>;

// Value pairs with counts and date ranges. Indexes are not checked beyond std::vector::at.
class TDuplCountStringListKombiContainer {
 public:
  TKombiList KombiList1, KombiList2, KombiList3;
  int32_t Feld_11 = 0, Feld_12 = 0, Feld_21 = 0, Feld_22 = 0, Feld_31 = 0, Feld_32 = 0;

  // False at once for Value_1 "0"; else the first pair equal in both texts (case-sensitive).
  static bool find_pair(const TKombiList& list, const std::string& Value_1,
                        const std::string& Value_2, int& index);
  static int get_length(const TKombiList& list) { return static_cast<int>(list.size()); }
  static TKombiList copyArray(const TKombiList& list) { return list; }
  static int set_length(TKombiList& list, int laenge);  // laenge + 1 elements; 0
  static void set_value(TKombiList& list, int index, int pair_nr, const std::string& value);
  // Raises the count by one (the count argument is not used) and sets both dates.
  static void write_record(TKombiList& list, int index, int32_t Anzahl, int32_t Datum_Anf,
                           int32_t Datum_End);
  static void init_record(TKombiList& list, int index);
  static void inc_record(TKombiList& list, int index, int32_t Datum);
  void clear();
};

struct AdditionalMenuText_rec_t {
  int32_t GrafikKey = 0;
  int32_t GrafikSubKey = 0;
  int32_t Language = 0;
};

// Menu texts keyed by graphic key, sub-key and language.
class TAdditionalMenuTextList {
 public:
  void CreateEntry(const std::string& AText, int32_t AGrafikKey, int32_t AGrafikSubKey,
                   int32_t ALanguageKey);
  // Index of the first entry with all three keys (and its record), -1 when none.
  int GetEntry(int32_t AGrafikKey, int32_t AGrafikSubKey, int32_t ALanguageKey,
               AdditionalMenuText_rec_t& rec) const;
  void ReleaseList() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Strings(int i) const { return items_.at(i).first; }

 private:
  std::vector<std::pair<std::string, AdditionalMenuText_rec_t>> items_;
};

enum TWHatToDoWithTheZusatzdaten : uint8_t {
  wwzNothing,
  wwzReset,
  wwzIncrement,
  wwzTakeover,
  wwzKatalogIncrement,
  wwzAlignToSubgroupPos,
  wwzTimestamp
};

struct Auto_Zusatzdaten_regel_rec_t {
  int32_t KFeld = 0;
  TWHatToDoWithTheZusatzdaten WhatToDoWithZD = wwzNothing;
  int32_t praefixLength = 0;
  int32_t Increment = 0;
  std::string CompatStr;
};
using PAuto_Zusatzdaten_regel_rec = std::unique_ptr<Auto_Zusatzdaten_regel_rec_t>;

// Rule record operations: 0 on success, 32 for a nil argument.
int InitAutoZusatzdatenRegelRec(Auto_Zusatzdaten_regel_rec_t* rule);
int NewAutoZusatzdatenRegelRec(PAuto_Zusatzdaten_regel_rec& rule);  // replaces what it held
int DisposeAutoZusatzdatenRegelRec(PAuto_Zusatzdaten_regel_rec& rule);
int CopyAutoZusatzdatenRegelRec(const Auto_Zusatzdaten_regel_rec_t* source,
                                Auto_Zusatzdaten_regel_rec_t* dest);

// The automatic additional-data rules per K-field; owns its rules.
class TKFeldAutoZusatzdatenRegelList {
 public:
  void Add(PAuto_Zusatzdaten_regel_rec rule) { rules_.push_back(std::move(rule)); }
  void Clear();
  // 32 for a nil destination; else copies every rule (after clearing it unless Append); 0.
  int CopyList(TKFeldAutoZusatzdatenRegelList* DestList, bool Append) const;
  // The first rule of the K-field, nil when none; the list keeps ownership.
  Auto_Zusatzdaten_regel_rec_t* GetWhatToToRec(int32_t KFeld) const;
  int Count() const { return static_cast<int>(rules_.size()); }
  Auto_Zusatzdaten_regel_rec_t* Items(int i) const { return rules_.at(i).get(); }

 private:
  std::vector<PAuto_Zusatzdaten_regel_rec> rules_;
};

// Display order of the measurement-uncertainty component kinds.
class TVDA5ReihenfolgeList {
 public:
  static constexpr int32_t kNotListed = 2147483647;
  TVDA5ReihenfolgeList();
  int32_t GetVDA52008ReihenfolgeForDisplay(int32_t Komponente_art_2646) const;
  bool IsForDisplay(int32_t Komponente_art_2646) const;
  // The characteristic-record forms take the three values they read of the record: the
  // component kind, the owner of its VDA5 "Add" part and the mode of its "CMS" part.
  int32_t IndexOfMFA(int32_t komponente_art, int32_t add_owner, int32_t cms_mode) const;
  int32_t GetVDA52008ReihenfolgeForDisplay(int32_t komponente_art, int32_t add_owner,
                                           int32_t cms_mode) const;
  bool IsForDisplay(int32_t komponente_art, int32_t add_owner, int32_t cms_mode) const;
  const std::vector<int32_t>& Items() const { return items_; }

 private:
  std::vector<int32_t> items_;
};
void CreateVDA5ReihenfolgeList(std::unique_ptr<TVDA5ReihenfolgeList>& list);
void FreeVDA5ReihenfolgeList(std::unique_ptr<TVDA5ReihenfolgeList>& list);

struct BarcodeCfg_rec_t {
  int32_t BarcodeType = 0;
  bool Checksum = false;
  bool ViewChecksum = false;
  bool ViewText = false;
  int32_t TextPos = 0;
  uint32_t BarColor = 0;
  uint32_t BackgroundColor = 0;
  bool Transparent = false;
};
int InitBarcodeCfgRec(BarcodeCfg_rec_t& rec);  // 0

struct SavedFilter_rec_t {
  std::string Name;
  int32_t UserNo = 0, GrpNo = 0, ID = 0;
  std::string CompatStr;
};
int InitSavedFilterRec(SavedFilter_rec_t* rec);  // 32 for nil, else 0

}  // namespace lorvik
