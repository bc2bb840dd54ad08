// The hot-key table of a form: entries that bind a virtual-key code with its modifier keys to a
// function, stored as one text in the settings. The entry record is also the element of the
// on-screen button layouts (button_list.h). Free of any widget library.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/conversions.h"

namespace lorvik {

struct SignFeld_t {
  uint8_t SigFeld;  // 0..31
  uint8_t SigSubFeld;
};

using ButtonArt_t = uint8_t;  // 0..3

// The kinds (`Art`) of a return record that are read here; they also tag their group in a stored
// text, where kRueckgabeResourceFileTag tags the resource file.
inline constexpr int32_t kRueckgabeGrafik = 3;
inline constexpr int32_t kRueckgabeText = 4;
inline constexpr int32_t kRueckgabeFkt = 16;
inline constexpr int32_t kRueckgabeResourceFileTag = 99;

// What a selection or a button leads to: common fields, then 21 alternatives sharing one
// storage area, selected by `Art`.
struct rueckgabe_rec_t {
  int32_t Subart = 0;
  int32_t Sel_Row = 0;
  int32_t Sel_Col = 0;
  bool Rueckgabe = false;
  std::string Text, FileName, ResourceFile, ResourceListName;
  int32_t ResourceKey = 0;
  int32_t Art = 0;
  union {
    uint64_t VariantRaw[3] = {0, 0, 0};  // zeroes the whole variant part
    struct { int32_t Ausgabepunkt, AusgabeSubpunkt; int64_t R_Ausg_Art; int32_t Trans_Key; };
    struct { int32_t K_Feld_Nr, AusgabeSubpunkt_K; int64_t K_Ausg_Art; };
    struct {
      int32_t Ausgabepunkt_Values, AusgabeSubpunktValues;
      int64_t R_Ausg_Art_Values;
      int32_t Transformation_Values;
    };
    struct { int32_t DB_I_Ausgabepunkt, DB_I_AusgabeSubpunkt; int64_t DB_I_Ausg_Art; };
    struct { int32_t Graphik_Nr, Graphik_Sub_Nr, Graphik_Art; int64_t G_Ausgabe_Art; };
    struct { int32_t TextGroup, TextKey, TextSubKey, TextArt; bool HasOwnText; };
    struct { int32_t LogicSymbol_No, LogicSymbol_Art; int64_t L_Ausgabe_Art; };
    struct { int32_t EMPB_Field_No, EMPB_Field_Art; };
    struct { int32_t SpecialFieldNo; SignFeld_t SignaturFeld; };
    struct {
      int32_t Ausgabepunkt_KRR, AusgabeSubpunkt_KRR;
      int64_t KRR_Ausg_Art;
      int32_t Trans_Key_KRR;
    };
    struct { int32_t Mask_Control_Nr; };
    struct { int32_t SVG_Element_Nr; };
    struct { int32_t section, item, key, subkey; int64_t GUM_Ausg_Art; };
    struct { ButtonArt_t Button_Art; };
    struct { int32_t AGPunkt_PartVal, AGSubPunkt_PartVal; int64_t PartVal_Ausg_Art; };
    struct { int32_t AGPunkt_PartSum, AGSubPunkt_PartSum; int64_t PartSum_Ausg_Art; };
    struct { int32_t AGPunkt_GroupAcc, AGSubPunkt_GroupAcc; int64_t GroupAcc_Ausg_Art; };
    struct { int32_t FktGruppe, FktNummer, FktSubNummer, FktZusNummer; };
    struct { int32_t VDA5_K_Feld_Nr, VDA5_AusgabeSubpunkt_K; int64_t VDA5_K_Ausg_Art; };
    struct { int32_t Kappa_AusgabePunkt, Kappa_AusgabeSubPunkt; int64_t Kappa_AusgabeArt; };
    struct { int32_t QRT_FeldNr, QRT_FeldSubNr; int64_t QRT_AusgabeArt; };
  };
};
static_assert(sizeof(rueckgabe_rec_t::VariantRaw) >= 24, "the raw words cover every alternative");

// One hot key or one button element. `Shift` holds TShiftState bits (ssShift, ssAlt, ssCtrl);
// `Activ` keeps the byte it was read with (any value but 0 is active).
struct TastaturStrg_rec_t {
  int32_t Art = 0;
  int32_t SubArt = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Spalte = 0;
  int32_t Zeile = 0;
  int32_t FunktionsNr = 0;
  int32_t SubNr = 0;
  uint16_t Shift = 0;
  uint16_t Key = 0;
  uint8_t Activ = 0;
  void* fPVScreen = nullptr;  // a screen object of the layout's user, opaque here; not owned
  rueckgabe_rec_t fkt_rueckgabe_rec;
  rueckgabe_rec_t text_rueckgabe_rec;
  rueckgabe_rec_t grafik_rueckgabe_rec;

