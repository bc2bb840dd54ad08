// K-field lists: text forms, search, copy and the defaults of the descendants.
#include "kfields/kfeld_list.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/masking.h"

namespace lorvik {

namespace {

// A whole number in decimal (leading blanks and a sign allowed); -2 when the text is not one.
int32_t WholeNumberOr(const std::string& text, int32_t fallback) {
  // Blanks are skipped at the front alone; a trailing blank makes the final length test fail and
  // gives the fallback.
  size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return fallback;
  const char* first = text.data() + b;
  const char* last = text.data() + text.size();
  // std::from_chars takes a minus sign but no plus, so a plus is stepped over by hand.
  if (*first == '+') ++first;
  int32_t v = 0;
  auto [ptr, ec] = std::from_chars(first, last, v);
  // The number must reach the end of the text: "12a" gives the fallback, and so does a value too
  // large for 32 bits.
  if (ec != std::errc() || ptr != last) return fallback;
  return v;
}

}  // namespace

// Cuts the first bracketed item off the front of the text, so a caller can loop until it returns
// false. From "(1,2),(3,4)" it gives "1,2" and leaves "(3,4)". Anything before the first open
// bracket is dropped with the item.
bool CutBracketItem(std::string& text, std::string& item) {
  size_t open = text.find('(');
  if (open == std::string::npos) return false;
  int depth = 1;
  size_t close = std::string::npos;
  // Counting the depth lets an item hold balanced brackets of its own; the item ends where the
  // depth returns to 0.
  for (size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) {
      close = i;
      break;
    }
  }
  // An unclosed bracket uses up the whole text, so the next call finds nothing and the caller's
  // loop ends.
  if (close == std::string::npos) {
    item = text.size() > open + 2 ? text.substr(open + 1, text.size() - open - 2) : "";
    text.clear();
    return true;
  }
  item = text.substr(open + 1, close - open - 1);
  text.erase(0, close + 1);
  if (!text.empty() && text[0] == ',') text.erase(0, 1);
  return true;
}

// Reads a decimal number with blanks around it and rounds it to an integer. On failure `value`
// keeps what it held, so callers must test the result before using it.
bool ReadRoundedNumber(const std::string& text, int32_t& value) {
  size_t b = text.find_first_not_of(' ');
  size_t e = text.find_last_not_of(' ');
  if (b == std::string::npos) return false;
  const char* first = text.data() + b;
  const char* last = text.data() + e + 1;
  if (*first == '+') ++first;
  double d = 0;
  auto [ptr, ec] = std::from_chars(first, last, d);
  // from_chars also reads "inf" and "nan", which have no integer to round to.
  if (ec != std::errc() || ptr != last || !std::isfinite(d)) return false;
  // 2.5 becomes 2 and 3.5 becomes 4. The range is tested after rounding and before the cast,
  // because casting a double outside the int32_t range is undefined.
  double r = std::nearbyint(d);  // the default rounding mode: halves to even
  if (r < -2147483648.0 || r > 2147483647.0) return false;
  value = static_cast<int32_t>(r);
  return true;
}

// Leaves the list empty for a derived constructor to fill. A virtual call made while the base is
// being constructed would not reach the derived class yet.
TKFeldList::TKFeldList(NoFill, const std::string& aDefaultConfigStr)
    : fDefaultConfigStr(aDefaultConfigStr) {}

TKFeldList::TKFeldList(const std::string& aDefaultConfigStr)
    : fDefaultConfigStr(aDefaultConfigStr) {
  TKFeldList::StringToFelderliste(aDefaultConfigStr);
  subkatalog_ = -1;
}

std::unique_ptr<KFeldInfo_t> TKFeldList::CreateKFeldInfo(int32_t KFeldNr, int32_t KFeldSubkey,
                                                         bool Available, int32_t SuchArt,
                                                         const std::string& SuchStr,
                                                         int32_t SubKatKey,
                                                         const std::string& CompatStr) {
  // The values go in by position, so their order must match that of KFeldInfo_t.
  return std::make_unique<KFeldInfo_t>(
      KFeldInfo_t{KFeldNr, KFeldSubkey, Available, SuchArt, SuchStr, SubKatKey, CompatStr});
}

// Appends without looking for duplicates and returns the new entry's index; a caller that wants
// unique entries asks FindIndex first. CompatStr starts empty.
int TKFeldList::AddKFeldInfo(int32_t KFeldNr, int32_t KFeldSubkey, bool Available,
                             int32_t SuchArt, const std::string& SuchStr, int32_t SubKatKey) {
  items_.push_back(CreateKFeldInfo(KFeldNr, KFeldSubkey, Available, SuchArt, SuchStr, SubKatKey,
                                   ""));
  return Count() - 1;
}

