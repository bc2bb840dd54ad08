// System fields K9000-K10999: the frame, one row per field, the name table, the date forms.
#include "kfields/system_fields.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <tuple>

#include "configdb/config_db_rec.h"
#include "configdb/lorvik_user.h"
#include "core/bits.h"
#include "core/date_time.h"
#include "core/exception_log.h"
#include "core/format.h"
#include "core/steuer_record.h"
#include "core/sys_record.h"
#include "core/system_info.h"
#include "core/text_utils.h"
#include "datamodel/catalog_interface.h"
#include "datamodel/kernel_data.h"
#include "datamodel/kernel_records.h"
#include "datamodel/zusatzdaten_vorgabe.h"
#include "db/database_rec.h"
#include "db/db_display_name.h"
#include "kfields/hierarchy_info.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_operation.h"
#include "platform/os/guid.h"
#include "text/db_text.h"

namespace lorvik {
namespace {

// Answers gets and sets of the system fields: KFeld9000Operation finds the row of the number, runs
// its case on a SysCase and afterwards copies value, definition and names to the caller. The cases
// share the SysCase as working state: they read their source from the arguments, pass text on
// through Give and report trouble in result, which ends the call before anything is copied. Names
// come from the fixed table in SpecialNames or from the generic key. Date texts are built by
// FormatDateTimeKFeld, list texts by CatalogListToText and ProcessParamListToText.
struct TextAddr3 {
  int32_t g, k, s;
};

std::string DBTextAt(DB_text_t* t, const TextAddr3& a) { return GetDBText(t, a.g, a.k, a.s, 0); }

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  // Text of blanks alone must end here, because substr with npos as its start would throw.
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The width is a minimum: Pad(7, 2) gives "07", but Pad(2023, 2) keeps all four digits.
std::string Pad(int64_t v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(v));
  return buf;
}

// ---- the working cells of one system-field call ----
struct SysCase {
  // A reference to the caller's arguments, so writes through it take effect at once, while flags
  // and value are copies that stay inside the call. KFeld9000Operation fills the first four
  // members by position, so their order must not change.
  KFeldArgs& a;
  uint64_t flags;  // the cases may drop a name bit they serve themselves
  std::string value;
  const std::string& default_text;
  bool available = true;
  int32_t length = 0;
  // Goes out with the definition as the highest sub-key. It is not checked as a limit; a case
  // deals with larger sub-keys itself.
  int32_t max_sub = 0;
  int32_t result = kKFOk;
  // Once true, the generic name lookup at the end of the call is skipped.
  bool names_done = false;
  // Starts as the caller's NameVariant; SpecialNames replaces it for K9704.
  int32_t name_offset = 0;
  bool use_variant = false;
  bool definition_needs_value = false;  // bit 8 only together with bit 2
  bool display_as_value = false;

