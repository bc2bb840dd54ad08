#include "catalogs/catalog_rows.h"

#include <charconv>
#include <stdexcept>
#include <string>

#include "core/date_time.h"
#include "db/config_db_objects.h"

namespace lorvik {

namespace {

// Column access of one row by position.
struct RowReader {
  dac::DataSet& row;
  int n;
  std::string S(int i) { return row.Fields(i).IsNull() ? std::string() : row.Fields(i).AsString(); }
  int32_t I(int i) { return row.Fields(i).IsNull() ? 0 : row.Fields(i).AsInteger(); }
  int64_t Ranged(int i, int64_t hi, const char* what) {
    if (row.Fields(i).IsNull()) return 0;
    const int64_t v = row.Fields(i).AsInt64();
    if (v < 0 || v > hi) throw std::range_error(std::string(what) + " out of range: " + std::to_string(v));
    return v;
  }
  uint16_t State(int i) { return static_cast<uint16_t>(Ranged(i, 65535, "state")); }
  uint8_t Byte(int i) { return static_cast<uint8_t>(Ranged(i, 255, row.Fields(i).name().c_str())); }
  int32_t Date(int i) {
    return row.Fields(i).IsNull() ? 0 : DateTimeToLong(row.Fields(i).AsDateTime().days);
  }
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
  e = ZeroEntry(CatalogKey, SubCatalog, 0);
  RowReader r{Row, Row.FieldCount()};
  const int n = r.n;
  switch (CatalogKey) {
    case 4000: case 4010: case 4020:
      e.Key2 = r.I(0);
      SetEntryText(e.NrText, r.S(1));
      SetEntryText(e.FName1, r.S(2));
      SetEntryText(e.FName2, r.S(3));
      SetEntryText(e.FAbt, r.S(10));
      SetEntryText(e.FWerk, r.S(9));
      SetEntryText(e.FStrPostf, r.S(7));
      SetEntryText(e.FPLZOrt, r.S(6));
      SetEntryText(e.FLand, r.S(4));
      SetEntryText(e.Comment, r.S(11));
      if (n >= 13) e.State = r.State(12);
      break;
    case 4030: {
      e.Key2 = r.I(1);
      SetEntryText(e.NrText, r.S(2));
      if (int i = Col(Row, "PABEZEICH"); i >= 0) SetEntryText(e.Text, r.S(i));
      if (int i = Col(Row, "PABEMERK"); i >= 0) SetEntryText(e.Comment, r.S(i));
      // The order state has always been taken as its low 16 bits.
      if (int i = Col(Row, "PASTATE"); i >= 0) e.State = static_cast<uint16_t>(r.I(i));
      break;
    }
    case 4040:
      e.Key2 = r.I(0);
      SetEntryText(e.NrText, r.S(1));
      SetEntryText(e.WsBezeich, r.S(2));
      e.WsAlpha = CatalogMissingValue();
      e.WsUnsAlpha = CatalogMissingValue();
      if (n >= 4) e.State = r.State(3);
      if (n >= 5) SetEntryText(e.Comment, r.S(4));
      if (n >= 7) {
        if (!Row.Fields(5).IsNull()) e.WsAlpha = Row.Fields(5).AsFloat();
        if (!Row.Fields(6).IsNull()) e.WsUnsAlpha = Row.Fields(6).AsFloat();
      }
      break;
    case 4050:
      e.Key2 = r.I(0);
      SetEntryText(e.NrText, r.S(1));
      SetEntryText(e.Text, r.S(2));
      if (n >= 5) e.State = r.State(4);
      if (n >= 6) SetEntryText(e.Comment, r.S(5));
      break;
    case 4060:
      e.Key2 = r.I(0);
      SetEntryText(e.NrText, r.S(1));
      SetEntryText(e.MaschBez, r.S(2));
      SetEntryText(e.Comment, r.S(5));
      if (n >= 7) e.State = r.State(6);
      if (n >= 9) {
        SetEntryText(e.MBereich, r.S(7));
        SetEntryText(e.MAbt, r.S(8));
      }
      if (n >= 11) {
        SetEntryText(e.MOpNr, r.S(9));
        SetEntryText(e.MExtRefNr, r.S(10));
      }
      break;
    case 4070:
      e.Key2 = r.I(1);
      SetEntryText(e.NrText, r.S(2));
      SetEntryText(e.Bezeichnung, r.S(3));
      SetEntryText(e.Gruppe, r.S(0));
      e.LastCalib = r.Date(6);
      e.NextCalib = r.Date(7);
      SetEntryText(e.Comment, r.S(18));
      if (n >= 20) e.State = r.State(19);
      if (n >= 24) {
        SetEntryText(e.PMIPAddr, r.S(20));
        SetEntryText(e.PMOrt, r.S(9));
        SetEntryText(e.PMCompModel, r.S(21));
        SetEntryText(e.PMLorvikVers, r.S(22));
        SetEntryText(e.PMSoftware, r.S(23));
      }
      break;
    case 4080:
      e.Key2 = r.I(0);
      SetEntryText(e.NrText, r.S(1));
      SetEntryText(e.Text, r.S(1));  // a unit's text is also its number
      if (n >= 3) e.State = r.State(2);
      if (n >= 4) SetEntryText(e.Comment, r.S(3));
      break;
    case 4090: case 4120:
      e.Key2 = r.I(0);
      SetEntryText(e.NrText, r.S(1));
      SetEntryText(e.Name2, r.S(2));
      SetEntryText(e.Abt, r.S(3));
      SetEntryText(e.Telefon, r.S(4));
      if (n >= 9) {
        SetEntryText(e.Fax, r.S(5));
        SetEntryText(e.EMail, r.S(6));
        SetEntryText(e.Position, r.S(7));
        SetEntryText(e.Anrede, r.S(8));
      }
      if (n >= 10) e.State = r.State(9);
      if (n >= 11) SetEntryText(e.Comment, r.S(10));
      break;
    case 4100:
      e.Key2 = r.I(0);
      SetEntryText(e.NrText, r.S(1));
      SetEntryText(e.Text, r.S(2));
      SetEntryText(e.Comment, r.S(11));
      if (n >= 13) e.State = r.State(12);
      break;
    case 4110:
      e.Key2 = r.I(0);
      SetEntryText(e.NrText, r.S(1));
      SetEntryText(e.Text, r.S(2));
      e.Attr = r.I(3);
      if (n >= 5) e.State = r.State(4);
      if (n >= 6) SetEntryText(e.Comment, r.S(5));
      break;
    case 4220:
      e.Key2 = r.I(0);
      SetEntryText(e.NrText, r.S(2));
      SetEntryText(e.Text, r.S(1));
      if (n >= 4) e.State = r.State(3);
      if (n >= 6) SetEntryText(e.Comment, r.S(5));
      break;
    case 4230:
      if (Sap) {
        e.Key2 = r.I(0);
        SetEntryText(e.NrText, r.S(1));
        SetEntryText(e.OKKurzText, r.S(3));
        SetEntryText(e.OKLangText, r.S(2));
        const std::string rating = r.S(3);
        e.OKBewert = rating == "R" ? 2 : rating == "A" ? 1 : 0;
        e.OKRang = IntOr0(r.S(1));
        SetEntryText(e.Comment, r.S(4));
        break;
      }
      e.Key2 = r.I(0);
      SetEntryText(e.NrText, r.S(1));
      SetEntryText(e.OKKurzText, r.S(3));
      SetEntryText(e.OKLangText, r.S(2));
      e.OKRang = n >= 5 ? IntOr0(r.S(4)) : 0;
      if (n > 5) e.OKBewert = r.Byte(5);
      if (n > 6) e.State = r.State(6);
      if (n > 7) SetEntryText(e.Comment, r.S(7));
      if (n >= 9) e.Default = r.Byte(8);
      break;
    case 4240:
      e.Key2 = r.I(0);
      SetEntryText(e.NrText, r.S(1));
      SetEntryText(e.PPKurzText, r.S(2));
      SetEntryText(e.PPLangText, r.S(3));
      if (n >= 5) e.State = r.State(4);
      if (n >= 6) SetEntryText(e.Comment, r.S(5));
      break;
    case 4241: case 4247:
      e.Key2 = r.I(0);
      SetEntryText(e.NrText, r.S(1));
      SetEntryText(e.PPLangText, r.S(2));
      if (n >= 4) e.Subkey1 = r.I(3);
      break;
    case 4250:
      e.Key2 = r.I(1);
      SetEntryText(e.NrText, r.S(3));
      SetEntryText(e.Text, r.S(0));
      if (n >= 5) e.State = r.State(4);
      if (n >= 6) SetEntryText(e.Comment, r.S(5));
      break;
    case 4270: case 4280: case 4290:
      e.Key2 = r.I(0);
      SetEntryText(e.NrText, r.S(1));
      SetEntryText(e.Text, r.S(2));
      if (n >= 4) e.State = r.State(3);
      if (n >= 5) SetEntryText(e.Comment, r.S(4));
      break;
    default:
      break;
  }
}

void WriteEntryToRow(dac::DataSet& Row, const eg_file_rec_t& e) {
  const int n = Row.FieldCount();
  auto I = [&](int i, int64_t v) { Row.Fields(i).SetValue(dac::Value(v)); };
  auto T = [&](int i, const auto& field) { Row.Fields(i).SetValue(dac::Value(EntryText(field))); };
  auto named = [&](const char* name) { return Row.FindFieldIndex(name); };
  switch (e.Key1) {
    case 4000: case 4010: case 4020:
      I(0, e.Key2); T(1, e.NrText); T(2, e.FName1); T(3, e.FName2); T(10, e.FAbt); T(9, e.FWerk);
      T(7, e.FStrPostf); T(6, e.FPLZOrt); T(4, e.FLand); T(11, e.Comment);
      if (n > 12) I(12, e.State);
      break;
    case 4030:
      I(0, 0); I(1, e.Key2); T(2, e.NrText);
      if (int i = named("PABEZEICH"); i >= 0) T(i, e.Text);
      if (int i = named("PABEMERK"); i >= 0) T(i, e.Comment);
      if (int i = named("PASTATE"); i >= 0) I(i, e.State);
      break;
    case 4040:
      I(0, e.Key2); T(1, e.NrText); T(2, e.WsBezeich);
      if (n >= 4) I(3, e.State);
      if (n >= 5) T(4, e.Comment);
      if (n >= 7) {
        SetNullable(Row, 5, e.WsAlpha);
        SetNullable(Row, 6, e.WsUnsAlpha);
      }
      break;
    case 4050:
      I(0, e.Key2); T(1, e.NrText); T(2, e.Text);
      if (n >= 5) I(4, e.State);
      if (n >= 6) T(5, e.Comment);
      break;
    case 4060:
      I(0, e.Key2); T(1, e.NrText); T(2, e.MaschBez); T(5, e.Comment);
      if (n >= 7) I(6, e.State);
      if (n >= 9) { T(7, e.MBereich); T(8, e.MAbt); }
      if (n >= 11) { T(9, e.MOpNr); T(10, e.MExtRefNr); }
      break;
    case 4080:
      I(0, e.Key2); T(1, e.Text);
      if (n >= 3) I(2, e.State);
      if (n >= 4) T(3, e.Comment);
      break;
    case 4090: case 4120:
      I(0, e.Key2); T(1, e.NrText); T(2, e.Name2); T(3, e.Abt); T(4, e.Telefon);
      if (n >= 9) { T(5, e.Fax); T(6, e.EMail); T(7, e.Position); T(8, e.Anrede); }
      if (n >= 10) I(9, e.State);
      if (n >= 11) T(10, e.Comment);
      break;
    case 4100:
      I(0, e.Key2); T(1, e.NrText); T(2, e.Text); T(11, e.Comment);
      if (n > 12) I(12, e.State);
      break;
    case 4110:
      I(0, e.Key2); T(1, e.NrText); T(2, e.Text); I(3, e.Attr);
      if (n >= 5) I(4, e.State);
      if (n >= 6) T(5, e.Comment);
      break;
    case 4220:
      I(0, e.Key2); T(2, e.NrText); T(1, e.Text);
      if (n >= 4) I(3, e.State);
      if (n >= 6) T(5, e.Comment);
      break;
    case 4230:
      I(0, e.Key2); T(1, e.NrText); T(3, e.OKKurzText); T(2, e.OKLangText);
      if (n > 4) I(4, e.OKRang);
      if (n > 5) I(5, e.OKBewert);
      if (n >= 7) I(6, e.State);
      if (n >= 8) T(7, e.Comment);
      if (n > 8) I(8, e.Default);
      break;
    case 4240:
      I(0, e.Key2); T(1, e.NrText); T(2, e.PPKurzText); T(3, e.PPLangText);
      if (n >= 5) I(4, e.State);
      if (n >= 6) T(5, e.Comment);
      break;
    case 4270: case 4280: case 4290:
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
