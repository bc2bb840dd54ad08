#include "services/sap_settings.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

TEST(SapSettings, ConnectionRecordDefaultsAndFree) {
  Owned<sap_connection_rec_t> p;
  ASSERT_EQ(NewSapConnectionRec(p), 0);
  EXPECT_EQ(p->mode, 3);
  EXPECT_EQ(p->client, "00");
  EXPECT_EQ(p->language, "D");
  EXPECT_EQ(p->trace, 1);
  EXPECT_EQ(p->OfflineActive, 1);
  EXPECT_TRUE(p->ShowOfflineDirectorySelect);
  EXPECT_EQ(p->destination + p->user + p->password + p->MSHost + p->ErrorMsg, "");
  EXPECT_EQ(p->connopt_version3_sysnr, 0);
  EXPECT_FALSE(p->TraceIDISrv);

  sap_connection_rec_t* before = p.get();
  p->user = "kept";
  EXPECT_EQ(NewSapConnectionRec(p), 1);
  EXPECT_EQ(p.get(), before);
  EXPECT_EQ(p->user, "kept");

  // The server interface is released first, then the owned object; a failing release is
  // reported by the release routine and does not stop the free.
  struct Server : ILORVIKIDI {
    int* calls;
    explicit Server(int* c) : calls(c) {}
    void Release() override {
      ++*calls;
      throw std::runtime_error("server gone");
    }
  };
  int calls = 0;
  p->lorvikIDI = std::make_shared<Server>(&calls);
  EXPECT_EQ(ReleaseSapIDIInterface(p.get()), 2);
  EXPECT_FALSE(p->lorvikIDI);
  EXPECT_EQ(ReleaseSapIDIInterface(p.get()), 0);
  EXPECT_EQ(ReleaseSapIDIInterface(nullptr), 1);
  p->lorvikIDI = std::make_shared<Server>(&calls);
  static int dm_freed = 0;
  p->SAP_DM = Owned<void>(new int(1), HookDeleter<void>{[](void* q) {
                            ++dm_freed;
                            delete static_cast<int*>(q);
                          }});
  EXPECT_EQ(FreeSapConnectionRec(p), 0);
  EXPECT_FALSE(p);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(dm_freed, 1);
  EXPECT_EQ(FreeSapConnectionRec(p), 1);
  EXPECT_EQ(InitSapConnectionRec(nullptr), 1);
}

TEST(SapSettings, IDISettingsDefaults) {
  Owned<sap_IDI_settings_rec_t> p;
  ASSERT_EQ(NewSapIDISettingsRec(p), 0);
  p->Name_Werk = "9999";
  p->Usage_Decision_io_array[4].VE_CODE = "A";
  p->RueckmeldeFeld = 1;
  ASSERT_EQ(InitSapIDISettingsRec(p.get()), 0);
  const sap_IDI_settings_rec_t& r = *p;
  struct Row { const char* name; int64_t got, expected; };
  const Row rows[] = {
      {"UseMultitransfer", r.UseMultitransfer, 1},
      {"Subsystem_filter_aktiv", r.Subsystem_filter_aktiv, 1},
      {"Seriennummer_check_aktiv", r.Seriennummer_check_aktiv, 1},
      {"RueckmeldeFeld", r.RueckmeldeFeld, 2307},
      {"PrueflosAbschlussFeld", r.PrueflosAbschlussFeld, 1113},
      {"MMAbschlussFeld", r.MMAbschlussFeld, 2090},
      {"SAPKennungFeld", r.SAPKennungFeld, 1112},
      {"SAPKennungFeldAktiv", r.SAPKennungFeldAktiv, 1},
      {"NurModifzierteUebertragen", r.NurModifzierteUebertragen, 1},
      {"PrueflosAbschlussUeberpruefung", r.PrueflosAbschlussUeberpruefung, 1},
      {"Uebernahme_aktiv", r.Uebernahme_aktiv, 0},
      {"KFeld4Prueflos", r.KFeld4Prueflos, 0},
  };
  for (const Row& row : rows) EXPECT_EQ(row.got, row.expected) << row.name;
  EXPECT_EQ(r.Name_Subsystem, "Hamrel");
  EXPECT_EQ(r.Name_Werk, "0000");
  EXPECT_EQ(r.Name_Pruefplatz, "12345678");
  EXPECT_EQ(r.SAP_Kennung, "SAP");
  for (const auto& e : r.Usage_Decision_io_array)
    EXPECT_EQ(e.VE_AUSWMENGE + e.VE_AUSWMGWRK + e.VE_CODE + e.VE_CODEGRUPPE, "");
  EXPECT_EQ(r.KopfdatenDownloadToVRKKonfigXML,
            "<kopf_param_speicherung active=\"0\" steuerfeld=\"\" feldliste=\"\">\r\n"
            "\t<ablagepfad pfad=\"\"/>\r\n"
            "\t<datei name=\"\" vrk=\"1\" dfddfx=\"0\" vrkwerte=\"1\"/>\r\n"
            "\t<log active=\"0\" dateiname=\"\" level=\"1\"/>\r\n"
            "</kopf_param_speicherung>\r\n");
  EXPECT_EQ(NewSapIDISettingsRec(p), 1);
  EXPECT_EQ(FreeSapIDISettingsRec(p), 0);
  EXPECT_EQ(FreeSapIDISettingsRec(p), 1);
  EXPECT_EQ(InitSapIDISettingsRec(nullptr), 1);
  EXPECT_EQ(ClearUsageDecisionRec(nullptr), 1);
}

}  // namespace
}  // namespace lorvik