// The pointer is borrowed: the list keeps ownership, and removing the entry makes the pointer
// invalid. Growing the list does not, since the vector holds owners and not the entries
// themselves.
KFeldInfo_t* TKFeldList::GetFirst() const { return items_.empty() ? nullptr : items_[0].get(); }
KFeldInfo_t* TKFeldList::GetLast() const {
  return items_.empty() ? nullptr : items_.back().get();
}

// Compares addresses, not contents, so a copy of an entry is not found and gives -1.
int TKFeldList::IndexOfEntry(const KFeldInfo_t* p) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == p) return static_cast<int>(i);
  return -1;
}

// Without subdivisions, entries with a subkey other than 0 are passed over, -1 included: in
// "(2,0)(4,1)(4,2)(5,-1)(6,0)" the one after (2,0) is (6,0). A null or foreign pointer gives
// nullptr, as does the end of the list.
KFeldInfo_t* TKFeldList::GetNext(const KFeldInfo_t* PFeldInfo, bool IncludeSubdivisions) const {
  if (PFeldInfo == nullptr) return nullptr;
  int i = IndexOfEntry(PFeldInfo);
  if (i < 0) return nullptr;
  for (size_t j = static_cast<size_t>(i) + 1; j < items_.size(); ++j)
    if (IncludeSubdivisions || items_[j]->KFeldSubkey == 0) return items_[j].get();
  return nullptr;
}

// Returns the first match in list order, or -1. When subdivisions are ignored, KFeldSubKey1 plays
// no part.
int TKFeldList::FindIndex(int32_t KFeldNr1, int32_t KFeldSubKey1,
                          bool IngnoreSubdivisions) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->KFeld == KFeldNr1 &&
        (IngnoreSubdivisions || items_[i]->KFeldSubkey == KFeldSubKey1))
      return static_cast<int>(i);
  return -1;
}

int TKFeldList::ExchangeFields(int32_t KFeldNr1, int32_t KFeldSubKey1, int32_t KFeldNr2,
                               int32_t KFeldSubkey2) {
  int a = FindIndex(KFeldNr1, KFeldSubKey1, false);
  int b = FindIndex(KFeldNr2, KFeldSubkey2, false);
  // Both entries must exist before anything moves, so a failed call leaves the order as it was.
  if (a < 0 || b < 0) return -1;
  // Swaps the owners and not the contents, so pointers to the two entries stay valid.
  std::swap(items_[a], items_[b]);
  return 0;
}

// Writes number and subkey alone, as in "(4,1)(4,2)"; the remaining members need
// FelderListeToStringExt.
std::string TKFeldList::FelderListeToString() const {
  std::string s;
  for (const auto& e : items_)
    s += '(' + std::to_string(e->KFeld) + "," + std::to_string(e->KFeldSubkey) + ")";
  return s;
}

// Replaces the list with the items of the text, in their order. Items must follow each other
// directly: the first character before each closing bracket's item is cut as its open bracket, so
// in "(1,0),(2,0)" the second item is unreadable and dropped.
int TKFeldList::StringToFelderliste(const std::string& configStr) {
  ClearList();
  std::string text = configStr.empty() ? GetDefaultString() : configStr;
  for (;;) {
    size_t close = text.find(')');
    if (close == std::string::npos) break;
    std::string item = close > 0 ? text.substr(1, close - 1) : "";
    size_t comma = item.find(',');
    std::string kpart = comma == std::string::npos ? "" : item.substr(0, comma);
    // An item without a comma counts as a subkey, with -2 as its number: "(7)" is stored as
    // (-2,7).
    std::string spart = comma == std::string::npos ? item : item.substr(comma + 1);
    int32_t k = WholeNumberOr(kpart, -2);
    int32_t sub = WholeNumberOr(spart, -2);
    if (k >= 0 || sub > 0) {
      // Numbers 5 and 11 carry subkey -1 whatever the text says. This must come before the
      // duplicate test, so that "(5,0)(5,3)" leaves one entry.
      if (k == 5 || k == 11) sub = -1;
      if (FindIndex(k, sub, false) < 0) AddKFeldInfo(k, sub, true, 0, "", 0);
    }
    text.erase(0, close + 1);
  }
  return 0;
}