  int32_t S() const { return a.KFeldSubkey; }
  bool Set() const { return a.Direction != 0; }
  bool Has(uint64_t m) const { return HasAllBits64(flags, m); }
  // A value request: bit 2, or bit 9 where the field serves it like bit 2.
  bool Wants() const { return Has(kKFValue) || (display_as_value && Has(kKFDisplayText)); }
  // A value request on a set of a read-only field: 128, nothing changed.
  bool RefuseSet() {
    // A set without a value request is not refused, so the case simply goes on.
    if (Set() && Wants()) {
      result = kKFNotAvailable;
      return true;
    }
    return false;
  }
  // The exchange of a get: the formatted text becomes the value; a set keeps the caller's.
  void Give(const std::string& text) {
    if (!Set()) value = text;
  }
  void Missing() { result = kKFMissing; }
};

// ---- names ----

// A requested name (bit) into its output; without the output the result is 32.
template <class Fn>
void PutName(SysCase& c, uint64_t bit, std::string* out, Fn text) {
  // The text comes as a callable, so the lookup runs only when the name is asked for and has
  // somewhere to go.
  if (!c.Has(bit)) return;
  if (out == nullptr)
    c.result = kKFMissing;
  else
    *out = text();
}

// Serves the long and short names from fixed texts.
void FixedNames(SysCase& c, const TextAddr3& long_name, const TextAddr3& short_name) {
  PutName(c, kKFLongName, c.a.LongName, [&] { return DBTextAt(c.a.DB_text, long_name); });
  PutName(c, kKFShortName, c.a.ShortName, [&] { return DBTextAt(c.a.DB_text, short_name); });
  // This also ends the matter for the further name, which these fixed names do not serve.
  c.names_done = true;
}

struct NameRow {
  int32_t k;
  int32_t sub;  // -1: every sub-key
  TextAddr3 long_name, short_name;
};
// Names that differ from the generic ones (group 5, key K + 10000).
constexpr NameRow kNames[] = {
    {9400, -1, {2, 19107, 1}, {5, 12001, 0}},
    {9602, 0, {4, 8036, 60}, {4, 8036, 50}},
    {9602, 1, {2, 23676, 51}, {2, 23676, 1}},
    {9603, -1, {2, 14600, 5}, {2, 14600, 5}},
    {9604, -1, {2, 14600, 5001}, {2, 14600, 5001}},
    {9605, -1, {2, 60001, 1}, {2, 60001, 1}},
    {9606, -1, {2, 61001, 1}, {2, 61001, 1}},
    {9607, -1, {4, 3755, 1}, {4, 3755, 1}},
    {9965, -1, {5, 19995, 1}, {5, 19995, 2}},
    {9980, 0, {2, 9392, 1511}, {2, 9392, 1501}},
    {9980, 1, {2, 9392, 1521}, {2, 9392, 1501}},
    {9980, 2, {2, 9392, 1511}, {2, 9392, 1501}},
    {9980, 3, {1, 6130, 21}, {1, 6130, 22}},
    {9980, 4, {3, 11001, 11}, {3, 11001, 15}},
    {9980, 5, {2, 9392, 1601}, {2, 9392, 1605}},
    {9981, 0, {5, 19981, 1}, {5, 19981, 4}},
    {9982, 0, {3, 21165, 1}, {3, 21165, 3}},
    {9996, 1, {2, 23451, 20}, {2, 25260, 1}},
    {9996, 2, {2, 23451, 10}, {4, 27800, 1}},
    {9996, 3, {2, 23451, 15}, {4, 27800, 1}},
};

// The names of the call where they differ from the generic ones; marks them done.
void SpecialNames(SysCase& c) {
  // A request for the further name alone goes to the generic lookup, even for numbers that have a
  // row in the table.
  if ((c.flags & (kKFLongName | kKFShortName)) == 0) return;
  const int32_t k = c.a.KFeldNr;
  // The table is searched first, so the switch below sees only the sub-keys that have no row, for
  // example K9980 with sub-key 6.
  for (const NameRow& n : kNames)
    if (n.k == k && (n.sub < 0 || n.sub == c.S())) {
      FixedNames(c, n.long_name, n.short_name);
      return;
    }
  switch (k) {
    case 9980:
    case 9981:
    case 9982:  // sub-keys without a name get none
      c.names_done = true;
      return;
    case 9996:
      PutName(c, kKFLongName, c.a.LongName,
              [&] { return DBTextAt(c.a.DB_text, {5, 19996, 1}) + " / " + DBTextAt(c.a.DB_text, {2, 23451, 20}); });
      PutName(c, kKFShortName, c.a.ShortName,
              [&] { return DBTextAt(c.a.DB_text, {5, 19996, 2}) + " / " + DBTextAt(c.a.DB_text, {2, 25260, 1}); });
      c.names_done = true;
      return;
    case 9997:
      // Modes 1 and 2 ask for the name of the date form, so the date passed along is a mere 0. The
      // return code is dropped: a sub-key without a form, such as 10, yields an empty name.
      for (auto [bit, out, mode] : {std::tuple{kKFLongName, c.a.LongName, 1}, {kKFShortName, c.a.ShortName, 2}})
        PutName(c, bit, out, [&] {
          std::string t;
          FormatDateTimeKFeld(c.a.sys_B, c.a.DB_text, k, t, 0, mode, c.S());
          return t;
        });
      c.names_done = true;
      return;
    case 9704:  // generic key, the sub-key choosing the pair
      c.use_variant = true;
      // Sub-key 1 moves the name by 2, sub-key 2 by 4 and the others by 0, in place of the
      // caller's NameVariant.
      c.name_offset = c.S() == 1 ? 2 : c.S() == 2 ? 4 : 0;
      return;
    default:
      return;
  }
}

// ---- row kinds ----

// A text default (kind T).
void TextDefault(SysCase& c, bool valid, const std::string& text) {
  // Without the defaults record the result is missing, whatever was requested; a default that is
  // there but not valid reads as empty text with an OK result.
  if (c.a.Vorgaben == nullptr) return c.Missing();
  if (c.Wants()) c.Give(valid ? text : std::string());
}

// A catalog-number default (kind C).
void CatalogDefault(SysCase& c, bool valid, int32_t number, int32_t catalog) {
  // Sub-key 0 gives the number itself, 1 and 2 a text from the catalog, so the catalog module is
  // needed for those two alone. Other sub-keys are reported as unknown, but only when there is a
  // valid number to show.
  if (c.a.Vorgaben == nullptr) return c.Missing();
  if (!c.Wants() || !valid || number <= 0) return;  // the caller's text stays
  if (c.S() == 0) return c.Give(std::to_string(number));
  if (c.S() == 1 || c.S() == 2) {
    auto* cat = c.a.kernel != nullptr ? c.a.kernel->p_Katalog_IF_Modul : nullptr;
    if (cat == nullptr) return c.Missing();
    std::string text;
    // The text's key follows from the catalog number: catalog 4250 with sub-key 1 asks for 4252.
    // If the lookup fails for number 12, the value becomes "[12]" and the result stays OK.
    if (cat->GetEntryByNo(catalog, 0, number, catalog + 1 + c.S(), text, socNone) != 0)
      text = '[' + std::to_string(number) + "]";
    return c.Give(text);
  }
  c.result = kKFUnknownSubkey;
}

// The text of a project object by sub-key (9603 to 9606).
void ProjectText(SysCase& c, const TKFeldProjectObject* (*pick)(const TKFeldProject&)) {
  // Set ahead of the early returns, so that a request for the definition alone still gets it.
  c.max_sub = 3;
  if (c.RefuseSet() || !c.Wants()) return;
  const TKFeldProjectObject* o = c.a.Project != nullptr ? pick(*c.a.Project) : nullptr;
  // A missing project and a project without the wanted object look alike: "---" with an OK result.
  if (o == nullptr) return c.Give("---");
  if (c.S() == 2) return c.Give(o->SecondText());
  if (c.S() == 3) return c.Give(o->FirstText() + " / " + o->SecondText());
  c.Give(o->FirstText());
}

// Gives a pointer into the configuration database's own record, or null if either link on the way
// there is missing. The caller does not own it.
DB_User_rec_t* User(SysCase& c) {
  if (c.a.ConfigDB == nullptr || c.a.ConfigDB->pDBLORVIKUser == nullptr) return nullptr;
  return &c.a.ConfigDB->pDBLORVIKUser->User_rec;
}

// A user field: exchanged, and a set writes the caller's text into the in-memory user record.
void UserField(SysCase& c, std::string DB_User_rec_t::*field, const char* when_empty = nullptr) {
  DB_User_rec_t* u = User(c);
  // Checked before the request bits, so even a definition request fails without a user record.
  if (u == nullptr) return c.Missing();
  if (!c.Wants()) return;
  // Handled here because Give ignores sets. The final step of KFeld9000Operation also returns
  // early on a set, which makes this write the whole effect of the call.
  if (c.Set()) {
    u->*field = c.value;
    return;
  }
  const std::string& v = u->*field;
  // The substitute is shown but not stored: the record's field stays empty.
  c.value = v.empty() && when_empty != nullptr ? when_empty : v;
}

// The path of the hierarchy entry of the key: 9965/9995 the part's source, else the sub-key's.
void HierarchyPath(SysCase& c, bool by_part, int part) {
  if (c.a.kernel == nullptr) return c.Missing();
  if (!c.Wants()) return;
  // Sub-key 0 means entry 1. With by_part, the part's DSID takes precedence over the sub-key,
  // which counts again when there is no part.
  int32_t key = c.S() == 0 ? 1 : c.S();
  if (by_part && c.a.teil != nullptr) key = c.a.teil->DSID;
  const THierarchieInfo* e = FindHierarchieInfo(c.a.kernel, key);
  if (e == nullptr) return c.Give("---");
  // For "/data/a.txt", part 0 gives "a", part 1 "a.txt", part 2 "/data/" and other values the path
  // as stored.
  const std::filesystem::path p(e->FilePath);
  switch (part) {
    case 0: return c.Give(p.stem().string());
    case 1: return c.Give(p.filename().string());
    case 2: {
      std::string folder = p.parent_path().string();
      // The folder ends in exactly one added slash: the root "/" is left as it is, and a bare file
      // name has no folder, so the text stays empty.
      if (!folder.empty() && folder.back() != '/') folder += '/';
      return c.Give(folder);
    }
    default: return c.Give(e->FilePath);
  }
}

std::string ProgramFileVersion() {
  std::string v;
  GetVersionInfoString("", "FileVersion", v);
  return v;
}

// ---- the cases ----
using CaseFn = void (*)(SysCase&);

// Merkmal_Nr 3 in a part whose Merkm_anz is 12 reads "3 / 12". Without a part the value is "---".
void K9400(SysCase& c) {
  if (c.RefuseSet() || !c.Wants()) return;
  if (c.a.teil == nullptr) return c.Give("---");
  c.Give(std::to_string(c.a.Merkmal_Nr) + " / " + std::to_string(c.a.teil->Merkm_anz));
}
void K9500(SysCase& c) {
  if (c.a.sys_B == nullptr) return c.Missing();
  // The blank between the names is there even if one of them is empty.
  if (c.Wants()) c.Give(c.a.sys_B->firmenname1 + " " + c.a.sys_B->firmenname2);
}
void K9501(SysCase& c) { UserField(c, &DB_User_rec_t::Firma); }
// Unlike the user fields around it, this one cannot be changed: Give ignores a set, which still
// ends with an OK result.
void K9509(SysCase& c) {
  DB_User_rec_t* u = User(c);
  if (u == nullptr) return c.Missing();
  if (c.Wants()) c.Give(u->UserName);
}
void K9510(SysCase& c) { UserField(c, &DB_User_rec_t::Name, "NN"); }
void K9511(SysCase& c) { UserField(c, &DB_User_rec_t::Bereich); }
void K9512(SysCase& c) { UserField(c, &DB_User_rec_t::Abteilung); }
void K9513(SysCase& c) { UserField(c, &DB_User_rec_t::Telefon); }
void K9514(SysCase& c) { UserField(c, &DB_User_rec_t::Fax); }
void K9515(SysCase& c) { UserField(c, &DB_User_rec_t::Mail); }
void K9516(SysCase& c) { UserField(c, &DB_User_rec_t::Werkstatt); }
void K9517(SysCase& c) { UserField(c, &DB_User_rec_t::Kostenstelle); }
void K9600(SysCase& c) {
  // Both are needed even for a definition alone. The text key is the module key plus 2000.
  if (c.a.modul_key == 0 || c.a.DB_text == nullptr) return c.Missing();
  if (c.Wants()) c.Give(GetDBText(c.a.DB_text, 2, c.a.modul_key + 2000, 1, 0));
}
// Sets no value, so a get hands the caller's own text back, and the definition is written only if
// the value is requested as well.
void K9601(SysCase& c) {
  c.max_sub = 2;
  c.definition_needs_value = true;
}
void K9602(SysCase& c) {
  c.max_sub = 1;
  c.definition_needs_value = true;
  if (c.value.find('(') != std::string::npos) {
    if (c.a.LongName != nullptr) c.a.LongName->clear();
    if (c.a.ShortName != nullptr) c.a.ShortName->clear();
    // The bits are dropped so that SpecialNames does not fill the cleared names again from its
    // table. names_done is needed too, since a request for the further name would still start the
    // generic lookup.
    c.flags &= ~(kKFLongName | kKFShortName);
    c.names_done = true;
  }
}
void K9603(SysCase& c) {
  // The project itself is the object here. The written return type makes the lambda yield the base
  // pointer, without which it would not convert to the function pointer that ProjectText takes.
  ProjectText(c, [](const TKFeldProject& p) -> const TKFeldProjectObject* { return &p; });
}
void K9604(SysCase& c) {
  ProjectText(c, [](const TKFeldProject& p) -> const TKFeldProjectObject* { return p.CurrentPhase(); });
}
void K9605(SysCase& c) {
  ProjectText(c, [](const TKFeldProject& p) -> const TKFeldProjectObject* { return p.CurrentWorkSpace(); });
}
void K9606(SysCase& c) {
  ProjectText(c, [](const TKFeldProject& p) -> const TKFeldProjectObject* { return p.CurrentSession(); });
}
void K9607(SysCase& c) {
  c.max_sub = 1;
  if (c.RefuseSet() || !c.Wants()) return;
  // The sub-key makes no difference: the second text of the response is given for each of them.
  const TKFeldProjectObject* o = c.a.Project != nullptr ? c.a.Project->CurrentResponse() : nullptr;
  c.Give(o != nullptr ? o->SecondText() : "---");
}
void K9704(SysCase& c) {
  c.max_sub = 3;
  // Comes before the check for the defaults, so a refused set reports 128 rather than missing.
  if (c.RefuseSet()) return;
  const ZusatzdatenVorgabe_rec_t* v = c.a.Vorgaben;
  if (v == nullptr) return c.Missing();
  if (!c.Wants()) return;
  if (!v->IsValidDatum) return c.Give("---");
  std::string text;
  // A sub-key without a date form makes this result kKFUnknown, and the caller's value then stays
  // unchanged.
  c.result = FormatDateTimeKFeld(c.a.sys_B, c.a.DB_text, c.a.KFeldNr, text, LongToDateTime(v->Datum), 4, c.S());
  c.Give(text);
}
void K9705(SysCase& c) {
  const ZusatzdatenVorgabe_rec_t* v = c.a.Vorgaben;
  if (v == nullptr) return c.Missing();
  if (!c.Wants()) return;
  const std::string list = v->IsValidEreignis ? v->EreignisStr : std::string();
  // Only the last digit of the sub-key counts: 0 gives the stored list as it is, while 1 and 11
  // both ask for texts with key 4222.
  if (c.S() % 10 < 1) return c.Give(list);
  std::string text;
  CatalogListToText(list, 4221 + c.S() % 10, c.a.kernel != nullptr ? c.a.kernel->p_Katalog_IF_Modul : nullptr, text);
  c.Give(text);
}
// The arguments are evaluated before TextDefault can test Vorgaben, so each of them guards against
// null itself; the one-line cases below do the same.
void K9706(SysCase& c) { TextDefault(c, c.a.Vorgaben && c.a.Vorgaben->K0006State.Valid(), c.a.Vorgaben ? c.a.Vorgaben->Charge : ""); }
void K9707(SysCase& c) {
  CatalogDefault(c, c.a.Vorgaben && c.a.Vorgaben->IsValidNest, c.a.Vorgaben ? c.a.Vorgaben->Nest : 0, 4250);
}
void K9708(SysCase& c) {
  CatalogDefault(c, c.a.Vorgaben && c.a.Vorgaben->IsValidPruefer, c.a.Vorgaben ? c.a.Vorgaben->Pruefer : 0, 4090);
}
void K9709(SysCase& c) { TextDefault(c, c.a.Vorgaben && c.a.Vorgaben->IsValidText, c.a.Vorgaben ? c.a.Vorgaben->Text : ""); }
void K9710(SysCase& c) {
  CatalogDefault(c, c.a.Vorgaben && c.a.Vorgaben->IsValidMaschine, c.a.Vorgaben ? c.a.Vorgaben->Maschine : 0, 4060);
}
void K9711(SysCase& c) {
  const ZusatzdatenVorgabe_rec_t* v = c.a.Vorgaben;
  if (v == nullptr) return c.Missing();
  if (!c.Wants()) return;
  const std::string list = v->IsValidPParam ? v->PParam : std::string();
  if (c.S() % 10 < 1) return c.Give(list);
  std::string text;
  // Parameter and value have keys of their own: last digit 1 asks for 4243 and 4245, last digit 2
  // for 4244 and 4246.
  ProcessParamListToText(list, 4242 + c.S() % 10, 4244 + c.S() % 10, text,
                         c.a.kernel != nullptr ? c.a.kernel->p_Katalog_IF_Modul : nullptr);
  c.Give(text);
}
void K9712(SysCase& c) {
  CatalogDefault(c, c.a.Vorgaben && c.a.Vorgaben->IsValidPruefmit, c.a.Vorgaben ? c.a.Vorgaben->Pruefmit : 0, 4070);
}
void K9714(SysCase& c) {
  TextDefault(c, c.a.Vorgaben && c.a.Vorgaben->K0014State.Valid(), c.a.Vorgaben ? c.a.Vorgaben->K0014 : "");
}
// Two rules differ from the other catalog defaults: without the defaults record the call succeeds
// and changes nothing, and an invalid number is reported as missing instead of leaving the text
// alone.
void K9715(SysCase& c) {
  const ZusatzdatenVorgabe_rec_t* v = c.a.Vorgaben;
  if (v == nullptr) return;  // nothing happens
  if (!v->K0015State.Valid()) return c.Missing();
  CatalogDefault(c, true, v->K0015, 4260);
}
void K9716(SysCase& c) {
  TextDefault(c, c.a.Vorgaben && c.a.Vorgaben->K0016State.Valid(), c.a.Vorgaben ? c.a.Vorgaben->K0016 : "");
}
void K9717(SysCase& c) {
  TextDefault(c, c.a.Vorgaben && c.a.Vorgaben->K0017State.Valid(), c.a.Vorgaben ? c.a.Vorgaben->K0017 : "");
}
void K9753(SysCase& c) {
  TextDefault(c, c.a.Vorgaben && c.a.Vorgaben->IsValidAuftrag, c.a.Vorgaben ? c.a.Vorgaben->Auftrag : "");
}
void K9754To9760(SysCase& c) {
  const ZusatzdatenVorgabe_rec_t* v = c.a.Vorgaben;
  // Must come first, because the tables below take addresses inside the record.
  if (v == nullptr) return c.Missing();
  const KFieldState* states[] = {&v->K0054State, &v->K0055State, &v->K0056State, &v->K0057State,
                                 &v->K0058State, &v->K0059State, &v->K0060State};
  const std::string* texts[] = {&v->K0054, &v->K0055, &v->K0056, &v->K0057, &v->K0058, &v->K0059, &v->K0060};
  // K9756 gives index 2 and so K0056. The row for this case runs from 9754 to 9760, which keeps
  // the index within 0 to 6; both tables must stay in the same order.
  const size_t i = static_cast<size_t>(c.a.KFeldNr - 9754);
  TextDefault(c, states[i]->Valid(), *texts[i]);
}
void K9761(SysCase& c) {
  CatalogDefault(c, c.a.Vorgaben && c.a.Vorgaben->K0061State.Valid(), c.a.Vorgaben ? c.a.Vorgaben->K0061 : 0, 4270);
}
void K9762(SysCase& c) {
  CatalogDefault(c, c.a.Vorgaben && c.a.Vorgaben->K0062State.Valid(), c.a.Vorgaben ? c.a.Vorgaben->K0062 : 0, 4280);
}
void K9763(SysCase& c) {
  CatalogDefault(c, c.a.Vorgaben && c.a.Vorgaben->K0063State.Valid(), c.a.Vorgaben ? c.a.Vorgaben->K0063 : 0, 4290);
}
void K9965(SysCase& c) { HierarchyPath(c, true, 0); }
void K9970(SysCase& c) {
  if (c.RefuseSet()) return;
  if (c.a.steuer == nullptr) return c.Missing();
  if (!c.Wants()) return;
  // Sub-key 1 shows the start of the last access, the others its end. A time of 0 or less counts
  // as not set and reads "---".
  const double t = c.S() == 1 ? c.a.steuer->DTLastAccessStarted : c.a.steuer->DTLastAccessFinalized;
  c.Give(t > 0 ? DateTimeToStr(t, ProcessFormatSettings()) : "---");
}
void K9980(SysCase& c) {
  c.max_sub = 5;
  if (!c.Wants()) return;
  const std::string version = c.a.sys_B != nullptr ? c.a.sys_B->version_l_x : std::string();
  // A sub-key above 5 leaves the value as the caller gave it, with an OK result.
  switch (c.S()) {
    case 0: return c.Give(version);
    case 1: return c.Give(ProgramFileVersion());
    case 2: return c.Give(ProgramFileVersion() + " (" + version + ")");
    case 3: return c.Give("0");
    case 4: return c.Give("Win32");
    case 5: return c.Give("---");
    default: return;
  }
}
void K9981(SysCase& c) {
  // For another sub-key, or without the settings record, the caller's text is handed back
  // unchanged.
  if (c.Wants() && c.S() == 0 && c.a.sys_B != nullptr) c.Give(c.a.sys_B->version_mle_dll);
}
void K9982(SysCase& c) {
  if (!c.Wants()) return;
  const auto& hook = GetSystemFieldHooks().ForecastVersion;
  // The hook is optional and gets sys_B as it is, null included, so it has to cope with that.
  c.Give(hook ? hook(c.a.sys_B) : "X.X.X.X");
}
void K9984(SysCase& c) {
  c.max_sub = 2;
  if (c.a.sys_B == nullptr) return c.Missing();
  if (!c.Wants()) return;
  const DADIREZOZAdavizerov* conn =
      c.a.DataBase != nullptr ? c.a.DataBase->pDBLORVIKConnection.get() : nullptr;
  if (conn == nullptr) return c.Give(GetDBText(c.a.DB_text, 1, 4870, 101, 0));
  // Sub-key 2 names the data source, the others the display name. With no connection, a fixed text
  // was already given above.
  c.Give(c.S() == 2 ? GetDBDataSource(conn) : GetDBDisplayName(conn));
}
void K9985(SysCase& c) {
  if (c.a.sys_B == nullptr) return c.Missing();
  if (!c.Wants()) return;
  const uint8_t r = c.a.sys_B->Database_Read;
  if (r == 1) return c.Give(GetDBText(c.a.DB_text, 2, 25260, 1, 0));
  if (r == 2 || r == 4) return c.Give(GetDBText(c.a.DB_text, 2, 19130, 1, 0));
  c.Give("---");
}
void K9986(SysCase& c) {
  if (c.a.sys_B == nullptr) return c.Missing();
  if (!c.Wants()) return;
  const uint8_t r = c.a.sys_B->Database_Read;
  // The read-only mark counts only for kinds 2 and 4; with kind 1 the text 121 is chosen even if
  // the mark is set.
  const bool ro = (r == 2 || r == 4) && c.a.sys_B->Database_ReadOnly;
  c.Give(GetDBText(c.a.DB_text, 3, 376, ro ? 101 : 121, 0));
}
void K9987(SysCase& c) {
  if (c.a.sys_B == nullptr) return c.Missing();
  if (!c.Wants()) return;
  std::string name;
  GetClientComputerName(name);
  c.Give(name);
}
void K9988(SysCase& c) {
  c.max_sub = 2;
  if (c.a.sys_B == nullptr) return c.Missing();
  if (!c.Wants()) return;
  static constexpr const char* kVars[] = {"SESSIONNAME", "COMPUTERNAME", "CLIENTNAME"};
  // Keeps the index inside kVars. A sub-key outside it leaves the value alone, whereas a variable
  // that is not set gives an empty text.
  if (c.S() < 0 || c.S() > 2) return;
  const char* v = std::getenv(kVars[c.S()]);
  c.Give(v != nullptr ? v : "");
}
void K9989(SysCase& c) {
  if (c.a.steuer == nullptr) return c.Missing();
  if (c.Wants()) c.Give(c.a.steuer->ReportingJobName);
}
void K9990(SysCase& c) {
  if (c.a.steuer == nullptr) return c.Missing();
  if (!c.Wants()) return;
  // A reference, so the id made below is stored in the control record. Later requests get the same
  // id until someone empties it.
  std::string& id = c.a.steuer->Bericht_ID;
  if (id.empty()) {
    for (char ch : os::GuidToString(os::NewGuid()))
      if (ch != '{' && ch != '}' && ch != '-') id += ch;
  }
  c.Give(id);
}
void K9991(SysCase& c) {
  steuer_B_rec_t* s = c.a.steuer;
  if (s == nullptr || !s->DO_PrePrintToPDF) return c.Missing();
  if (!c.Wants()) return;
  // The first value request runs the callback and keeps the file name it returns, so later
  // requests reuse that name. If the callback returns an empty name, the next request calls it
  // again.
  if (s->PDF_FileName.empty()) s->PDF_FileName = s->DO_PrePrintToPDF(s->P_system_rec_ptr, s->Bericht_Bezeich);
  c.Give(s->PDF_FileName);
}
void K9992(SysCase& c) {
  if (c.a.sys_B == nullptr || !c.Wants()) return;  // the value stays
  const TErrorLogger* log = c.a.sys_B->FileErrorLog.get();
  const auto& hook = GetSystemFieldHooks().ErrorLogText;
  // Both the log and the hook are needed; if either is missing, a fixed text takes their place.
  if (log != nullptr && hook)
    c.Give(hook(*log));
  else
    c.Give(GetDBText(c.a.DB_text, 2, 19116, 301, 0));
}
void K9993(SysCase& c) { HierarchyPath(c, false, 2); }
void K9994(SysCase& c) { HierarchyPath(c, false, 3); }
void K9995(SysCase& c) { HierarchyPath(c, true, 1); }
void K9996(SysCase& c) {
  c.max_sub = 3;
  const steuer_B_rec_t* s = c.a.steuer;
  if (s == nullptr) return c.Missing();
  if (!c.Wants()) return;
  // Only the file name without its folder is shown.
  const std::string file = std::filesystem::path(s->Bericht_FileName).filename().string();
  switch (c.S()) {
    case 1: return c.Give(file);
    case 2: return c.Give(s->Bericht_Bezeich);
    // The Bericht_Bezeich_Spr text is preferred; when it is empty, the plain one steps in.
    case 3: return c.Give(!s->Bericht_Bezeich_Spr.empty() ? s->Bericht_Bezeich_Spr : s->Bericht_Bezeich);
    default: return c.Give((c.a.sys_B != nullptr ? c.a.sys_B->version_l_x : std::string()) + " " + file);
  }
}
void K9997(SysCase& c) {
  c.max_sub = 39;
  if (!c.Wants()) return;
  // Sub-key 0 is the date alone and needs no settings record. The other sub-keys go through
  // FormatDateTimeKFeld, whose own form 0 would add the time and which fails without sys_B.
  if (c.S() == 0) return c.Give(DateToStr(Now(), ProcessFormatSettings()));
  std::string text;
  c.result = FormatDateTimeKFeld(c.a.sys_B, c.a.DB_text, c.a.KFeldNr, text, Now(), 4, c.S());
  c.Give(text);
}
void K9998(SysCase& c) {
  if (c.Wants()) c.Give(TimeToStr(Now(), ProcessFormatSettings()));
}
void K9999(SysCase& c) {
  if (c.a.sys_B == nullptr) return c.Missing();
  if (c.Wants()) c.Give(c.a.sys_B->konf_path_B_rec.file_read);
}

// One row per field: K-number range, length of its definition, whether bit 9 is served like
// bit 2, and its case.
struct SysRow {
  int32_t lo, hi;
  // Becomes FieldLength in the definition.
  int32_t len;
  bool display_as_value;
  CaseFn fn;
};
// A number needs a row here to be served; without one the operation answers kKFUnknown. Ranges
// must not overlap, since FindRow takes the first match.
constexpr SysRow kRows[] = {
    {9400, 9400, 21, true, K9400},   {9500, 9500, 1, false, K9500},   {9501, 9501, 1, false, K9501},
    {9509, 9509, 1, false, K9509},   {9510, 9510, 1, false, K9510},   {9511, 9511, 1, false, K9511},
    {9512, 9512, 1, false, K9512},   {9513, 9513, 1, false, K9513},   {9514, 9514, 1, false, K9514},
    {9515, 9515, 1, false, K9515},   {9516, 9516, 1, false, K9516},   {9517, 9517, 1, false, K9517},
    {9600, 9600, 1, false, K9600},   {9601, 9601, 1, false, K9601},   {9602, 9602, 1, false, K9602},
    {9603, 9603, 21, true, K9603},   {9604, 9604, 21, true, K9604},   {9605, 9605, 21, true, K9605},
    {9606, 9606, 21, true, K9606},   {9607, 9607, 21, true, K9607},   {9704, 9704, 21, true, K9704},
    {9705, 9705, 0, true, K9705},    {9706, 9706, 21, true, K9706},   {9707, 9707, 21, true, K9707},
    {9708, 9708, 21, true, K9708},   {9709, 9709, 21, true, K9709},   {9710, 9710, 21, true, K9710},
    {9711, 9711, 0, true, K9711},    {9712, 9712, 21, true, K9712},   {9714, 9714, 99, true, K9714},
    {9715, 9715, 0, true, K9715},    {9716, 9716, 31, true, K9716},   {9717, 9717, 31, true, K9717},
    {9753, 9753, 21, true, K9753},   {9754, 9760, 31, true, K9754To9760}, {9761, 9761, 0, true, K9761},
    {9762, 9762, 0, true, K9762},    {9763, 9763, 0, true, K9763},    {9965, 9965, 1, false, K9965},
    {9970, 9970, 21, true, K9970},   {9980, 9980, 1, true, K9980},    {9981, 9981, 1, true, K9981},
    {9982, 9982, 1, true, K9982},    {9984, 9984, 1, true, K9984},    {9985, 9985, 1, true, K9985},
    {9986, 9986, 1, true, K9986},    {9987, 9987, 1, true, K9987},    {9988, 9988, 1, true, K9988},
    {9989, 9989, 1, true, K9989},    {9990, 9990, 1, true, K9990},    {9991, 9991, 1, true, K9991},
    {9992, 9992, 1, true, K9992},    {9993, 9993, 1, false, K9993},   {9994, 9994, 1, false, K9994},
    {9995, 9995, 1, false, K9995},   {9996, 9996, 1, false, K9996},   {9997, 9997, 1, false, K9997},
    {9998, 9998, 1, false, K9998},   {9999, 9999, 1, false, K9999},
};

const SysRow* FindRow(int32_t k) {
  for (const SysRow& r : kRows)
    if (k >= r.lo && k <= r.hi) return &r;
  return nullptr;
}

// ---- date forms ----

// ISO 8601 week and its week-numbering year.
void IsoWeek(int year, int month, int day, int& week, int& week_year) {
  const TDateTime d = EncodeDate(year, month, day);
  // DayOfWeek counts from Sunday 1 to Saturday 7: Sunday gives (1 + 5) % 7 + 1 = 7 and Monday (2 +
  // 5) % 7 + 1 = 1.
  const int iso_dow = (DayOfWeek(d) + 5) % 7 + 1;  // Monday 1 .. Sunday 7
  // The Thursday of a week decides which year the week belongs to. For Sunday, 1 January 2023, it
  // is 29 December 2022, 362 days after that year's 1 January; 362 / 7 gives 51, so the date lies
  // in week 52 of 2022.
  const TDateTime thursday = d - iso_dow + 4;
  int ty, tm, td;
  DecodeDate(thursday, ty, tm, td);
  week_year = ty;
  week = static_cast<int>((thursday - EncodeDate(ty, 1, 1)) / 7) + 1;
}

struct FormName {
  int32_t lo, hi;
  TextAddr3 long_name, short_name;
};
// The names of the date forms by sub-key. 10 and 19 are in no range, matching the gaps in the
// switch of FormatDateTimeKFeld; a new form needs an entry in both places.
constexpr FormName kFormNames[] = {
    {0, 0, {3, 490, 1}, {3, 490, 1}},           {3, 3, {3, 490, 1}, {3, 490, 1}},
    {5, 5, {3, 490, 1}, {3, 490, 1}},           {11, 11, {3, 490, 1}, {3, 490, 1}},
    {1, 1, {5, 19998, 1}, {5, 19998, 2}},       {4, 4, {5, 19998, 1}, {5, 19998, 2}},
    {2, 2, {5, 19997, 1}, {5, 19997, 2}},       {6, 6, {5, 19997, 1}, {5, 19997, 2}},
    {8, 9, {5, 19997, 1}, {5, 19997, 2}},       {7, 7, {2, 21820, 1}, {2, 21820, 1}},
    {33, 33, {2, 21820, 1}, {2, 21820, 1}},     {12, 12, {2, 21820, 2}, {2, 21820, 2}},
    {34, 34, {2, 21820, 2}, {2, 21820, 2}},     {13, 18, {2, 21820, 202}, {2, 21820, 202}},
    {20, 26, {2, 21820, 4}, {2, 21820, 4}},     {35, 35, {2, 21820, 4}, {2, 21820, 4}},
    {27, 32, {3, 2001, 1}, {3, 2001, 1}},       {36, 36, {2, 21820, 5}, {2, 21820, 5}},
    {37, 37, {2, 21820, 6}, {2, 21820, 6}},     {38, 38, {2, 21820, 7}, {2, 21820, 7}},
    {39, 39, {2, 21820, 81}, {2, 21820, 83}},
};

std::string Without(const std::string& format, const char* letters) {
  std::string f = format, out;
  for (const char* l = letters; *l != 0; ++l) {
    // Each letter is taken out of the previous result, so "dm" removes the day first and then the
    // month from what is left.
    RemoveFormatPart(f, *l, out);
    f = out;
  }
  return f;
}

}  // namespace

