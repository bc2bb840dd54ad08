/*
 * Converts the inspection status held in a merkmal_rec_t to slash-separated text and back. One
 * table of rows describes each item once, and both directions walk that table, so reading and
 * writing cannot drift apart. Text behind the last item is kept in CompatStr_K2996 and written out
 * again. When a width is given, the builder shortens the text by rebuilding it from reduced parts,
 * and the caller's record stays unchanged.
 */
#include "datamodel/megage25.h"

#include <iostream>
#include <utility>
#include <vector>

#include "datamodel/config_text_codec.h"
#include "graphics/font_info.h"
#include "platform/os/codepage.h"

namespace lorvik {

namespace {

using Row = TConfigItem<merkmal_rec_t>;
using K = TConfigItemKind;

#define LORVIK_NUM(item, kind, def, lo, hi, field) \
  LORVIK_CONFIG_NUM_ROW(merkmal_rec_t, item, kind, def, lo, hi, field)
// Plain token replacement inside the rows: m.S.Messen becomes m.Merkmal_Status_rec.Messen. It is
// undefined after the table so that the single letter does not leak into later code.
#define S Merkmal_Status_rec

// Built once, on the first call. Rows have to stay in item order, because BuildMeGage25 fetches
// item 7 by its index 6.
const std::vector<Row>& MeGage25Rows() {
  static const std::vector<Row> rows = CompileConfigRows<merkmal_rec_t>({
      LORVIK_NUM(1, K::Checked, 0, 0, 255, S.Stichprobenstatus_rec.Stichprobe_Status),
      LORVIK_NUM(2, K::Int, 0, 0, 0, S.Stichprobenstatus_rec.Stichprobe_StartWert_int),
      LORVIK_NUM(3, K::Int, 0, 0, 0, S.Stichprobenstatus_rec.Stichprobe_StartWert_DB),
      LORVIK_NUM(4, K::Checked, 0, 0, 255, S.Stichprobenstatus_rec.MessungStatus),
      // Alarm bits reach 2^31 and above: the whole unsigned range reads back.
      LORVIK_NUM(5, K::Checked, 0, 0, 4294967295LL, S.open_alarm_typ),
      LORVIK_NUM(6, K::Checked, 0, 0, 4294967295LL, S.open_alarm_code),
      Row{7, K::Text, 0, 0, 0, nullptr, nullptr,
          [](const merkmal_rec_t& m) {
            std::string t;
            CharArrayToStr(m.S.pending_events, 254, t);
            return t;
          },
          [](merkmal_rec_t& m, const std::string& t) { StrToCharArray(t, m.S.pending_events, 254); },
          nullptr, nullptr},
      LORVIK_NUM(8, K::Int, 0, 0, 0, S.open_Alarm_Time),
      LORVIK_NUM(9, K::Int, 0, 0, 0, DT_LetztePruefungStpr),
      LORVIK_NUM(10, K::Int, 0, 0, 0, S.AktuelleHaeufigkeitDyn),
      LORVIK_NUM(11, K::Int, 0, 0, 0, S.ZustandDyn),
      LORVIK_NUM(12, K::Int, 0, 0, 0, S.PrueffrequenzDyn),
      LORVIK_NUM(13, K::Int, 1, 0, 0, S.PrueflosStartwert),
      LORVIK_NUM(14, K::Int, 0, 0, 0, S.AnzahlSondermessungen),
      LORVIK_NUM(15, K::Int, 0, 0, 0, S.AnzahlWiederholungsmessungen),
      LORVIK_NUM(16, K::Int, 0, 0, 0, S.AktuellerZaehlerDyn),
      LORVIK_NUM(17, K::Int, 1, 0, 0, S.Messen),
      Row{18, K::Bool, 0, 0, 0, [](const merkmal_rec_t& m) -> int64_t { return m.S.SyncCounter; },
          [](merkmal_rec_t& m, int64_t v) { m.S.SyncCounter = v != 0; }, nullptr, nullptr, nullptr,
          nullptr},
  });
  return rows;
}

#undef S
#undef LORVIK_NUM

std::string Compat(const merkmal_rec_t& m) {
  std::string t;
  CharArrayToStr(m.Konfig.CompatStr_K2996, 254, t);
  return t;
}

// Widths are counted in UTF-16 units, not bytes: "ä" takes two bytes in UTF-8 but counts as 1, and
// a character outside the basic plane counts as 2.
size_t Units(std::string_view utf8) { return os::Utf8ToUtf16(utf8).size(); }

// The first `units` UTF-16 units of a UTF-8 text, never splitting a character.
std::string HeadUnits(const std::string& utf8, size_t units) {
  std::u16string w = os::Utf8ToUtf16(utf8);
  if (w.size() <= units) return utf8;
  // If the last unit kept is a high surrogate, its partner would be cut off, so it goes too. A
  // letter followed by one emoji has 3 units; asked for 2, the letter alone is returned.
  if (units > 0 && w[units - 1] >= 0xD800 && w[units - 1] <= 0xDBFF) --units;
  return os::Utf16ToUtf8(std::u16string_view(w).substr(0, units));
}

}  // namespace

// Returns 0 for any text, as tokens that do not fit are not reported to the caller.
int ParseMeGage25(const std::string& Text, merkmal_rec_t* Merkmal, int Item) {
  if (!Merkmal) return 32;
  ParseConfigText(Text, *Merkmal, Item, MeGage25Rows(), [](merkmal_rec_t& m, std::string_view tail) {
    SetConfigTail(tail, m.Konfig.CompatStr_K2996, 254);
  });
  return 0;
}

int BuildMeGage25(std::string& Text, const merkmal_rec_t* Merkmal, int Item, size_t MaxChars, bool* Shortened) {
  // Set before the null check, so the flag is defined on the early returns too.
  if (Shortened) *Shortened = false;
  if (!Merkmal) return 32;
  std::string compat = Compat(*Merkmal);
  Text = BuildConfigText(*Merkmal, Item, MeGage25Rows(), compat);
  if (Item > 0 || MaxChars == 0 || Units(Text) <= MaxChars) return 0;

  // Whole tail items go first, from the end.
  const size_t full = Units(Text);
  // Each pass drops the part behind the last slash and measures again: "77/88/99" becomes "77/88",
  // then "77", then empty.
  while (!compat.empty() && Units(Text) > MaxChars) {
    const size_t slash = compat.rfind('/');
    compat = slash == std::string::npos ? std::string() : compat.substr(0, slash);
    Text = BuildConfigText(*Merkmal, Item, MeGage25Rows(), compat);
  }
  if (Units(Text) > MaxChars) {
    // Then the end of the pending events.
    merkmal_rec_t copy = *Merkmal;
    const std::string events = MaskConfigText(MeGage25Rows()[6].GetText(copy));
    // The surplus is measured on the masked events, because a "/" takes three characters there as
    // "%2F". The comparison below keeps the unsigned subtraction from wrapping when the surplus
    // exceeds the events.
    const size_t over = Units(Text) - MaxChars;
    const size_t have = Units(events);
    std::string kept = HeadUnits(events, have > over ? have - over : 0);
    // A mask cut in half ("%2") would read back as text: drop it whole.
    const size_t pct = kept.rfind('%');
    // For "ab%2" the mask starts at 2 and 2 + 3 > 4, so "ab" remains; "ab%2F" is complete and
    // stays.
    if (pct != std::string::npos && pct + 3 > kept.size()) kept.resize(pct);
    // SetText expects plain text. Without unmasking, the next build would mask the percent signs a
    // second time and turn "%2F" into "%252F".
    MeGage25Rows()[6].SetText(copy, UnmaskConfigText(kept));
    Text = BuildConfigText(copy, Item, MeGage25Rows(), compat);
  }
  std::clog << "MEGAGE25 shortened from " << full << " to " << Units(Text) << " characters\n";
  if (Shortened) *Shortened = true;
  return 0;
}

}  // namespace lorvik
