// The hot-key table, its text and the group codecs shared with the button layouts.
#include "graphics/hot_keys.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "core/brace_items.h"
#include "core/format.h"

namespace lorvik {

const char* const kDefaultHotKeyText =
    "14010,0,5,1110,0,113,0,1,/14006,0,5,1155,0,114,0,1,/14020,0,3,35,0,115,0,1,/"
    "14320,0,1,7411,0,116,0,1,/14311,0,5,1720,0,117,0,1,/14400,0,1,12330,0,118,0,1,/"
    "14200,0,0,0,0,119,0,1,/14110,0,4,12310,100,120,0,1,/14210,0,0,0,0,121,0,1,/"
    "14211,0,0,0,0,121,0,0,/14220,0,0,0,0,122,0,1,/14221,0,0,0,0,122,0,0,/"
    "14998,0,5,1901,0,123,0,1,/14999,0,5,1900,0,88,1,1,/12500,0,5,1250,0,83,1,1,/";

namespace {

constexpr size_t kMaxNumberPart = 254;

// Cuts a rounded decimal number of a group off `content`: 0 when the part is no number.
int64_t CutGroupNumber(std::string_view& content, int64_t lo, int64_t hi) {
  int64_t v = 0;
  switch (CutRoundedNumber(content, lo, hi, v, kMaxNumberPart)) {
    case TNumberCut::Number: return v;
    case TNumberCut::NotANumber: return 0;
    case TNumberCut::TooLong: throw std::out_of_range("number part over 254 characters");
    case TNumberCut::OutOfRange: break;
  }
  throw std::out_of_range("group number out of range");
}

// Reads the four numbers of a group content; the last one may be 64 bits wide.
template <class T4>
void ReadFour(std::string_view content, int32_t& a, int32_t& b, int32_t& c, T4& d) {
  if (content.empty()) return;
  constexpr int64_t lo32 = INT32_MIN, hi32 = INT32_MAX;
  auto next32 = [&content]() -> int32_t {
    return content.empty() ? 0 : static_cast<int32_t>(CutGroupNumber(content, lo32, hi32));
  };
  a = next32();
  b = next32();
  c = next32();
  if constexpr (sizeof(T4) == 8)
    d = content.empty() ? 0 : CutGroupNumber(content, INT64_MIN, INT64_MAX);
  else
    d = next32();
}

void ResetRueckgabe(rueckgabe_rec_t& r) {
  r.Subart = r.Sel_Row = r.Sel_Col = 0;
  r.Rueckgabe = false;
  r.Text.clear();
  r.FileName.clear();
  r.ResourceFile.clear();
  r.ResourceListName.clear();
  r.ResourceKey = r.Art = 0;
  std::fill(std::begin(r.VariantRaw), std::end(r.VariantRaw), 0);
}

// Cuts one integer followed by "," off a hot-key entry; false (and the entry used up when a
// part was taken) when there is none or it is no integer.
bool CutInt(std::string_view& entry, int32_t& value) {
  value = 0;
  if (entry.empty()) return false;
  const size_t comma = entry.find(',');
  if (comma == std::string_view::npos) {
    entry = {};
    return false;
  }
  const std::string_view part = entry.substr(0, comma);
  entry.remove_prefix(comma + 1);
  if (TryStrToInt(part, value)) return true;
  value = 0;
  entry = {};
  return false;
}

// Reads one entry into `rec` (all zero); false for a malformed entry.
bool ReadHotKeyEntry(std::string_view entry, TastaturStrg_rec_t& rec) {
  int32_t key = 0, shift = 0, activ = 0;
  rueckgabe_rec_t& f = rec.fkt_rueckgabe_rec;
  bool ok = CutInt(entry, rec.FunktionsNr);
  ok = CutInt(entry, rec.SubNr);
  ok = CutInt(entry, f.FktGruppe);
  ok = CutInt(entry, f.FktNummer);
  ok = CutInt(entry, f.FktSubNummer);
  ok = CutInt(entry, key);
  // A key beyond a word drops this entry only.
  if (ok && (key < 0 || key > 65535)) return false;
  ok = CutInt(entry, shift);
  ok = CutInt(entry, activ);
  if (!entry.empty()) ok = CutInt(entry, rec.Art);
  if (!ok) return false;
  rec.Key = static_cast<uint16_t>(key);
  rec.Shift = static_cast<uint16_t>(HotKeyCodeToShift(shift));
  rec.Activ = static_cast<uint8_t>(activ & 0xFF);
  ReadRueckgabeGroups(entry, rec);
  return true;
}

THotKeyTextFormatter& Formatter() {
  static THotKeyTextFormatter formatter = nullptr;
  return formatter;
}

// Key names of the menu texts, one row per virtual-key code.
struct KeyName {
  uint16_t code;
  const char* name;
};
constexpr KeyName kKeyNames[] = {
    {8, "Backspace"}, {9, "Tab"},      {13, "Return"},  {19, "Pause"},  {27, "Esc"},
    {32, "Space"},    {33, "PgUp"},    {34, "PgDown"},  {35, "End"},    {36, "Home"},
    {37, "Left"},     {38, "Up"},      {39, "Right"},   {40, "Down"},   {44, "Print"},
    {45, "Ins"},      {46, "Del"},     {106, "Num+*"},  {107, "Num++"}, {109, "Num+-"},
    {110, "Num+."},   {111, "Num+/"},  {186, ";"},      {187, "="},     {188, ","},
    {189, "-"},       {190, "."},      {191, "/"},      {192, "`"},     {219, "["},
    {220, "\\"},      {221, "]"},      {222, "'"},
};

}  // namespace

namespace {

// Writes the numbers at `p`, each followed by ","; up to 21 characters a number. Returns the end.
char* PutNumbers(char* p, std::initializer_list<int64_t> numbers) {
  for (int64_t n : numbers) {
    p = std::to_chars(p, p + 20, n).ptr;
    *p++ = ',';
  }
  return p;
}

template <size_t N>
char* PutLiteral(char* p, const char (&text)[N]) {
  std::memcpy(p, text, N - 1);
  return p + N - 1;
}

}  // namespace

void AppendNumbers(std::string& s, std::initializer_list<int64_t> numbers) {
  char buf[12 * 21];  // 12 numbers of up to 20 characters, each with its comma
  s.append(buf, PutNumbers(buf, numbers));
}

void InitTastaturStrgRec(TastaturStrg_rec_t& rec) {
  // Field by field: the texts keep their storage, which matters to readers that reuse a record.
  rec.Art = rec.SubArt = rec.Width = rec.Height = rec.Spalte = rec.Zeile = 0;
  rec.FunktionsNr = rec.SubNr = 0;
  rec.Shift = rec.Key = 0;
  rec.Activ = 0;
  rec.fPVScreen = nullptr;
  ResetRueckgabe(rec.fkt_rueckgabe_rec);
  ResetRueckgabe(rec.text_rueckgabe_rec);
  ResetRueckgabe(rec.grafik_rueckgabe_rec);
  rec.fkt_rueckgabe_rec.Art = 16;
  rec.text_rueckgabe_rec.Art = 4;
  rec.fkt_rueckgabe_rec.ResourceKey = -1;
}

int32_t ShiftToHotKeyCode(TShiftState shift) {
  return ((shift & ssCtrl) != 0 ? 1 : 0) + ((shift & ssAlt) != 0 ? 2 : 0) +
         ((shift & ssShift) != 0 ? 4 : 0);
}

TShiftState HotKeyCodeToShift(int32_t code) {
  TShiftState s = 0;
  if ((code & 1) != 0) s |= ssCtrl;
  if ((code & 2) != 0) s |= ssAlt;
  if ((code & 4) != 0) s |= ssShift;
  return s;
}

namespace {

// The group contents written at `p` (up to kGroupChars characters); each returns the end.
constexpr size_t kGroupChars = 4 * 21;
char* PutFkt(char* p, const rueckgabe_rec_t& rec) {
  return rec.Art == kRueckgabeFkt ? PutNumbers(p, {rec.FktGruppe, rec.FktNummer, rec.FktSubNummer, rec.FktZusNummer}) : p;
}
char* PutText(char* p, const rueckgabe_rec_t& rec) {
  return rec.Art == kRueckgabeText ? PutNumbers(p, {rec.TextGroup, rec.TextKey, rec.TextSubKey, rec.TextArt}) : p;
}
char* PutGrafik(char* p, const rueckgabe_rec_t& rec) {
  return rec.Art == kRueckgabeGrafik ? PutNumbers(p, {rec.Graphik_Nr, rec.Graphik_Sub_Nr, rec.Graphik_Art, rec.G_Ausgabe_Art})
                      : p;
}

}  // namespace

std::string FktRueckgabeToString(const rueckgabe_rec_t& rec) {
  char buf[kGroupChars];
  return std::string(buf, PutFkt(buf, rec));
}

std::string TextRueckgabeToString(const rueckgabe_rec_t& rec) {
  char buf[kGroupChars];
  return std::string(buf, PutText(buf, rec));
}

std::string GrafikRueckgabeToString(const rueckgabe_rec_t& rec) {
  char buf[kGroupChars];
  return std::string(buf, PutGrafik(buf, rec));
}

void AppendRueckgabeGroups(std::string& s, const TastaturStrg_rec_t& rec) {
  // Each as AddBraceItem writes it, without a text in between; appended at once, as layouts
  // write thousands of them.
  char buf[3 * (4 + kGroupChars) + 1];
  char* p = PutFkt(PutLiteral(buf, "{16,"), rec.fkt_rueckgabe_rec);
  p = PutText(PutLiteral(p, "}{4,"), rec.text_rueckgabe_rec);
  p = PutGrafik(PutLiteral(p, "}{3,"), rec.grafik_rueckgabe_rec);
  *p++ = '}';
  s.append(buf, p);
}

void StringToFktRueckgabe(std::string_view Text, rueckgabe_rec_t& rec, int32_t Art) {
  ReadFour(Text, rec.FktGruppe, rec.FktNummer, rec.FktSubNummer, rec.FktZusNummer);
  rec.Art = Art;
}

void StringToTextRueckgabe(std::string_view Text, rueckgabe_rec_t& rec) {
  ReadFour(Text, rec.TextGroup, rec.TextKey, rec.TextSubKey, rec.TextArt);
}

void StringToGrafikRueckgabe(std::string_view Text, rueckgabe_rec_t& rec, int32_t Art) {
  ReadFour(Text, rec.Graphik_Nr, rec.Graphik_Sub_Nr, rec.Graphik_Art, rec.G_Ausgabe_Art);
  rec.Art = Art;
}

bool ReadNextGroup(std::string_view& rest, int32_t& tag, std::string_view& content) {
  if (rest.empty()) return false;
  tag = -1;
  content = {};
  size_t first = 0;  // the first "{" or "}"
  while (first < rest.size() && rest[first] != '{' && rest[first] != '}') ++first;
  if (first < rest.size() && rest[first] == '{') {
    rest.remove_prefix(first + 1);
    int64_t v = 0;
    if (!rest.empty()) {
      const TNumberCut cut = CutRoundedNumber(rest, INT32_MIN, INT32_MAX, v, kMaxNumberPart);
      if (cut == TNumberCut::TooLong || cut == TNumberCut::OutOfRange)
        throw std::out_of_range("group tag out of range");
      if (cut == TNumberCut::Number) tag = static_cast<int32_t>(v);
    }
  }
  const size_t close = ScanFor(rest, '}');
  if (close != std::string_view::npos) {
    content = rest.substr(0, close);
    rest.remove_prefix(close + 1);
  }
  return true;
}

void ReadRueckgabeGroups(std::string_view& rest, TastaturStrg_rec_t& rec) {
  int32_t tag = -1;
  std::string_view content;
  while (ReadNextGroup(rest, tag, content) && tag >= 0) {
    switch (tag) {
      case kRueckgabeGrafik: StringToGrafikRueckgabe(content, rec.grafik_rueckgabe_rec, rec.Art); break;
      case kRueckgabeText: StringToTextRueckgabe(content, rec.text_rueckgabe_rec); break;
      case kRueckgabeFkt: StringToFktRueckgabe(content, rec.fkt_rueckgabe_rec, rec.Art); break;
      case kRueckgabeResourceFileTag: rec.fkt_rueckgabe_rec.ResourceFile.assign(content); break;
      default: break;  // 0 and unknown tags are passed over
    }
  }
}

THotKeyTextFormatter SetHotKeyTextFormatter(THotKeyTextFormatter formatter) {
  const THotKeyTextFormatter old = Formatter();
  Formatter() = formatter;
  return old;
}

std::string DefaultHotKeyText(uint16_t Key, TShiftState Shift) {
  std::string name;
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) {
    name = std::string(1, static_cast<char>(Key));
  } else if (Key >= 96 && Key <= 105) {  // number pad digits
    name = "Num+" + std::string(1, static_cast<char>('0' + Key - 96));
  } else if (Key >= 112 && Key <= 135) {
    name = "F" + std::to_string(Key - 111);
  } else {
    for (const KeyName& k : kKeyNames)
      if (k.code == Key) name = k.name;
  }
  if (name.empty()) return {};
  std::string s;
  if ((Shift & ssCtrl) != 0) s += "Ctrl+";
  if ((Shift & ssAlt) != 0) s += "Alt+";
  if ((Shift & ssShift) != 0) s += "Shift+";
  return s + name;
}