// An entry with number 4, subkey 2 and no search comes out as (4,2,1,0,"",0,) when available.
// CompatStr stands last and unmasked, because the reader takes the whole remainder for it, commas
// included.
std::string TKFeldList::FelderListeToStringExt() const {
  std::string s;
  for (const auto& e : items_)
    s += '(' + std::to_string(e->KFeld) + "," + std::to_string(e->KFeldSubkey) + "," +
         (e->Available ? "1" : "0") + "," + std::to_string(e->SuchArt) + ",\"" +
         MaskSpecialChars(e->SuchStr) + "\"," + std::to_string(e->SubKatKey) + "," +
         e->CompatStr + ")";
  return s;
}

int TKFeldList::StringToFelderlisteExt(const std::string& configStr) {
  ClearList();
  std::string text = configStr.empty() ? GetDefaultString() : configStr;
  std::string item;
  while (CutBracketItem(text, item)) {
    KFeldInfo_t e;
    e.Available = true;
    std::string rest = item;
    bool more = true;
    // Takes the next comma-separated part off `rest`. The last part clears `more`, and later calls
    // return false, so a short item leaves its remaining members at their starting values.
    auto next = [&](std::string& field) {
      if (!more) return false;
      size_t comma = rest.find(',');
      if (comma == std::string::npos) {
        field = rest;
        rest.clear();
        more = false;
      } else {
        field = rest.substr(0, comma);
        rest.erase(0, comma + 1);
      }
      return true;
    };
    std::string field;
    int32_t n = 0;
    next(field);
    e.KFeld = ReadRoundedNumber(field, n) ? n : -2;
    e.KFeldSubkey = next(field) && ReadRoundedNumber(field, n) ? n : -2;
    if (next(field) && ReadRoundedNumber(field, n)) e.Available = n != 0;
    if (next(field) && ReadRoundedNumber(field, n)) e.SuchArt = n;
    if (more) {
      // The search text stands between double quotes and may hold masked commas.
      size_t q1 = rest.find('"');
      if (q1 != std::string::npos) {
        rest.erase(0, q1 + 1);
        size_t q2 = rest.find('"');
        std::string quoted = rest.substr(0, q2);
        rest.erase(0, q2 == std::string::npos ? rest.size() : q2 + 1);
        // The search text is kept for a SuchArt above 0 and otherwise just read past.
        if (e.SuchArt > 0) e.SuchStr = UnmaskSpecialChars(quoted);
      }
      // Skips the comma after the closing quote. From `"ab",7,x` the quote step leaves `,7,x`, and
      // this leaves `7,x` for SubKatKey and CompatStr.
      size_t comma = rest.find(',');
      if (comma == std::string::npos) {
        rest.clear();
        more = false;
      } else {
        rest.erase(0, comma + 1);
      }
    }
    if (next(field) && ReadRoundedNumber(field, n)) e.SubKatKey = n;
    if (more) e.CompatStr = rest;
    // Same condition as in StringToFelderliste: a number from 0 up or a subkey above 0 is needed.
    if (e.KFeld < 0 && e.KFeldSubkey <= 0) continue;
    if (e.KFeld == 5 || e.KFeld == 11) e.KFeldSubkey = -1;
    // Stored directly because AddKFeldInfo would leave CompatStr empty. Duplicates are kept here,
    // unlike in StringToFelderliste.
    items_.push_back(std::make_unique<KFeldInfo_t>(e));
  }
  return 0;
}

// Hands out the first entry whatever its SuchArt. The result is 0 for an empty list too, so test
// the pointer.
int TKFeldList::FindSearchColumn(KFeldInfo_t*& p_KFeldInfo) const {
  p_KFeldInfo = GetFirst();
  return 0;
}

int TKFeldList::CopyList(TKFeldList* DestList) const {
  if (DestList == nullptr) return 1;
  // Must come before ClearList, which would otherwise empty the source.
  if (DestList == this) return 0;
  DestList->ClearList();
  for (const auto& e : items_)
    DestList->AddKFeldInfo(e->KFeld, e->KFeldSubkey, e->Available, e->SuchArt, e->SuchStr,
                           e->SubKatKey);
  return 0;
}

// cfmPartFields takes 1000 to 1999 and 3000 to 3999, cfmCharFields 2000 to 2999 and 8000 to 8999,
// so 3005 is copied by the first and not the second. Without ClearFirst the entries are appended
// even if the destination already holds them.
int TKFeldList::CopyFields(TKFeldList* DestList, bool ClearFirst,
                           TCopyFieldMode FieldMode) const {
  if (DestList == nullptr) return 1;
  std::vector<const KFeldInfo_t*> chosen;
  for (const auto& e : items_) {
    const int32_t k = e->KFeld;
    bool take = FieldMode == cfmAllFields ||
                (FieldMode == cfmPartFields &&
                 ((k >= 1000 && k <= 1999) || (k >= 3000 && k <= 3999))) ||
                (FieldMode == cfmCharFields &&
                 ((k >= 2000 && k <= 2999) || (k >= 8000 && k <= 8999)));
    if (take) chosen.push_back(e.get());
  }
  std::vector<KFeldInfo_t> copies;  // copied first: the destination may be this list
  for (const auto* e : chosen) copies.push_back(*e);
  if (ClearFirst) DestList->ClearList();
  for (const auto& e : copies)
    DestList->AddKFeldInfo(e.KFeld, e.KFeldSubkey, e.Available, e.SuchArt, e.SuchStr,
                           e.SubKatKey);
  return 0;
}