// One set of hooks for the whole process, made on the first call. The reference is writable, and
// what is assigned through it applies to the fields read afterwards.
SystemFieldHooks& GetSystemFieldHooks() {
  static SystemFieldHooks hooks;
  return hooks;
}

int32_t FormatDateTimeKFeld(sys_B_rec_t* sys_B, DB_text_t* DB_text, int32_t, std::string& Text, double Value,
                            int32_t Mode, int32_t KFeldSubkey) {
  Text.clear();
  const int32_t S = KFeldSubkey;
  // Modes 1 and 2 give the long or short name of the form rather than a date. They ignore Value
  // and need no settings, which is why sys_B is tested only after them.
  if (Mode == 1 || Mode == 2) {
    for (const FormName& n : kFormNames)
      if (S >= n.lo && S <= n.hi) {
        Text = GetDBText(DB_text, Mode == 1 ? n.long_name.g : n.short_name.g,
                         Mode == 1 ? n.long_name.k : n.short_name.k, Mode == 1 ? n.long_name.s : n.short_name.s, 0);
        return kKFOk;
      }
    return kKFUnknown;
  }
  if (sys_B == nullptr) return kKFUnknown;
  // the settings' own separators and day halves, on a copy: the process's stay as they are
  FormatSettings fs = ProcessFormatSettings();
  // A separator of 0 means not set and keeps the one of the process.
  if (sys_B->DateFormatSep != 0) fs.date_separator = sys_B->DateFormatSep;
  if (sys_B->TimeFormatSep != 0) fs.time_separator = sys_B->TimeFormatSep;
  fs.time_am = sys_B->TimeAMStr;
  fs.time_pm = sys_B->TimePMStr;
  const std::string& D = sys_B->DateFormatStr;
  const std::string& T = sys_B->TimeFormatStr;
  const std::string& J = sys_B->DateTimeTrenner;
  auto fmt = [&](const std::string& f) { return FormatDateTime(f, Value, fs); };
  const DateTimeParts p = DecodeDateTime(Value);
  int week = 0, week_year = 0;
  IsoWeek(p.year, p.month, p.day, week, week_year);
  // Counts from 1: 1 February lies 31 days after 1 January and is day 32.
  const int doy = static_cast<int>(EncodeDate(p.year, p.month, p.day) - EncodeDate(p.year, 1, 1)) + 1;
  // Whole-number division groups the months by three: May gives 4 / 3 + 1 = 2.
  const int quarter = (p.month - 1) / 3 + 1;
  // The padding to four digits guarantees that the last two can be cut out: 2023 gives "23".
  const std::string y4 = Pad(p.year, 4), y2 = y4.substr(2, 2);
  const std::string wy4 = Pad(week_year, 4), wy2 = wy4.substr(2, 2);
  const std::string week_text = GetDBText(DB_text, 2, 21820, 202, 0) + " ";
  const std::string quarter_text = GetDBText(DB_text, 3, 2001, 3, 0) + " ";
  std::string yy_format = D;
  // Shortens the first run of four y to two, so "dd.mm.yyyy" becomes "dd.mm.yy". Setting bit 0x20
  // turns capital letters into small ones, which lets mixed spellings match too.
  for (size_t i = 0; i + 4 <= yy_format.size(); ++i)
    if ((yy_format.compare(i, 4, "yyyy") == 0) || (yy_format.compare(i, 4, "YYYY") == 0) ||
        ((yy_format[i] | 0x20) == 'y' && (yy_format[i + 1] | 0x20) == 'y' && (yy_format[i + 2] | 0x20) == 'y' &&
         (yy_format[i + 3] | 0x20) == 'y')) {
      yy_format.replace(i, 4, "yy");
      break;
    }
  switch (S) {
    case 0:
    case 3: Text = fmt(D) + J + fmt(T); break;
    case 1: Text = fmt(T); break;
    case 2: Text = fmt(D); break;
    case 4: Text = fmt(Without(T, "s")); break;
    case 5: Text = fmt(D) + J + fmt(Without(T, "s")); break;
    case 6: Text = fmt(Without(D, "d")); break;
    case 7: Text = fmt(Without(D, "dm")); break;
    case 8: Text = fmt(Without(D, "y")); break;
    case 9: Text = fmt(yy_format); break;
    case 11: Text = fmt(D) + J + fmt(Without(T, "sm")); break;
    case 12: Text = fmt(Without(D, "dy")); break;
    // The week forms use the year the week belongs to, not the year of the date: form 16 shows 1
    // January 2023 as "52/2022".
    case 13: Text = week_text + Pad(week, 2) + "/" + wy4; break;
    case 14: Text = week_text + Pad(week, 2) + "/" + wy2; break;
    case 15: Text = week_text + Pad(week, 2); break;
    case 16: Text = Pad(week, 2) + "/" + wy4; break;
    case 17: Text = Pad(week, 2) + "/" + wy2; break;
    case 18: Text = Pad(week, 2); break;
    case 20: Text = fmt(Without(D, "my")); break;
    case 21: Text = std::to_string(doy) + "/" + y4; break;
    // Differs from form 21 for the first nine days only: day 5 is "05/2023" here and "5/2023"
    // there, and day 123 reads the same in both.
    case 22: Text = Pad(doy, 2) + "/" + y4; break;
    case 23: Text = std::to_string(doy) + "/" + y2; break;
    case 24: Text = Pad(doy, 2) + "/" + y2; break;
    case 25: Text = std::to_string(doy); break;
    case 26: Text = Pad(doy, 2); break;
    case 27: Text = quarter_text + std::to_string(quarter) + "/" + y4; break;
    case 28: Text = quarter_text + std::to_string(quarter) + "/" + y2; break;
    case 29: Text = quarter_text + std::to_string(quarter); break;
    case 30: Text = std::to_string(quarter) + "/" + y4; break;
    case 31: Text = std::to_string(quarter) + "/" + y2; break;
    case 32: Text = std::to_string(quarter); break;
    // The width of 2 does not shorten the year: 2023 stays "2023".
    case 33: Text = Pad(p.year, 2); break;
    case 34: Text = Pad(p.month, 2); break;
    case 35: Text = Pad(p.day, 2); break;
    case 36: Text = Pad(p.hour, 2); break;
    case 37: Text = Pad(p.minute, 2); break;
    case 38: Text = Pad(p.second, 2); break;
    case 39: Text = Pad(p.ms, 3); break;
    // Text was emptied at the start and is still empty here.
    default: return kKFUnknown;
  }
  return kKFOk;
}

