// The configuration texts stored for real: built, written into their column of a created DATA
// database with parameters, read back and parsed into an equal record.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "datamodel/megage25.h"
#include "datamodel/mekonfig.h"
#include "dbdef/testing/created_db.h"
#include "graphics/font_info.h"
#include "platform/dac/command.h"
#include "platform/dac/connection.h"

namespace lorvik {
namespace {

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
  a->Merkmal_Status_rec.open_alarm_typ = 0xC0000000u;
  a->Merkmal_Status_rec.SyncCounter = true;
  a->DT_LetztePruefungStpr = 734000;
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
  ins.ParamByName("G").value = dac::Value(text);
  ins.Execute();

  const std::string stored =
      c.ExecSQLScalar("SELECT MEGAGE25 FROM MERKMAL WHERE METEIL = :T AND MEMERKMAL = :M",
                      {dac::Value(1), dac::Value(1)})
          .AsString();
  EXPECT_EQ(stored, text);
  auto b = DefaultMerkmal();
  ParseMeGage25(stored, b.get(), 0);
  std::string again;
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
  ParseMeKonfig("", a.get(), 0);
  a->Konfig.qrktime = 3600;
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

}  // namespace
}  // namespace lorvik