const char* const TWerteKFeldList::kDefault =
    "(1,0)(2,0)(4,1)(4,2)(5,-1)(6,0)(7,0)(8,0)(9,0)(10,0)(11,-1)(12,0)(53,0)(14,0)(15,0)(16,0)"
    "(17,0)(54,0)(55,0)(56,0)(57,0)(58,0)(59,0)(60,0)(61,0)(62,0)(63,0)";

// Parses through this class's own version, so the missing fields are added as well.
TWerteKFeldList::TWerteKFeldList(const std::string& aDefaultConfigStr)
    : TKFeldList(NoFill{}, aDefaultConfigStr) {
  TWerteKFeldList::StringToFelderliste(aDefaultConfigStr);
}

std::string TWerteKFeldList::GetDefaultString() const {
  return fDefaultConfigStr.empty() ? kDefault : fDefaultConfigStr;
}

// Appends at the end and leaves existing positions alone. The subkey must be 0 to count as
// present: (14,1) does not stop (14,0) from being added.
void TWerteKFeldList::AddMissingFields() {
  static constexpr int32_t kAlways[] = {14, 15, 16, 17, 54, 55, 56, 57,
                                        58, 59, 60, 61, 62, 63, 80, 81};
  for (int32_t k : kAlways)
    if (FindIndex(k, 0, false) < 0) AddKFeldInfo(k, 0, true, 0, "", 0);
}

int TWerteKFeldList::StringToFelderliste(const std::string& configStr) {
  TKFeldList::StringToFelderliste(configStr);
  // Must follow the base call, which clears the list first. Reading "(1,0)" therefore yields 17
  // entries.
  AddMissingFields();
  return 0;
}

int TWerteKFeldList::ExchangeFields(int32_t KFeldNr1, int32_t KFeldSubKey1, int32_t KFeldNr2,
                                    int32_t KFeldSubkey2) {
  // Numbers 20 and 21 stand for entry 1, so exchanging (20,0) with (2,0) moves (1,0).
  auto map = [](int32_t k) { return k == 20 || k == 21 ? 1 : k; };
  return TKFeldList::ExchangeFields(map(KFeldNr1), KFeldSubKey1, map(KFeldNr2), KFeldSubkey2);
}

// Removes the given numbers with whatever subkey they have. A later StringToFelderliste appends
// the AddMissingFields numbers again, so filter after reading.
void TWerteKFeldList::FilterForDisabledFields(const std::vector<int32_t>& IntList) {
  for (int32_t k : IntList)
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [k](const auto& e) { return e->KFeld == k; }),
                 items_.end());
  GenerateDefaultString();
}

// Moves the entries named in SortOrder to the front, in that order, and keeps the rest behind them
// as they stood: (1,0)(2,0)(4,1) sorted by (4,1)(2,0) becomes (4,1)(2,0)(1,0).
void TWerteKFeldList::SortListBy(const TKFeldList& SortOrder) {
  std::vector<std::unique_ptr<KFeldInfo_t>> front;
  for (int i = 0; i < SortOrder.Count(); ++i) {
    const KFeldInfo_t* want = SortOrder.Items(i);
    // Moved entries leave null owners behind, hence the null test here and in the loop that
    // gathers the rest.
    for (auto& e : items_)
      if (e && e->KFeld == want->KFeld && e->KFeldSubkey == want->KFeldSubkey)
        front.push_back(std::move(e));
  }
  for (auto& e : items_)
    if (e) front.push_back(std::move(e));
  items_ = std::move(front);
}