// ---- TTastaturStrgList ----

TTastaturStrgList::TTastaturStrgList(bool createHotKeys) {
  if (createHotKeys) {
    ConfigStr = kDefaultHotKeyText;
    TTastaturStrgList::StringToTastaturStrgListe(ConfigStr);
  }
}

TTastaturStrgList::~TTastaturStrgList() { ClearList(); }

TastaturStrg_rec_t* TTastaturStrgList::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

void TTastaturStrgList::Add(TastaturStrg_rec_t_p rec) { items_.emplace_back(rec); }

void TTastaturStrgList::ClearList() {
  while (!items_.empty()) items_.pop_back();
}

int32_t TTastaturStrgList::StringToTastaturStrgListe(const std::string& configStr) {
  ClearList();
  std::string_view text = configStr.empty() ? std::string_view(kDefaultHotKeyText) : configStr;
  while (!text.empty()) {
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) break;
    const std::string_view entry = text.substr(0, slash);
    text.remove_prefix(slash + 1);
    TastaturStrg_rec_t rec;
    try {
      if (ReadHotKeyEntry(entry, rec)) Add(NewTastaturStrg_rec(&rec));
    } catch (const std::out_of_range&) {
      // a number beyond its field drops this entry; `ReadHotKeyEntry` reads the next one
    }
  }
  return 0;
}