void CatalogListToText(const std::string& List, int32_t FieldKey, TCatalogInterface_Basis* Catalog,
                       std::string& Text) {
  Text.clear();
  size_t pos = 0;
  while (pos <= List.size()) {
    const size_t comma = List.find(',', pos);
    const std::string item = List.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    // Moved on before the continue below, so that skipped items do not stop the loop. After the
    // last item it must pass size(), because the loop condition still admits size() itself and
    // would then never end.
    pos = comma == std::string::npos ? List.size() + 1 : comma + 1;
    const int32_t n = StrToIntDef(Trim(item), 0);
    // Empty items, zeros and text that is no number are dropped: "3,,x,7" without a catalog gives
    // "[3],[7]".
    if (n == 0) continue;
    if (!Text.empty()) Text += ",";
    std::string entry;
    if (Catalog == nullptr || Catalog->GetEntryByNo(4220, 0, n, FieldKey, entry, socNone) != 0)
      entry = '[' + std::to_string(n) + ']';
    Text += entry;
  }
}

void ProcessParamListToText(const std::string& List, int32_t ParamFieldKey, int32_t ValueFieldKey, std::string& Text,
                            TCatalogInterface_Basis* Catalog) {
  Text.clear();
  // The list must stand in square brackets, with pairs of parameter and value split by a blank.
  // Other text gives an empty result.
  if (List.empty() || List == "0" || List.size() < 2 || List.front() != '[' || List.back() != ']') return;
  const std::string inner = List.substr(1, List.size() - 2);
  auto entry = [&](int32_t catalog, int32_t n, int32_t key) {
    std::string t;
    if (Catalog == nullptr || Catalog->GetEntryByNo(catalog, 0, n, key, t, socNone) != 0)
      t = '[' + std::to_string(n) + "]";
    return t;
  };
  size_t pos = 0;
  while (pos < inner.size()) {
    while (pos < inner.size() && inner[pos] == ' ') ++pos;
    if (pos >= inner.size()) break;
    const size_t comma = inner.find(',', pos);
    const size_t end = comma == std::string::npos ? inner.size() : comma;
    const std::string pair = inner.substr(pos, end - pos);
    // The loop skips the blanks before a pair, so the first blank inside it separates parameter
    // from value. Without a catalog, "[3 5, 4 1]" gives "[3]/[5],[4]/[1]".
    pos = end + 1;
    const size_t blank = pair.find(' ');
    const int32_t param = StrToIntDef(pair.substr(0, blank), 0);
    // A parameter without a value counts as value 0 and is still shown; a pair is dropped only if
    // neither number is above 0.
    const int32_t value = blank == std::string::npos ? 0 : StrToIntDef(Trim(pair.substr(blank + 1)), 0);
    if (param <= 0 && value <= 0) continue;
    if (!Text.empty()) Text += ",";
    Text += entry(4240, param, ParamFieldKey) + "/" + entry(4241, value, ValueFieldKey);
  }
}