// The order is not numeric (118 stands before 113), and StringToFelderliste keeps the order it
// reads, so sorting this text would reorder a list filled from it.
const char* const TMessgroesseList::kDefault =
    "(0,0)(100,0)(101,0)(102,0)(103,0)(104,0)(105,0)(106,0)(107,0)(108,0)(109,0)(110,0)(111,0)"
    "(112,0)(118,0)(113,0)(695,0)(696,0)(114,0)(115,0)(117,0)(120,0)(121,0)(122,0)(140,0)"
    "(145,0)(149,0)(150,0)(151,0)(152,0)(153,0)(154,0)(155,0)(156,0)(157,0)(158,0)(159,0)"
    "(160,0)(161,0)(162,0)(170,0)(171,0)(172,0)(180,0)(181,0)(182,0)(190,0)(191,0)(192,0)"
    "(200,0)(201,0)(202,0)(203,0)(204,0)(205,0)(206,0)(210,0)(211,0)(220,0)(250,0)(251,0)"
    "(255,0)(260,0)(270,0)(280,0)(282,0)(285,0)(290,0)(292,0)(300,0)(301,0)(302,0)(303,0)"
    "(320,0)(350,0)(501,0)(502,0)(503,0)(504,0)(505,0)(506,0)(507,0)(508,0)(509,0)(601,0)"
    "(602,0)(604,0)(605,0)(607,0)(620,0)(621,0)(630,0)(631,0)(632,0)(633,0)(640,0)(641,0)"
    "(642,0)(643,0)(651,0)(652,0)(660,0)(662,0)(663,0)(800,0)(820,0)(910,0)(1001,0)(1002,0)"
    "(1003,0)(1004,0)(1005,0)(1006,0)(1007,0)(1008,0)(1009,0)(1010,0)(1011,0)";

TMessgroesseList::TMessgroesseList(const std::string& aDefaultConfigStr)
    : TKFeldList(NoFill{}, aDefaultConfigStr) {
  StringToFelderliste(aDefaultConfigStr);
}

const char* const TResultKeyList::kDefault =
    "(1000,0)(1200,0)(1300,0)(2100,0)(4011,0)(6301,0)(6302,0)";

TResultKeyList::TResultKeyList(const std::string& aDefaultConfigStr)
    : TKFeldList(NoFill{}, aDefaultConfigStr) {
  StringToFelderliste(aDefaultConfigStr);
}

TDBInfoKeyList::TDBInfoKeyList(const std::string& aDefaultConfigStr)
    : TKFeldList(NoFill{}, aDefaultConfigStr) {
  StringToFelderliste(aDefaultConfigStr);
}

TKFeldKatalogSpaltenList::TKFeldKatalogSpaltenList(const std::string& aDefaultConfigStr)
    : TKFeldList(NoFill{}, aDefaultConfigStr) {
  StringToFelderliste(aDefaultConfigStr);
}

// A missing number gives 0, which cannot be told from a stored subkey of 0.
int32_t TKFeldKatalogSpaltenList::GetKatalogSpalteByKFeld(int32_t KFeld) const {
  int i = FindIndex(KFeld, 0, true);
  return i < 0 ? 0 : items_[i]->KFeldSubkey;
}

// TKFeldList::StringToFelderliste stores 0 as SubKatKey; other values come from the extended text
// or AddKFeldInfo.
int32_t TKFeldKatalogSpaltenList::GetSubKatalogByKFeld(int32_t KFeld) const {
  int i = FindIndex(KFeld, 0, true);
  return i < 0 ? 0 : items_[i]->SubKatKey;
}

// Name and value share an index across the two vectors. Obj is kept as a bare pointer and is not
// deleted by clear().
void TDoubleStringList::Add(const std::string& Name, const std::string& value, void* Obj) {
  NameList.push_back(Name);
  ValueList.emplace_back(value, Obj);
}

bool TDoubleStringList::Get(int index, std::string& Name, std::string& value) const {
  void* obj = nullptr;
  return Get(index, Name, value, obj);
}

bool TDoubleStringList::Get(int index, std::string& Name, std::string& value, void*& Obj) const {
  // ValueList is tested separately because it can be shorter than NameList until Validate pads it.
  // On false the outputs stay untouched.
  if (index < 0 || index >= count() || index >= static_cast<int>(ValueList.size())) return false;
  Name = NameList[static_cast<size_t>(index)];
  value = ValueList[static_cast<size_t>(index)].first;
  Obj = ValueList[static_cast<size_t>(index)].second;
  return true;
}

void TDoubleStringList::clear() {
  NameList.clear();
  ValueList.clear();
}

// Replaces the destination's contents; both lists then point to the same objects.
void TDoubleStringList::Copy(TDoubleStringList* DestList) const {
  if (DestList == nullptr || DestList == this) return;
  DestList->NameList = NameList;
  DestList->ValueList = ValueList;
}

void TDoubleStringList::Validate() {
  while (ValueList.size() < NameList.size()) ValueList.emplace_back("", nullptr);
}

}  // namespace lorvik
