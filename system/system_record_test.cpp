#include "system/system_record.h"

#include <gtest/gtest.h>

#include "alarms/alarm_lists.h"
#include "alarms/smp99_controller.h"
#include "fileio/error_logger.h"
#include "fileio/file_options.h"
#include "graphics/font_info.h"
#include "kfields/kfeld_list.h"
#include "kfields/sollfelder_filter_list.h"
#include "numerics/simu_record.h"
#include "services/iqs_params.h"
#include "services/sap_settings.h"
#include "system/steuer_record_lifecycle.h"
#include "system/sys_record_lifecycle.h"
#include "text/db_text.h"
#include "text/text_module.h"

namespace lorvik {
namespace {

TEST(FullSystemRecord, SettingsRecordEntriesOfEveryLayer) {
  int result = -1;
  system_rec_t* sys = CreateSystemRecord("", &result);
  EXPECT_EQ(result, 0);
  ASSERT_NE(sys, nullptr);
  sys_B_rec_t* s = sys->P_sys_rec;
  ASSERT_NE(s, nullptr);

  ASSERT_TRUE(sys->p_DB_text->pDBTextModule);
  ASSERT_TRUE(sys->p_global_rec->P_font_info);
  EXPECT_EQ(sys->p_global_rec->P_font_info->GlobalFontInfoList.size(), 9u);

  ASSERT_TRUE(s->SMS_Controller);
  EXPECT_EQ(s->SMS_Controller_config_rec.NUM_PORT, 1200);
  EXPECT_EQ(s->SMS_Controller_config_rec.NOM_NS, "127.0.0.1");
  EXPECT_EQ(s->FIOSaveOption.SaveMode, 15u);
  EXPECT_EQ(s->FIOLoadOption.RBufSize, 100000);
  ASSERT_TRUE(s->FileNewSaveOptions.KFeldList4FileName);
  EXPECT_EQ(s->FileNewSaveOptions.KFeldList4FileName->FelderListeToString(), "(1001,0)(1002,0)");
  EXPECT_EQ(s->FileNewSaveOptions.Separator, '_');
  EXPECT_TRUE(s->FileNewSaveOptions.UpperCaseFileName);
  EXPECT_EQ(s->FileNewSaveOptions.DefaultSaveFormat, 3);

  ASSERT_TRUE(s->p_save_hierarchie_control_rec);
  const save_xml_control_rec_t& h = *s->p_save_hierarchie_control_rec;
  EXPECT_EQ(h.PartKeyList->FelderListeToString(), "(1001,0)(1002,0)(1053,0)");
  EXPECT_EQ(h.DefaultCharKeyList->FelderListeToString(), "(2004,0)(2008,0)(2202,0)");
  EXPECT_EQ(h.GroupKeyList->FelderListeToString(), "(5001,0)(5002,0)");
  EXPECT_FALSE(h.ResultKeyList);
  EXPECT_FALSE(h.K9000KeyList);

  for (const auto* x : {s->PHierarchieExport_rec.get(), s->PResultExport_rec.get()}) {
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(x->SaveDefaultTagsOnly && x->SaveGlobalInfo);
    EXPECT_FALSE(x->SaveGuid || x->SaveDBKey);
    EXPECT_EQ(x->PartKeyList->FelderListeToString(), "(1001,0)(1002,0)(1053,0)");
    EXPECT_EQ(x->CharKeyList->FelderListeToString(), "(2001,0)(2002,0)");
    EXPECT_EQ(x->ResultKeyList->FelderListeToString(),
              "(1000,0)(1200,0)(1300,0)(2100,0)(4011,0)(6301,0)(6302,0)");
    EXPECT_EQ(x->GroupKeyList->Count(), 0);
    EXPECT_EQ(x->DBInfoKeyList->Count(), 0);
  }

  ASSERT_TRUE(s->p_SAP_IDI_Params);
  EXPECT_EQ(s->p_SAP_IDI_Params->client, "00");
  ASSERT_TRUE(s->p_SAP_IDI_Settings);
  EXPECT_EQ(s->p_SAP_IDI_Settings->RueckmeldeFeld, 2307);
  ASSERT_TRUE(s->IQS_Connection);
  ASSERT_TRUE(s->IQS_Settings);
  EXPECT_EQ(s->IQS_Settings->IQSKennung, "IQS");
  ASSERT_TRUE(s->TranslateableFieldList);
  EXPECT_EQ(s->TranslateableFieldList->Count(), 0);
  EXPECT_FALSE(s->FileErrorLog);

  FreeSystemRecord(sys);
  EXPECT_EQ(sys, nullptr);
}

TEST(FullSystemRecord, RunControlRecordEntriesOfEveryLayer) {
  steuer_B_rec_t* p = nullptr;
  ASSERT_EQ(NewSteuerBRec(p), 0);
  const std::string werte =
      "(1,0)(2,0)(4,1)(4,2)(5,-1)(6,0)(7,0)(8,0)(9,0)(10,0)(11,-1)(12,0)(53,0)(14,0)(15,0)"
      "(16,0)(17,0)(54,0)(55,0)(56,0)(57,0)(58,0)(59,0)(60,0)(61,0)(62,0)(63,0)(80,0)(81,0)";
  EXPECT_EQ(p->WerteKFeldList->FelderListeToString(), werte);
  EXPECT_EQ(p->DBO_ZD_SortOrder->FelderListeToString(), werte);
  EXPECT_NE(p->WerteKFeldList.get(), p->DBO_ZD_SortOrder.get());
  EXPECT_EQ(p->TeilSollKFeldList->FelderListeToString(), "(1001,0)(1002,0)(1004,0)");
  EXPECT_EQ(p->MerkmalSollKFeldList->FelderListeToString(),
            "(2001,0)(2002,0)(2004,0)(2005,0)(2008,0)(2009,0)(2022,0)(2110,0)(2111,0)(2112,0)"
            "(2113,0)(2120,0)(2121,0)(2142,0)(2205,0)(2220,0)(2221,0)(2222,0)(8500,0)(8501,0)");
  EXPECT_EQ(p->MessgroesseList->FelderListeToString(), TMessgroesseList::kDefault);
  EXPECT_EQ(p->MessgroesseList->Count(), 118);
  ASSERT_TRUE(p->MMSollFelderFilterList);
  EXPECT_TRUE(p->MMSollFelderFilterList->SollFelderFilterList().empty());
  ASSERT_TRUE(p->p_simu_rec);
  EXPECT_EQ(p->p_simu_rec->simu_n, -999);
  EXPECT_EQ(p->p_simu_rec->gen_ver_rec_anf.params[1].wert, 1.0);
  ASSERT_TRUE(p->AlarmColorListAW && p->AlarmRangfolgeList && p->AlarmGroups);
  EXPECT_EQ(p->AlarmGroups->SelectedAlarmLight, -1);
  EXPECT_EQ(p->PruefauftragCfg_rec.PruefauftragArt, 1);
  EXPECT_EQ(FreeSteuerBRec(p), 0);
}

TEST(FullSystemRecord, TextModuleIsConstructedButNotOpened) {
  int rc = -1;
  SystemRecordPtr sys = MakeSystemRecord("", &rc);
  EXPECT_EQ(rc, 0);
  ASSERT_NE(sys->p_DB_text, nullptr);
  ASSERT_TRUE(sys->p_DB_text->pDBTextModule);
  EXPECT_TRUE(sys->p_DB_text->pDBTextModule->IsOffline());
  EXPECT_EQ(GetDBText(sys->p_DB_text, 3, 10, 0, 0), "F,3,10,0,0");
}

}  // namespace
}  // namespace lorvik