std::string TTastaturStrgList::TastaturStrgListeToString() const {
  std::string s;
  for (const auto& p : items_) {
    if (!p) continue;
    const TastaturStrg_rec_t& r = *p;
    const rueckgabe_rec_t& f = r.fkt_rueckgabe_rec;
    AppendNumbers(s, {r.FunktionsNr, r.SubNr, f.FktGruppe, f.FktNummer, f.FktSubNummer, r.Key,
                      ShiftToHotKeyCode(r.Shift), r.Activ, r.Art});
    AppendRueckgabeGroups(s, r);
    s += ",/";
  }
  return s;
}

TastaturStrg_rec_t_p TTastaturStrgList::NewTastaturStrg_rec(int32_t FunktionsNr, int32_t SubNr,
                                                            int32_t FKT_GRP, int32_t FKT_NUMMER,
                                                            int32_t FKT_SUBNR, uint16_t Key,
                                                            TShiftState Shift, bool Activ) {
  auto* r = new TastaturStrg_rec_t;
  InitTastaturStrgRec(*r);
  r->FunktionsNr = FunktionsNr;
  r->SubNr = SubNr;
  r->Key = Key;
  r->Shift = static_cast<uint16_t>(Shift);
  r->Activ = Activ ? 1 : 0;
  r->fkt_rueckgabe_rec.Art = 16;
  r->fkt_rueckgabe_rec.FktGruppe = FKT_GRP;
  r->fkt_rueckgabe_rec.FktNummer = FKT_NUMMER;
  r->fkt_rueckgabe_rec.FktSubNummer = FKT_SUBNR;
  return r;
}