  void* GetPVScreen() const { return fPVScreen; }
  void SetPVScreen(void* screen) { fPVScreen = screen; }
};
using TastaturStrg_rec_t_p = TastaturStrg_rec_t*;

// Every field zero, empty or nil; then function kind 16, text kind 4 and function ResourceKey -1.
void InitTastaturStrgRec(TastaturStrg_rec_t& rec);

// Appends the numbers in decimal, each followed by ","; at most 12 a call.
void AppendNumbers(std::string& s, std::initializer_list<int64_t> numbers);

// Modifier code of the texts: 1 Ctrl, 2 Alt, 4 Shift (other bits are ignored on reading).
int32_t ShiftToHotKeyCode(TShiftState shift);
TShiftState HotKeyCodeToShift(int32_t code);

// Group codecs: the four numbers each followed by "," when the record is of the group's kind
// (16 function, 4 text, 3 graphic), else empty.
std::string FktRueckgabeToString(const rueckgabe_rec_t& rec);
std::string TextRueckgabeToString(const rueckgabe_rec_t& rec);
std::string GrafikRueckgabeToString(const rueckgabe_rec_t& rec);
// Appends the groups {16,..}{4,..}{3,..} of the entry's function, text and graphic records.
void AppendRueckgabeGroups(std::string& s, const TastaturStrg_rec_t& rec);
// Readers of a group content: empty content keeps the four fields; else each comma part is
// read as a rounded decimal number (0 when it is none). The function and graphic readers then
// set the record's kind to `Art`. Throw std::out_of_range for a number beyond its field or a
// part over 254 characters (the text readers catch it and drop that entry).
void StringToFktRueckgabe(std::string_view Text, rueckgabe_rec_t& rec, int32_t Art);
void StringToTextRueckgabe(std::string_view Text, rueckgabe_rec_t& rec);
void StringToGrafikRueckgabe(std::string_view Text, rueckgabe_rec_t& rec, int32_t Art);

// Takes the next group off `rest`: the tag (-1 when there is no "{" before the first "}" or the
// tag is no number) and the text up to the next "}". False when `rest` is empty. Throws
// std::out_of_range for a tag beyond 32 bits or over 254 characters.
bool ReadNextGroup(std::string_view& rest, int32_t& tag, std::string_view& content);
// Reads the groups {3,..}{4,..}{16,..}{99,ResourceFile} off `rest` into `rec` until the rest is
// used up or a group has no valid tag (tag 0 and unknown positive tags are passed over); the
// function and graphic groups get the kind `rec.Art`. Throws like the group readers.
void ReadRueckgabeGroups(std::string_view& rest, TastaturStrg_rec_t& rec);

// The default hot-key text (15 entries, F2 to F12, Ctrl+X, Ctrl+S).
extern const char* const kDefaultHotKeyText;

// The menu text of a key with its modifiers ("F2", "Ctrl+S"). The widget layer installs the
// toolkit's; without one a built-in table of key names answers. Returns the previous hook.
using THotKeyTextFormatter = std::string (*)(uint16_t Key, TShiftState Shift);
THotKeyTextFormatter SetHotKeyTextFormatter(THotKeyTextFormatter formatter);
std::string DefaultHotKeyText(uint16_t Key, TShiftState Shift);

// The hot-key table: an ordered list of owned entries (nil slots are passed over). Not
// thread-safe.
class TTastaturStrgList {
 public:
  // With createHotKeys, ConfigStr becomes the default text and the table is read from it (by
  // this class's reader: a constructor runs no override).
  explicit TTastaturStrgList(bool createHotKeys = false);
  virtual ~TTastaturStrgList();
  TTastaturStrgList(const TTastaturStrgList&) = delete;
  TTastaturStrgList& operator=(const TTastaturStrgList&) = delete;

  std::string ConfigStr;
  bool BlockHK4UnusedFkt = false;
  bool MeasureWithVK_SCPACE = false;

  // The list: Add takes ownership (nil allowed); Items answers nil for an index out of range.
  int Count() const { return static_cast<int>(items_.size()); }
  TastaturStrg_rec_t* Items(int index) const;
  void Add(TastaturStrg_rec_t_p rec);
  void ClearList();

  // Replaces the content by the entries of the text (the default text when it is empty); a
  // malformed entry is dropped and the next one read. Always 0.
  virtual int32_t StringToTastaturStrgListe(const std::string& configStr);
  virtual std::string TastaturStrgListeToString() const;

  // New initialised entries, not added: the given numbers with function kind 16; or a full
  // copy of `p_TastaturStrg_rec` (an initialised entry for nil).
  static TastaturStrg_rec_t_p NewTastaturStrg_rec(int32_t FunktionsNr, int32_t SubNr,
                                                  int32_t FKT_GRP, int32_t FKT_NUMMER,
                                                  int32_t FKT_SUBNR, uint16_t Key,
                                                  TShiftState Shift, bool Activ);
  static TastaturStrg_rec_t_p NewTastaturStrg_rec(const TastaturStrg_rec_t* p_TastaturStrg_rec);

  // Same function: by the graphic numbers for kind 3, the function numbers for 16, else
  // |FunktionsNr| and SubNr. False when either is nil.
  static bool Vergleiche(const TastaturStrg_rec_t* RecIn1, const TastaturStrg_rec_t* RecIn2);
  // The first entry of the same function is copied into Search_rec: 0; -1 when none.
  int32_t FindHotKeyByFktNr(const TastaturStrg_rec_t* PTastaturStrg_rec_in,
                            TastaturStrg_rec_t& Search_rec) const;
  // The first active entry with this key and exactly this shift state: 0; -1 when none.
  int32_t FindFktNrByHotKey(int32_t Key, TShiftState Shift, TastaturStrg_rec_t& Search_rec) const;
  // " (" + key text + ")" of the first entry of that function that has a key; empty when none.
  std::string GetHotKeyText(int32_t FunktionsNr, int32_t SubNr) const;
  // Sets Activ of the first entry matching all five numbers.
  void HotKeyEnable(int32_t FunktionsNr, int32_t SubNr, int32_t FKT_GRP, int32_t FKT_NUMMER,
                    int32_t FKT_SUBNR, bool Activ);

 private:
  std::vector<std::unique_ptr<TastaturStrg_rec_t>> items_;
};

}  // namespace lorvik