int32_t KFeld9000Operation(KFeldArgs& a, uint64_t flags, uint8_t) {
  if (a.KeyInfo == nullptr) return kKFMissing;
  // Tested before the case runs, so a set with an impossible name request changes nothing.
  if ((flags & (kKFLongName | kKFShortName)) != 0 && a.DB_text == nullptr) return kKFMissing;
  KeyInfo_t& info = *a.KeyInfo;
  SysCase c{a, flags, info.FieldValue, info.DefaultValue};
  c.name_offset = a.NameVariant;
  const SysRow* row = FindRow(a.KFeldNr);
  if (row == nullptr) {
    c.available = false;
    c.value = c.default_text;
    c.result = kKFUnknown;
  } else {
    c.length = row->len;
    // Has to be set before the case runs, because Wants depends on it.
    c.display_as_value = row->display_as_value;
    try {
      row->fn(c);
    } catch (const std::exception&) {
      // An exception from a case ends here as a missing result, so it does not reach the caller of
      // the field operation.
      NotifyHandledException();
      c.result = kKFMissing;
    }
  }
  // A set ends here: what it changes, its case has already done. Failed gets leave as well, with
  // the key info still as the caller passed it.
  if (c.result != kKFOk || c.Set() || !c.available) return c.result;
  if (c.Has(kKFAvailable)) info.IsFieldAvailable = true;
  if (c.Has(kKFDefinition) && (!c.definition_needs_value || c.Has(kKFValue))) {
    info.NameOfField = kKFNoColumnName;
    // Written with the definition too. When no value was requested, this is normally the caller's
    // own text again.
    info.FieldValue = c.value;
    info.FieldType = kKFTypeText;
    info.FieldLength = c.length;
    info.max_sub_punkt = c.max_sub;
    info.OutputLevel = 0;
    info.Editierbar = false;
  }
  if (c.Has(kKFValue) || (c.display_as_value && c.Has(kKFDisplayText))) info.FieldValue = c.value;
  // Uses the flags of the case, not those of the call, because K9602 may have removed name bits.
  if ((c.flags & (kKFLongName | kKFShortName | kKFFurtherName)) != 0) {
    if (a.DB_text == nullptr) return kKFMissing;
    // Has to run before the generic lookup, since it decides on names_done, the offset and the
    // variant. The generic key is the number plus 10000, so K9704 looks under 19704.
    SpecialNames(c);
    if (!c.names_done)
      c.result = GetKFeldNameTexts(a.DB_text, a.KFeldNr + 10000, c.name_offset, c.flags, a.LongName, a.ShortName,
                                   a.FurtherName, c.use_variant ? 1 : 0, 0);
  }
  return c.result;
}