TastaturStrg_rec_t_p TTastaturStrgList::NewTastaturStrg_rec(const TastaturStrg_rec_t* p_TastaturStrg_rec) {
  auto* r = new TastaturStrg_rec_t;
  InitTastaturStrgRec(*r);
  if (p_TastaturStrg_rec != nullptr) *r = *p_TastaturStrg_rec;
  return r;
}

bool TTastaturStrgList::Vergleiche(const TastaturStrg_rec_t* RecIn1, const TastaturStrg_rec_t* RecIn2) {
  if (RecIn1 == nullptr || RecIn2 == nullptr) return false;
  switch (RecIn1->Art) {
    case kRueckgabeGrafik: {
      const rueckgabe_rec_t &a = RecIn1->grafik_rueckgabe_rec, &b = RecIn2->grafik_rueckgabe_rec;
      return a.Graphik_Art == b.Graphik_Art && a.Graphik_Nr == b.Graphik_Nr &&
             a.Graphik_Sub_Nr == b.Graphik_Sub_Nr;
    }
    case kRueckgabeFkt: {
      const rueckgabe_rec_t &a = RecIn1->fkt_rueckgabe_rec, &b = RecIn2->fkt_rueckgabe_rec;
      return a.FktGruppe == b.FktGruppe && a.FktNummer == b.FktNummer &&
             a.FktSubNummer == b.FktSubNummer;
    }
    default:
      return std::llabs(RecIn1->FunktionsNr) == std::llabs(RecIn2->FunktionsNr) &&
             RecIn1->SubNr == RecIn2->SubNr;
  }
}

