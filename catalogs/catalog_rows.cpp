#include "catalogs/catalog_rows.h"

#include <charconv>
#include <cstring>
#include <stdexcept>
#include <string>

#include "catalogs/catalog_numbers.h"
#include "core/date_time.h"
#include "db/config_db_objects.h"
#include "text/language_numbers.h"

namespace lorvik {

namespace {

// Column access of one row by position, on the row's own values (no copies).
struct RowReader {
  dac::DataSet& row;
  int n;
  const dac::Row& values = row.CurrentRow();
  const dac::Value& V(int i) const {
    static const dac::Value null;
    return static_cast<size_t>(i) < values.size() ? values[static_cast<size_t>(i)] : null;
  }
  std::string S(int i) const { return V(i).IsNull() ? std::string() : V(i).AsString(); }
  template <size_t N>
  void Text(char16_t (&field)[N], int i) const {
    const dac::Value& v = V(i);
    if (const std::string* s = v.Get<std::string>())
      SetEntryText(field, *s);
    else
      SetEntryText(field, v.IsNull() ? std::string() : v.AsString());
  }
  int32_t I(int i) const { return V(i).IsNull() ? 0 : V(i).AsInteger(); }
  int64_t Ranged(int i, int64_t hi, const char* what) const {
    if (V(i).IsNull()) return 0;
    const int64_t v = V(i).AsInt64();
    if (v < 0 || v > hi) throw std::range_error(std::string(what) + " out of range: " + std::to_string(v));
    return v;
  }
  uint16_t State(int i) const { return static_cast<uint16_t>(Ranged(i, 65535, "state")); }
  uint8_t Byte(int i) const { return static_cast<uint8_t>(Ranged(i, 255, row.Fields(i).name().c_str())); }
  int32_t Date(int i) const { return V(i).IsNull() ? 0 : DateTimeToLong(V(i).AsDateTime().days); }
};

int32_t IntOr0(std::string text) {
  const size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return 0;
  const size_t b = text.find_last_not_of(" \t");
  text = text.substr(a, b - a + 1);
  int32_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && p == text.data() + text.size() ? v : 0;
}

// Position of a named column, -1 when the row has none.
int Col(dac::DataSet& row, const char* name) { return row.FindFieldIndex(name); }

void SetNullable(dac::DataSet& row, int i, double v) {
  if (IsCatalogMissing(v))
    row.Fields(i).Clear();
  else
    row.Fields(i).SetValue(dac::Value(v));
}

}  // namespace

void ReadEntryFromRow(dac::DataSet& Row, int32_t CatalogKey, int32_t SubCatalog, bool Sap, eg_file_rec_t& e) {
  std::memset(&e, 0, sizeof e);
  e.Key1 = CatalogKey;
  e.Subkey1 = SubCatalog;
  RowReader r{Row, Row.FieldCount()};
  const int n = r.n;
  switch (CatalogKey) {
    case kCatCustomers: case kCatManufacturers: case kCatSuppliers:
      e.Key2 = r.I(0);
      r.Text(e.NrText, 1);
      r.Text(e.FName1, 2);
      r.Text(e.FName2, 3);
      r.Text(e.FAbt, 10);
      r.Text(e.FWerk, 9);
      r.Text(e.FStrPostf, 7);
      r.Text(e.FPLZOrt, 6);
      r.Text(e.FLand, 4);
      r.Text(e.Comment, 11);
      if (n >= 13) e.State = r.State(12);
      break;
    case kCatOrders: {
      e.Key2 = r.I(1);
      r.Text(e.NrText, 2);
      if (int i = Col(Row, "PABEZEICH"); i >= 0) SetEntryText(e.Text, r.S(i));
      if (int i = Col(Row, "PABEMERK"); i >= 0) SetEntryText(e.Comment, r.S(i));
      // The order state has always been taken as its low 16 bits.
      if (int i = Col(Row, "PASTATE"); i >= 0) e.State = static_cast<uint16_t>(r.I(i));
      break;
    }
    case kCatMaterials:
      e.Key2 = r.I(0);
      r.Text(e.NrText, 1);
      r.Text(e.WsBezeich, 2);
      e.WsAlpha = CatalogMissingValue();
      e.WsUnsAlpha = CatalogMissingValue();
      if (n >= 4) e.State = r.State(3);
      if (n >= 5) r.Text(e.Comment, 4);
      if (n >= 7) {
        if (!Row.Fields(5).IsNull()) e.WsAlpha = Row.Fields(5).AsFloat();
        if (!Row.Fields(6).IsNull()) e.WsUnsAlpha = Row.Fields(6).AsFloat();
      }
      break;
    case kCatDrawings:
      e.Key2 = r.I(0);
      r.Text(e.NrText, 1);
      r.Text(e.Text, 2);
      if (n >= 5) e.State = r.State(4);
      if (n >= 6) r.Text(e.Comment, 5);
      break;
    case kCatMachines:
      e.Key2 = r.I(0);
      r.Text(e.NrText, 1);
      r.Text(e.MaschBez, 2);
      r.Text(e.Comment, 5);
      if (n >= 7) e.State = r.State(6);
      if (n >= 9) {
        r.Text(e.MBereich, 7);
        r.Text(e.MAbt, 8);
      }
      if (n >= 11) {
        r.Text(e.MOpNr, 9);
        r.Text(e.MExtRefNr, 10);
      }
      break;
    case kCatGauges:
      e.Key2 = r.I(1);
      r.Text(e.NrText, 2);
      r.Text(e.Bezeichnung, 3);
      r.Text(e.Gruppe, 0);
      e.LastCalib = r.Date(6);
      e.NextCalib = r.Date(7);
      r.Text(e.Comment, 18);
      if (n >= 20) e.State = r.State(19);
      if (n >= 24) {
        r.Text(e.PMIPAddr, 20);
        r.Text(e.PMOrt, 9);
        r.Text(e.PMCompModel, 21);
        r.Text(e.PMLorvikVers, 22);
        r.Text(e.PMSoftware, 23);
      }
      break;
    case kCatUnits:
      e.Key2 = r.I(0);
      r.Text(e.NrText, 1);
      r.Text(e.Text, 1);  // a unit's text is also its number
      if (n >= 3) e.State = r.State(2);
      if (n >= 4) r.Text(e.Comment, 3);
      break;
    case kCatInspectors: case kCatEmployees:
      e.Key2 = r.I(0);
      r.Text(e.NrText, 1);
      r.Text(e.Name2, 2);
      r.Text(e.Abt, 3);
      r.Text(e.Telefon, 4);
      if (n >= 9) {
        r.Text(e.Fax, 5);
        r.Text(e.EMail, 6);
        r.Text(e.Position, 7);
        r.Text(e.Anrede, 8);
      }
      if (n >= 10) e.State = r.State(9);
      if (n >= 11) r.Text(e.Comment, 10);
      break;
    case kCatContractors:
      e.Key2 = r.I(0);
      r.Text(e.NrText, 1);
      r.Text(e.Text, 2);
      r.Text(e.Comment, 11);
      if (n >= 13) e.State = r.State(12);
      break;
    case kCatProducts:
      e.Key2 = r.I(0);
      r.Text(e.NrText, 1);
      r.Text(e.Text, 2);
      e.Attr = r.I(3);
      if (n >= 5) e.State = r.State(4);
      if (n >= 6) r.Text(e.Comment, 5);
      break;
    case kCatEvents:
      e.Key2 = r.I(0);
      r.Text(e.NrText, 2);
      r.Text(e.Text, 1);
      if (n >= 4) e.State = r.State(3);
      if (n >= 6) r.Text(e.Comment, 5);
      break;
    case kCatOrderClasses:
      if (Sap) {
        e.Key2 = r.I(0);
        r.Text(e.NrText, 1);
        r.Text(e.OKKurzText, 3);
        r.Text(e.OKLangText, 2);
        const std::string rating = r.S(3);
        e.OKBewert = rating == "R" ? 2 : rating == "A" ? 1 : 0;
        e.OKRang = IntOr0(r.S(1));
        r.Text(e.Comment, 4);
        break;
      }
      e.Key2 = r.I(0);
      r.Text(e.NrText, 1);
      r.Text(e.OKKurzText, 3);
      r.Text(e.OKLangText, 2);
      e.OKRang = n >= 5 ? IntOr0(r.S(4)) : 0;
      if (n > 5) e.OKBewert = r.Byte(5);
      if (n > 6) e.State = r.State(6);
      if (n > 7) r.Text(e.Comment, 7);
      if (n >= 9) e.Default = r.Byte(8);
      break;
    case kCatProcessParams:
      e.Key2 = r.I(0);
      r.Text(e.NrText, 1);
      r.Text(e.PPKurzText, 2);
      r.Text(e.PPLangText, 3);
      if (n >= 5) e.State = r.State(4);
      if (n >= 6) r.Text(e.Comment, 5);
      break;
    case kCatProcessParamValues: case kCatProcessParamValuesAlias:
      e.Key2 = r.I(0);
      r.Text(e.NrText, 1);
      r.Text(e.PPLangText, 2);
      if (n >= 4) e.Subkey1 = r.I(3);
      break;
    case kCatCavities:
      e.Key2 = r.I(1);
      r.Text(e.NrText, 3);
      r.Text(e.Text, 0);
      if (n >= 5) e.State = r.State(4);
      if (n >= 6) r.Text(e.Comment, 5);
      break;
    case kCatFree1: case kCatFree2: case kCatFree3:
      e.Key2 = r.I(0);
      r.Text(e.NrText, 1);
      r.Text(e.Text, 2);
      if (n >= 4) e.State = r.State(3);
      if (n >= 5) r.Text(e.Comment, 4);
      break;
    default:
      break;
  }
}

void SetTextColumn(dac::Field Field, const std::string& Text) { SetFieldAsString(&Field, Text); }

void WriteEntryToRow(dac::DataSet& Row, const eg_file_rec_t& e) {
  const int n = Row.FieldCount();
  auto I = [&](int i, int64_t v) { Row.Fields(i).SetValue(dac::Value(v)); };
  auto T = [&](int i, const auto& field) { SetTextColumn(Row.Fields(i), EntryText(field)); };
  auto named = [&](const char* name) { return Row.FindFieldIndex(name); };
  switch (e.Key1) {
    case kCatCustomers: case kCatManufacturers: case kCatSuppliers:
      I(0, e.Key2); T(1, e.NrText); T(2, e.FName1); T(3, e.FName2); T(10, e.FAbt); T(9, e.FWerk);
      T(7, e.FStrPostf); T(6, e.FPLZOrt); T(4, e.FLand); T(11, e.Comment);
      if (n > 12) I(12, e.State);
      break;
    case kCatOrders:
      I(0, 0); I(1, e.Key2); T(2, e.NrText);
      if (int i = named("PABEZEICH"); i >= 0) T(i, e.Text);
      if (int i = named("PABEMERK"); i >= 0) T(i, e.Comment);
      if (int i = named("PASTATE"); i >= 0) I(i, e.State);
      break;
    case kCatMaterials:
      I(0, e.Key2); T(1, e.NrText); T(2, e.WsBezeich);
      if (n >= 4) I(3, e.State);
      if (n >= 5) T(4, e.Comment);
      if (n >= 7) {
        SetNullable(Row, 5, e.WsAlpha);
        SetNullable(Row, 6, e.WsUnsAlpha);
      }
      break;
    case kCatDrawings:
      I(0, e.Key2); T(1, e.NrText); T(2, e.Text);
      if (n >= 5) I(4, e.State);
      if (n >= 6) T(5, e.Comment);
      break;
    case kCatMachines:
      I(0, e.Key2); T(1, e.NrText); T(2, e.MaschBez); T(5, e.Comment);
      if (n >= 7) I(6, e.State);
      if (n >= 9) { T(7, e.MBereich); T(8, e.MAbt); }
      if (n >= 11) { T(9, e.MOpNr); T(10, e.MExtRefNr); }
      break;
    case kCatUnits:
      I(0, e.Key2); T(1, e.Text);
      if (n >= 3) I(2, e.State);
      if (n >= 4) T(3, e.Comment);
      break;
    case kCatInspectors: case kCatEmployees:
      I(0, e.Key2); T(1, e.NrText); T(2, e.Name2); T(3, e.Abt); T(4, e.Telefon);
      if (n >= 9) { T(5, e.Fax); T(6, e.EMail); T(7, e.Position); T(8, e.Anrede); }
      if (n >= 10) I(9, e.State);
      if (n >= 11) T(10, e.Comment);
      break;
    case kCatContractors:
      I(0, e.Key2); T(1, e.NrText); T(2, e.Text); T(11, e.Comment);
      if (n > 12) I(12, e.State);
      break;
    case kCatProducts:
      I(0, e.Key2); T(1, e.NrText); T(2, e.Text); I(3, e.Attr);
      if (n >= 5) I(4, e.State);
      if (n >= 6) T(5, e.Comment);
      break;
    case kCatEvents:
      I(0, e.Key2); T(2, e.NrText); T(1, e.Text);
      if (n >= 4) I(3, e.State);
      if (n >= 6) T(5, e.Comment);
      break;
    case kCatOrderClasses:
      I(0, e.Key2); T(1, e.NrText); T(3, e.OKKurzText); T(2, e.OKLangText);
      if (n > 4) I(4, e.OKRang);
      if (n > 5) I(5, e.OKBewert);
      if (n >= 7) I(6, e.State);
      if (n >= 8) T(7, e.Comment);
      if (n > 8) I(8, e.Default);
      break;
    case kCatProcessParams:
      I(0, e.Key2); T(1, e.NrText); T(2, e.PPKurzText); T(3, e.PPLangText);
      if (n >= 5) I(4, e.State);
      if (n >= 6) T(5, e.Comment);
      break;
    case kCatFree1: case kCatFree2: case kCatFree3:
      I(0, e.Key2); T(1, e.NrText); T(2, e.Text);
      if (n >= 4) I(3, e.State);
      if (n >= 5) T(4, e.Comment);
      break;
    default:
      break;
  }
}

void UserToEntry(int32_t CatalogKey, const calvex_user_rec_t* User, int32_t UsZusValue, eg_file_rec_t* Entry) {
  if (!Entry || !User) return;
  Entry->Key1 = CatalogKey;
  Entry->Subkey1 = 0;
  Entry->Key2 = User->Nr;
  SetEntryText(Entry->NrText, User->Name1);
  SetEntryText(Entry->Name2, User->Name2);
  SetEntryText(Entry->Abt, User->Abt);
  SetEntryText(Entry->Telefon, User->Fon);
  SetEntryText(Entry->Fax, User->Fax);
  SetEntryText(Entry->EMail, User->EMail);
  SetEntryText(Entry->Position, User->Pos);
  SetEntryText(Entry->Anrede, User->Anrede);
  if (UsZusValue == -1) Entry->State = 1;  // an obsolete user
}

}  // namespace lorvik
