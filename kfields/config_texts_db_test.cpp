// The configuration texts stored for real: built, written into their column of a created DATA
// database with parameters, read back and parsed into an equal record.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "datamodel/megage25.h"
#include "datamodel/mekonfig.h"
#include "datamodel/tekonfig.h"
#include "dbdef/testing/created_db.h"
#include "graphics/font_info.h"
#include "platform/dac/command.h"
#include "platform/dac/connection.h"
#include "text/db_text.h"
#include "text/text_module.h"

namespace lorvik {
namespace {

// Zeroes the record and then parses an empty text into it. The order matters, since clearing
// afterwards would wipe what the parser has set. Both sides of a round trip start from this state,
// so a difference between them comes from the text.
std::unique_ptr<merkmal_rec_t> DefaultMerkmal() {
  auto m = std::make_unique<merkmal_rec_t>();
  std::memset(static_cast<void*>(m.get()), 0, sizeof(merkmal_rec_t));
  ParseMeGage25("", m.get(), 0);
  return m;
}

TEST(ConfigTextsDb, MeGage25RoundTripsThroughTheMerkmalTable) {
  testing::CreatedDb db("DATA");
  dac::Connection c(db.ConnectionString());
  c.Open();

  auto a = DefaultMerkmal();
  // The top bit is set, so the number lies above the signed 32-bit range (3221225472 against
  // 2147483647). The check after reading back shows that it doesn't turn negative on the way.
  a->Merkmal_Status_rec.open_alarm_typ = 0xC0000000u;
  a->Merkmal_Status_rec.SyncCounter = true;
  a->DT_LetztePruefungStpr = 734000;
  // 99 characters with a slash and an umlaut. With them the whole text is expected not to fit into
  // kMeGage25ColumnChars, which the shortened flag must report.
  StrToCharArray("Prüfung/Nacharbeit " + std::string(80, 'e'), a->Merkmal_Status_rec.pending_events, 254);
  StrToCharArray("31/32", a->Konfig.CompatStr_K2996, 254);
  std::string text;
  bool shortened = false;
  BuildMeGage25(text, a.get(), 0, kMeGage25ColumnChars, &shortened);
  EXPECT_TRUE(shortened);

  dac::Command ins(&c);
  ins.SetCommandText("INSERT INTO MERKMAL (METEIL, MEMERKMAL, MEGAGE25) VALUES (:T, :M, :G)");
  ins.ParamByName("T").value = dac::Value(1);
  ins.ParamByName("M").value = dac::Value(1);
  // The text goes in as a parameter, so its slashes and umlauts never become part of the SQL
  // statement.
  ins.ParamByName("G").value = dac::Value(text);
  ins.Execute();

  const std::string stored =
      c.ExecSQLScalar("SELECT MEGAGE25 FROM MERKMAL WHERE METEIL = :T AND MEMERKMAL = :M",
                      {dac::Value(1), dac::Value(1)})
          .AsString();
  // Compared before parsing, so that a loss in the database can be told from a loss in the parser.
  EXPECT_EQ(stored, text);
  auto b = DefaultMerkmal();
  ParseMeGage25(stored, b.get(), 0);
  std::string again;
  // Built without a column limit. It must still equal the shortened text, because the second
  // record was parsed from that one; the event text itself is not compared, as it may have been
  // cut.
  BuildMeGage25(again, b.get(), 0);
  EXPECT_EQ(again, text);
  EXPECT_EQ(b->Merkmal_Status_rec.open_alarm_typ, 0xC0000000u);
  EXPECT_TRUE(b->Merkmal_Status_rec.SyncCounter);
  EXPECT_EQ(b->DT_LetztePruefungStpr, 734000);
}

TEST(ConfigTextsDb, MeKonfigRoundTripsThroughTheMerkmalTable) {
  testing::CreatedDb db("DATA");
  dac::Connection c(db.ConnectionString());
  c.Open();

  auto a = DefaultMerkmal();
  // DefaultMerkmal has parsed only the MEGAGE25 text, so the defaults of the MEKONFIG part are set
  // here. The record read back gets the same step before the stored text is parsed.
  ParseMeKonfig("", a.get(), 0);
  a->Konfig.qrktime = 3600;
  // 2.5 has an exact binary form, so the check after the round trip can ask for equality without a
  // tolerance.
  a->Konfig.Eingabekonfig_rec.WerteEingabe.Bar_Scale = 2.5;
  a->Konfig.Eingabekonfig_rec.PruefPlan.PrueffreqEnd = 86399;
  a->Konfig.Eingabekonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0054.Width = 33;
  a->Konfig.Eingabekonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0054.Eingabepflicht = true;
  StrToCharArray("Werk 2/Halle 5", a->Konfig.Eingabekonfig_rec.CalibPMAuswahlFilter.HomeLocation, 39);
  a->VDA51_InitalMethode = 3;
  std::string text;
  BuildMeKonfig(text, a.get(), 0, 4, nullptr);

  dac::Command ins(&c);
  ins.SetCommandText("INSERT INTO MERKMAL (METEIL, MEMERKMAL, MEKONFIG) VALUES (:T, :M, :K)");
  ins.ParamByName("T").value = dac::Value(2);
  ins.ParamByName("M").value = dac::Value(3);
  ins.ParamByName("K").value = dac::Value(text);
  ins.Execute();

  const std::string stored = c.ExecSQLScalar("SELECT MEKONFIG FROM MERKMAL WHERE METEIL = :T AND MEMERKMAL = :M",
                                             {dac::Value(2), dac::Value(3)})
                                 .AsString();
  EXPECT_EQ(stored, text);
  auto b = DefaultMerkmal();
  ParseMeKonfig("", b.get(), 0);
  ParseMeKonfig(stored, b.get(), 0);
  std::string again;
  BuildMeKonfig(again, b.get(), 0, 4, nullptr);
  EXPECT_EQ(again, text);
  EXPECT_EQ(b->Konfig.Eingabekonfig_rec.WerteEingabe.Bar_Scale, 2.5);
  EXPECT_EQ(b->Konfig.Eingabekonfig_rec.Zusatzdaten.ZusatzdatenEinzeln.K0054.Width, 33);
  EXPECT_EQ(b->VDA51_InitalMethode, 3);
}

// The part's counterpart of DefaultMerkmal, which starts from the text "0" instead of an empty
// one. The clearing has to come first here too.
std::unique_ptr<teil_rec_t> DefaultTeil() {
  auto t = std::make_unique<teil_rec_t>();
  std::memset(static_cast<void*>(t.get()), 0, sizeof(teil_rec_t));
  StringToTeKonfig("0", t.get(), 0);
  return t;
}

TEST(ConfigTextsDb, TeKonfigRoundTripsThroughTheTeilTable) {
  testing::CreatedDb db("DATA");
  dac::Connection c(db.ConnectionString());
  c.Open();

  auto a = DefaultTeil();
  auto& e = a->Konfig.Eingabekonfig_rec;
  a->Konfig.maskentyp = 3;
  a->Konfig.AktivesMerkmal = 42;
  a->DT_NaechstePruefung = 820000;
  a->ISO2768TolData.TolKlasseMass = 2;
  e.AblaufStrg.IsTeilemessung = true;
  e.AblaufStrg.ChangeMerkmal = egNStichpr;
  e.PruefPlan.PrueffreqEnd = 86399;
  e.Zusatzdaten.ZusatzdatenEinzeln.K0054.Width = 33;
  e.Zusatzdaten.ZusatzdatenEinzeln.Charge.Eingabepflicht = true;
  SetFixedText(e.Zusatzdaten.ZusatzdatenEinzeln.Auftrag.EingabeMaske, "AA-9999");
  // Holds slashes, a blank and a percent sign. It must come back unchanged, so none of them may be
  // taken for a separator or a format mark.
  SetFixedText(e.MessungsAbschluss.ScriptNachMessungIOFile, "/opt/lorvik/io 100%.sh");
  // 208 characters ending in a slash and a word with an umlaut. The full text is expected back, so
  // this field must not be cut.
  SetFixedText(e.MessungsAbschluss.AttrString, std::string(200, 'x') + "/Prüfung");
  e.Pruefintervall.Pruefintervalldyn.DynamicSamplingVerfahren = dsvSequential;
  e.Pruefintervall.Pruefintervalldyn.DynSamplingArray[3].SchrittweiteSkiplot = 6;
  StrToCharArray("279/280", a->Konfig.CompatStr_K1998, 254);
  std::string text;
  TeKonfigToString(text, a.get(), 0, 4, nullptr);

  dac::Command ins(&c);
  ins.SetCommandText("INSERT INTO TEIL (TETEIL, TEKONFIG) VALUES (:T, :K)");
  ins.ParamByName("T").value = dac::Value(5);
  ins.ParamByName("K").value = dac::Value(text);
  ins.Execute();

  const std::string stored =
      c.ExecSQLScalar("SELECT TEKONFIG FROM TEIL WHERE TETEIL = :T", {dac::Value(5)}).AsString();
  EXPECT_EQ(stored, text);
  auto b = DefaultTeil();
  StringToTeKonfig(stored, b.get(), 0);
  std::string again;
  TeKonfigToString(again, b.get(), 0, 4, nullptr);
  EXPECT_EQ(again, text);
  const auto& f = b->Konfig.Eingabekonfig_rec;
  // Nothing in this test assigns the field, and DefaultTeil clears the record first. The 10
  // therefore comes from the conversion functions.
  EXPECT_EQ(b->Konfig.NoZusatzDaten, 10);
  EXPECT_EQ(b->Konfig.AktivesMerkmal, 42);
  EXPECT_EQ(b->DT_NaechstePruefung, 820000);
  EXPECT_EQ(f.AblaufStrg.ChangeMerkmal, egNStichpr);
  EXPECT_EQ(f.Zusatzdaten.ZusatzdatenEinzeln.K0054.Width, 33);
  EXPECT_EQ(GetFixedText(f.Zusatzdaten.ZusatzdatenEinzeln.Auftrag.EingabeMaske), "AA-9999");
  EXPECT_EQ(GetFixedText(f.MessungsAbschluss.ScriptNachMessungIOFile), "/opt/lorvik/io 100%.sh");
  EXPECT_EQ(GetFixedText(f.MessungsAbschluss.AttrString), std::string(200, 'x') + "/Prüfung");
  EXPECT_EQ(f.Pruefintervall.Pruefintervalldyn.DynSamplingArray[3].SchrittweiteSkiplot, 6);
}

// Item 117's display name: a text with "#" that takes K0054's long name, both rows in a TEXT
// database made as the tool makes it.
TEST(ConfigTextsDb, TeKonfigNameFillsItsMarkFromTheTextDatabase) {
  testing::CreatedDb db("TEXT");
  {
    // The inner block ends this connection before the text module opens the same database.
    dac::Connection c(db.ConnectionString());
    c.Open();
    struct Row { int g, k, s; const char* text; };
    const Row rows[] = {{2, 32004, 1500, "Spaltenbreite #"}, {5, 10054, 1, "Werkzeug"}};
    for (const Row& r : rows) {
      // Removes a row the created database may already hold under this key, so that the insert
      // leaves exactly the text wanted here.
      c.ExecSQL("DELETE FROM GER WHERE TXTGROUP = :G AND TXTKEY = :K AND TXTSUBKEY = :S", {r.g, r.k, r.s});
      c.ExecSQL("INSERT INTO GER (TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR) VALUES (:G, :K, :S, :T)",
                {r.g, r.k, r.s, r.text});
    }
  }
  DB_text_t text;
  text.pDBTextModule = MakeOwned<TDBTextModule>();
  std::string err;
  // 49 has to be the language that reads the table GER, since both rows were written there.
  ASSERT_EQ(text.pDBTextModule->OpenDB(49, db.path(), "", "", &err, false, 0), 0) << err;
  SetDBTextLanguage(&text, 49);
  auto t = DefaultTeil();
  std::string name;
  EXPECT_EQ(TeKonfigToString(name, t.get(), 117, 1, &text), 0);
  EXPECT_EQ(name, "Spaltenbreite Werkzeug");
  EXPECT_EQ(TeKonfigToString(name, t.get(), 118, 1, &text), 0);  // K0055's name is not there
  // The pattern is the same, but K0055's name would be key 10055 in group 5, which has no row. The
  // mark is then filled with the text's identification in place of a name.
  EXPECT_EQ(name, "Spaltenbreite F,5,10055,1,0");
}

}  // namespace
}  // namespace lorvik
