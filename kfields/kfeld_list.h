// K-field lists: ordered, owning lists of K-numbers with sub-keys, kept as short texts such as
// "(1001,0)(1002,0)(5,-1)". Not thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lorvik {

struct KFeldInfo_t {
  int32_t KFeld = 0;
  int32_t KFeldSubkey = 0;
  bool Available = false;
  int32_t SuchArt = 0;  // 0: no search column
  std::string SuchStr;
  int32_t SubKatKey = 0;
  std::string CompatStr;
  void Init() { *this = KFeldInfo_t{}; }
};

enum TCopyFieldMode : uint8_t { cfmAllFields, cfmPartFields, cfmCharFields };

class TKFeldList {
 public:
  // Fills the list from the text (an empty text gives the class's default text).
  explicit TKFeldList(const std::string& aDefaultConfigStr);
  virtual ~TKFeldList() = default;
  TKFeldList(const TKFeldList&) = delete;
  TKFeldList& operator=(const TKFeldList&) = delete;

  virtual std::string GetDefaultString() const { return fDefaultConfigStr; }
  virtual void AddMissingFields() {}
  // Rebuilds the list from its simple text form; 0.
  virtual int StringToFelderliste(const std::string& configStr);
  // -1 when either entry is missing, 0 after swapping their positions.
  virtual int ExchangeFields(int32_t KFeldNr1, int32_t KFeldSubKey1, int32_t KFeldNr2,
                             int32_t KFeldSubkey2);

  // A new entry, not in the list; the caller owns it.
  static std::unique_ptr<KFeldInfo_t> CreateKFeldInfo(int32_t KFeldNr, int32_t KFeldSubkey,
                                                      bool Available, int32_t SuchArt,
                                                      const std::string& SuchStr,
                                                      int32_t SubKatKey,
                                                      const std::string& CompatStr);
  // Appends an entry (empty CompatStr) and returns its position.
  int AddKFeldInfo(int32_t KFeldNr, int32_t KFeldSubkey, bool Available, int32_t SuchArt,
                   const std::string& SuchStr, int32_t SubKatKey);
  void ClearList() { items_.clear(); }

  // Entries are owned by the list; nil for an empty list or past the end.
  KFeldInfo_t* GetFirst() const;
  KFeldInfo_t* GetLast() const;
  KFeldInfo_t* GetNext(const KFeldInfo_t* PFeldInfo, bool IncludeSubdivisions) const;
  // Position of the first entry with the K-number (and sub-key unless ignored), -1 if none.
  int FindIndex(int32_t KFeldNr1, int32_t KFeldSubKey1, bool IngnoreSubdivisions) const;
  bool IsInList(int32_t KFeldNr, int32_t KFeldSbNr) const {
    return FindIndex(KFeldNr, KFeldSbNr, false) >= 0;
  }
  // "(K,sub)" per entry, in list order.
  std::string FelderListeToString() const;
  // "(K,sub,available,search kind,"masked search text",sub-catalog,compat)" per entry.
  std::string FelderListeToStringExt() const;
  // Rebuilds the list from the extended form (no duplicate check); 0.
  int StringToFelderlisteExt(const std::string& configStr);
  int FindSearchColumn(KFeldInfo_t*& p_KFeldInfo) const;  // the first entry; 0
  // 1 for a nil destination; else replaces its entries by copies (without CompatStr); 0.
  int CopyList(TKFeldList* DestList) const;
  // Like CopyList, limited to the fields the mode admits, clearing the destination first only
  // when asked.
  int CopyFields(TKFeldList* DestList, bool ClearFirst, TCopyFieldMode FieldMode) const;

  int Count() const { return static_cast<int>(items_.size()); }
  KFeldInfo_t* Items(int i) const { return items_.at(i).get(); }
  int32_t Subkatalog() const { return subkatalog_; }
  void SetSubkatalog(int32_t v) { subkatalog_ = v; }

 protected:
  struct NoFill {};
  TKFeldList(NoFill, const std::string& aDefaultConfigStr);
  int IndexOfEntry(const KFeldInfo_t* p) const;

  std::vector<std::unique_ptr<KFeldInfo_t>> items_;
  std::string fDefaultConfigStr;
  int32_t subkatalog_ = -1;
};

// Value fields K0001 to K0099; the fields K14..K17, K54..K63, K80 and K81 are always present.
class TWerteKFeldList : public TKFeldList {
 public:
  static const char* const kDefault;
  explicit TWerteKFeldList(const std::string& aDefaultConfigStr);
  std::string GetDefaultString() const override;
  void AddMissingFields() override;
  int StringToFelderliste(const std::string& configStr) override;
  int ExchangeFields(int32_t KFeldNr1, int32_t KFeldSubKey1, int32_t KFeldNr2,
                     int32_t KFeldSubkey2) override;
  void GenerateDefaultString() { fDefaultConfigStr = FelderListeToString(); }
  void FilterForDisabledFields(const std::vector<int32_t>& IntList);
  void SortListBy(const TKFeldList& SortOrder);
};

class TMessgroesseList : public TKFeldList {
 public:
  static const char* const kDefault;
  explicit TMessgroesseList(const std::string& aDefaultConfigStr);
  std::string GetDefaultString() const override { return kDefault; }
};

class TResultKeyList : public TKFeldList {
 public:
  static const char* const kDefault;
  explicit TResultKeyList(const std::string& aDefaultConfigStr);
  std::string GetDefaultString() const override { return kDefault; }
};

class TDBInfoKeyList : public TKFeldList {
 public:
  explicit TDBInfoKeyList(const std::string& aDefaultConfigStr);
  std::string GetDefaultString() const override { return ""; }
};

// The catalog column of each K-field is kept in the entry's sub-key.
class TKFeldKatalogSpaltenList : public TKFeldList {
 public:
  explicit TKFeldKatalogSpaltenList(const std::string& aDefaultConfigStr);
  std::string GetDefaultString() const override { return ""; }
  int32_t GetKatalogSpalteByKFeld(int32_t KFeld) const;  // 0 when none
  int32_t GetSubKatalogByKFeld(int32_t KFeld) const;     // 0 when none
};

// Cuts the next bracketed item off `text`: from the first "(" to its matching ")" (counting
// nesting; without one, to one character before the end), and one "," right after it.
// False, text unchanged, when no "(" is left.
bool CutBracketItem(std::string& text, std::string& item);
// A decimal number ("." as point, optional exponent) rounded to the nearest whole number,
// halves to the even one; false when the text is not a number or out of range.
bool ReadRoundedNumber(const std::string& text, int32_t& value);

// Two parallel string lists; position i of both belongs together. Objects are not owned.
class TDoubleStringList {
 public:
  std::vector<std::string> NameList;
  std::vector<std::pair<std::string, void*>> ValueList;
  void Add(const std::string& Name, const std::string& value, void* Obj = nullptr);
  // False for a position outside either list.
  bool Get(int index, std::string& Name, std::string& value) const;
  bool Get(int index, std::string& Name, std::string& value, void*& Obj) const;
  int count() const { return static_cast<int>(NameList.size()); }
  void clear();
  void Copy(TDoubleStringList* DestList) const;  // replaces the destination's pairs
  void Validate();  // pads the values with empty ones up to the number of names
};

}  // namespace lorvik