int32_t TTastaturStrgList::FindHotKeyByFktNr(const TastaturStrg_rec_t* PTastaturStrg_rec_in,
                                             TastaturStrg_rec_t& Search_rec) const {
  for (const auto& p : items_) {
    if (p && Vergleiche(PTastaturStrg_rec_in, p.get())) {
      Search_rec = *p;
      return 0;
    }
  }
  return -1;
}

int32_t TTastaturStrgList::FindFktNrByHotKey(int32_t Key, TShiftState Shift,
                                             TastaturStrg_rec_t& Search_rec) const {
  for (const auto& p : items_) {
    if (p && p->Key == Key && p->Shift == Shift && p->Activ != 0) {
      Search_rec = *p;
      return 0;
    }
  }
  return -1;
}

std::string TTastaturStrgList::GetHotKeyText(int32_t FunktionsNr, int32_t SubNr) const {
  const int64_t wanted = std::llabs(FunktionsNr);
  for (const auto& p : items_) {
    if (!p || p->Key == 0) continue;
    int64_t nr = p->FunktionsNr, sub = p->SubNr;
    if (p->Art == kRueckgabeGrafik) {
      nr = p->grafik_rueckgabe_rec.Graphik_Nr;
      sub = p->grafik_rueckgabe_rec.Graphik_Sub_Nr;
    } else if (p->Art == kRueckgabeFkt) {
      nr = p->fkt_rueckgabe_rec.FktNummer;
      sub = p->fkt_rueckgabe_rec.FktSubNummer;
    }
    if (nr != wanted || sub != SubNr) continue;
    const THotKeyTextFormatter f = Formatter();
    return " (" + (f != nullptr ? f(p->Key, p->Shift) : DefaultHotKeyText(p->Key, p->Shift)) + ")";
  }
  return {};
}

void TTastaturStrgList::HotKeyEnable(int32_t FunktionsNr, int32_t SubNr, int32_t FKT_GRP,
                                     int32_t FKT_NUMMER, int32_t FKT_SUBNR, bool Activ) {
  for (const auto& p : items_) {
    if (!p) continue;
    const rueckgabe_rec_t& f = p->fkt_rueckgabe_rec;
    if (p->FunktionsNr == FunktionsNr && p->SubNr == SubNr && f.FktGruppe == FKT_GRP &&
        f.FktNummer == FKT_NUMMER && f.FktSubNummer == FKT_SUBNR) {
      p->Activ = Activ ? 1 : 0;
      return;
    }
  }
}

}  // namespace lorvik