// Serves the single number 10000, which has names but no value of its own. Other numbers in the
// range get the default value and kKFUnknown.
int32_t KFeld10000Operation(KFeldArgs& a, uint64_t flags, uint8_t) {
  if (a.KeyInfo == nullptr) return kKFMissing;
  KeyInfo_t& info = *a.KeyInfo;
  if (a.KFeldNr != 10000) {
    info.FieldValue = info.DefaultValue;
    return kKFUnknown;
  }
  // A set is accepted and has no effect.
  if (a.Direction != 0) return kKFOk;
  if (HasAllBits64(flags, kKFAvailable)) info.IsFieldAvailable = true;
  if (HasAllBits64(flags, kKFDefinition)) {
    // The definition is emptied on purpose rather than skipped, so nothing from an earlier field
    // remains in a reused key info.
    info.NameOfField.clear();
    info.FieldType = 0;
    info.FieldLength = 0;
    info.OutputLevel = 0;
  }
  if ((flags & (kKFLongName | kKFShortName | kKFFurtherName)) != 0) {
    if (a.DB_text == nullptr) return kKFMissing;
    // 20000 follows the generic rule as well: 10000 + 10000.
    return GetKFeldNameTexts(a.DB_text, 20000, a.NameVariant, flags, a.LongName, a.ShortName, a.FurtherName, 0, 0);
  }
  return kKFOk;
}

void RegisterSystemFields() {
  RegisterKFeldRange(KFeldRange::K9000, KFeld9000Operation);
  RegisterKFeldRange(KFeldRange::K10000, KFeld10000Operation);
}

}  // namespace lorvik
