/*
 * Checks the life cycle of the settings, process-wide and run-control records: the defaults after
 * construction, the result codes for nil and already set pointers, and the clearing of the
 * caller's pointer on release. Numeric fields and codes are compared through small tables whose
 * rows carry a name, so a failure shows which entry differs. The tests build real records through
 * the New functions and free them again, so they also run the constructors of the subsystems
 * involved. One test goes further and creates a complete system record, checking that its
 * sub-records exist.
 */
#include "system/sys_record_lifecycle.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "graphics/graphic_records.h"

#include "system/steuer_record_lifecycle.h"
#include "system/system_record.h"

namespace lorvik {
namespace {

// Reads values from both stages of construction: the timeout of 120 comes from InitSysBRec, while
// InstanceId and WorkDays are set afterwards by NewSysBRec. A default changed in either function
// has to be changed here too.
TEST(SysBRec, DefaultsOfAFreshRecord) {
  sys_B_rec_t* p = nullptr;
  // A 0 also proves that the SAP and IQS constructors succeeded, because their codes are ORed into
  // this result.
  ASSERT_EQ(NewSysBRec(p, 3), 0);
  ASSERT_NE(p, nullptr);
  // The int64_t columns let integers, flags and enum values share one table; a flag that is true
  // is compared as 1.
  struct Row { const char* name; int64_t got, expected; };
  const Row rows[] = {
      {"InstanceId", p->InstanceId, 3},
      {"Database_CommandTimeout", p->Database_CommandTimeout, 120},
      {"Database_Interactive", p->Database_Interactive, 1},
      {"Swap_fifo_size_ini", p->Swap_fifo_size_ini, 125},
      {"swap_fifo_size", p->swap_fifo_size, 0},
      {"memo_feld_groesse", p->memo_feld_groesse, 1000},
      {"WorkDays", p->WorkDays, 124},
      {"CADAvailable", p->CADAvailable, -1},
      {"UseDFI", p->UseDFI, 0},
      {"SAP_IDI_Download_SeviceCycle", p->SAP_IDI_Download_SeviceCycle, 1},
      {"SAP_IDI_Download_ServiceStartDelay", p->SAP_IDI_Download_ServiceStartDelay, 10},
      {"SAP_IDI_Download_DefaultTaskCycleTime", p->SAP_IDI_Download_DefaultTaskCycleTime, 5},
      {"KatalogRec.MassnahmeStartKey", p->KatalogRec.MassnahmeStartKey, 0},
      {"MemoryKonfigFileIO.swap_breite_urwerte", p->MemoryKonfigFileIO.swap_breite_urwerte, 16},
      {"MemoryKonfigDBIO.swap_ram_size", p->MemoryKonfigDBIO.swap_ram_size, 65000},
      {"swap_urwerte_config.UseK0053", p->swap_urwerte_config.UseK0053, 1},
      {"swap_urwerte_config.UseK0054", p->swap_urwerte_config.UseK0054, 0},
      {"swap_urwerte_config_ini.UseK0081", p->swap_urwerte_config_ini.UseK0081, 0},
      {"konf_graf_B_rec.zg3", p->konf_graf_B_rec.Global_grafik_rec.zg3, kRecordCheckWord},
      {"format_struc_inst.sig_stellen", p->format_struc_inst.sig_stellen, 5},
      {"db_save_option_rec.CopyNewCharsToChildPP", p->db_save_option_rec.CopyNewCharsToChildPP,
       1},
      {"konf_printer_rec.Out_art", p->konf_printer_rec.Out_art, 33},
      {"DBLesenKonfRechte_rec.ShowFilters", p->DBLesenKonfRechte_rec.ShowFilters, 1},
      {"SysKonfigRechte_rec.RibbonConfForGroups", p->SysKonfigRechte_rec.RibbonConfForGroups, 3},
      {"MMP_config_rec.KFeld_Bonus", p->MMP_config_rec.KFeld_Bonus, 60},
      {"BarcodeCfg_rec.BarcodeType", p->BarcodeCfg_rec.BarcodeType, 5},
      {"BildablageCfg_rec.BildZuordnung", p->BildablageCfg_rec.BildZuordnung, bzAktuelleMessung},
      {"ScreenShotCfg_rec.BildZuordnung", p->ScreenShotCfg_rec.BildZuordnung, bzLetzteMessung},
      {"ScreenShotCfg_rec.KameraItemNumber", p->ScreenShotCfg_rec.KameraItemNumber, -1},
  };
  // EXPECT is used so that one wrong default does not hide the others, and the row name identifies
  // it in the output.
  for (const Row& r : rows) EXPECT_EQ(r.got, r.expected) << r.name;
  EXPECT_EQ(p->ini_file_path, "");
  EXPECT_FALSE(p->KatalogRec.FileEncoding.has_value());  // zero-filled: no encoding chosen
  // The order counts as well as the content, since vectors are compared element by element.
  EXPECT_EQ(*p->SaveChangeOfQccLimitsToDb,
            (std::vector<int32_t>{8011, 8012, 8013, 8014, 8015, 8111, 8112, 8113, 8114, 8115}));
  // ASSERT stops the test here if the size is wrong, as the next two lines index element 0.
  ASSERT_EQ(p->BildablageCfg_rec.KFeldWerteEbene.size(), 1u);
  EXPECT_EQ(p->BildablageCfg_rec.KFeldWerteEbene[0].ID, "K1000,K2000,DATE,TIME");
  EXPECT_EQ(p->BildablageCfg_rec.KFeldWerteEbene[0].Separator, "_");
  EXPECT_TRUE(p->p_AssignDocsKonfig_rec);
  EXPECT_TRUE(p->p_pv_spc_rec);
  EXPECT_TRUE(p->VisibleLanguages && p->VisibleLanguages->empty());
  EXPECT_TRUE(p->cs_LogfileWriter);
  EXPECT_FALSE(p->SAP_PrueflosColumnList);
  EXPECT_EQ(os::GuidToString(p->Workstation_rec.STATION_GUID),
            "{00000000-0000-0000-0000-000000000000}");
  // The ID is parsed and then formatted again. Equality with the original shows that it already
  // has the exact form GuidToString produces, which a successful parse alone would not prove.
  TGUID session{};
  EXPECT_TRUE(os::TryStringToGuid(p->SessionID, session)) << p->SessionID;
  EXPECT_EQ(p->SessionID, os::GuidToString(session));  // upper-case hexadecimal

  // The graphics colour record exists, zero-filled, under an initialised header.
  const auto& grafik = p->konf_graf_B_rec.Global_grafik_rec;
  // The same value that the table above checks as kRecordCheckWord, written out here so that a
  // changed constant is noticed.
  EXPECT_EQ(grafik.zg3, 0x014FE030);
  // Has to be an ASSERT, because the following lines read through the pointer.
  ASSERT_NE(grafik.p_color_gw_rec, nullptr);
  EXPECT_EQ(grafik.p_color_gw_rec->art, 0);
  EXPECT_EQ(grafik.p_color_gw_rec->color_green, 0);
  EXPECT_EQ(grafik.p_color_gw_rec->zg3, 0);

  // A second record exists beside the first, which shows that NewSysBRec refuses only a set
  // pointer, not a second instance.
  sys_B_rec_t* q = nullptr;
  ASSERT_EQ(NewSysBRec(q, 0), 0);
  EXPECT_NE(p->SessionID, q->SessionID);
  EXPECT_EQ(FreeSysBRec(q), 0);
  EXPECT_EQ(q, nullptr);
  EXPECT_EQ(FreeSysBRec(p), 0);
}

// Covers the refusals first and then one successful round trip per kind of record. The nil
// variables are needed because the Free functions take the pointer by reference and cannot be
// given a literal nullptr.
TEST(SysBRec, ResultCodes) {
  sys_B_rec_t* none = nullptr;
  global_rec_t* no_global = nullptr;
  steuer_B_rec_t* no_steuer = nullptr;
  std::unique_ptr<AssignDocs_konfig_rec_t> no_docs;
  struct Row { const char* call; int got, expected; };
  const Row rows[] = {
      {"InitSysBRec(nil)", InitSysBRec(nullptr), -1},
      {"FreeSysBRec(nil)", FreeSysBRec(none), -1},
      {"InitGlobalRec(nil)", InitGlobalRec(nullptr), -1},
      {"FreeGlobalRec(nil)", FreeGlobalRec(no_global), -1},
      {"InitSteuerBRec(nil)", InitSteuerBRec(nullptr), -1},
      {"FreeSteuerBRec(nil)", FreeSteuerBRec(no_steuer), -1},
      {"InitAssignDocsKonfigRec(nil)", InitAssignDocsKonfigRec(nullptr), 32},
      {"FreeAssignDocsKonfigRec(nil)", FreeAssignDocsKonfigRec(no_docs), 32},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.expected) << r.call;

  // A set pointer is refused and the record it points to stays as it is.
  sys_B_rec_t* p = nullptr;
  ASSERT_EQ(NewSysBRec(p, 1), 0);
  // Address, text and InstanceId are compared with their earlier values. The second call asks for
  // instance 2, so an InstanceId of 1 shows that nothing was written before the refusal.
  sys_B_rec_t* before = p;
  p->firmenname1 = "kept";
  EXPECT_EQ(NewSysBRec(p, 2), -1);
  EXPECT_EQ(p, before);
  EXPECT_EQ(p->firmenname1, "kept");
  EXPECT_EQ(p->InstanceId, 1);
  EXPECT_EQ(FreeSysBRec(p), 0);
  // Works because the call before it set p to nil, so this one takes the -1 path. A second copy of
  // the pointer, such as before, would not be protected in this way.
  EXPECT_EQ(FreeSysBRec(p), -1);  // freeing twice is harmless

  global_rec_t* g = nullptr;
  ASSERT_EQ(NewGlobalRec(g), 0);
  EXPECT_EQ(g->x, 240);
  EXPECT_EQ(g->y, 15);
  EXPECT_TRUE(g->CS_formatLock && g->CS_UploadEvent);
  // No ASSERT is needed, as a refused call leaves g pointing to the same record, which the next
  // line frees.
  EXPECT_EQ(NewGlobalRec(g), -1);
  EXPECT_EQ(FreeGlobalRec(g), 0);
  EXPECT_EQ(g, nullptr);

  std::unique_ptr<AssignDocs_konfig_rec_t> docs;
  EXPECT_EQ(NewAssignDocsKonfigRec(docs), 0);
  // The pointer still owns its record after the refusal, so the release that follows returns 0 and
  // not 32.
  EXPECT_EQ(NewAssignDocsKonfigRec(docs), 524288);
  EXPECT_EQ(FreeAssignDocsKonfigRec(docs), 0);
}

TEST(SystemRec, InitAndFullSetUp) {
  system_rec_t s;
  // A non-zero value is planted so that the check for 0 below proves that InitSystemRec cleared
  // the record.
  s.modul_key = 5;
  // The GUI record is the forms layer's: here only its address is kept.
  alignas(std::max_align_t) unsigned char gui_storage[16] = {};
  // The address is only stored and compared. Reading through it would be invalid, since no GUI
  // record lives in this storage.
  auto* gui = reinterpret_cast<system_GUI_rec_t*>(gui_storage);
  InitSystemRec(&s, gui);
  EXPECT_EQ(s.modul_key, 0);
  EXPECT_EQ(s.p_system_GUI_rec, gui);
  EXPECT_EQ(s.zg3, 0x014FE030);

  // Starts at a value other than the expected 0, so the check below also shows that
  // CreateSystemRecord wrote the result.
  int result = -99;
  system_rec_t* sys = CreateSystemRecord("", &result);
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(sys->zg3, 0x014FE030);
  ASSERT_NE(sys->P_sys_rec, nullptr);
  ASSERT_NE(sys->P_steuer_rec, nullptr);
  ASSERT_NE(sys->p_global_rec, nullptr);
  ASSERT_NE(sys->p_DB_text, nullptr);
  EXPECT_EQ(sys->P_sys_rec->ini_file_path, "");
  // No database record is expected after this set-up, in contrast to the four parts checked above.
  EXPECT_EQ(sys->P_DataBase_Rec, nullptr);
  FreeSystemRecord(sys);
  EXPECT_EQ(sys, nullptr);
}

// The expected values come from both InitSteuerBRec, such as AlarmExport, and NewSteuerBRec, such
// as the four go flags. LastDateTime and creatingAuxMM are set by neither, so their 0 comes from
// the record reset.
TEST(SteuerBRec, DefaultsAndResultCodes) {
  steuer_B_rec_t* p = nullptr;
  ASSERT_EQ(NewSteuerBRec(p), 0);
  struct Row { const char* name; int64_t got, expected; };
  const Row rows[] = {
      {"FirstDateTime", p->FirstDateTime, 2147483647},
      {"LastDateTime", p->LastDateTime, 0},
      {"AlarmExport", p->AlarmExport, -1},
      {"MV_EM_Swap_Modus", p->MV_EM_Swap_Modus, 2},
      {"goAutoCalcLM", p->goAutoCalcLM, 1},
      {"goEvalAuxMM", p->goEvalAuxMM, 1},
      {"goProjTreeChange", p->goProjTreeChange, 1},
      {"goProjTreeChanging", p->goProjTreeChanging, 1},
      {"creatingAuxMM", p->creatingAuxMM, 0},
      {"CheckModulAfterLoad", p->CheckModulAfterLoad, 0},
      {"HistAlarmsAktive", p->HistAlarmsAktive, 0},
      {"PendingDoActionCounter", p->PendingDoActionCounter, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.expected) << r.name;
  EXPECT_TRUE(p->DuplCountStringListContainer);
  // Guards the call on the next line, which goes through this pointer.
  ASSERT_TRUE(p->VDA5Reihenfolge4DisplayList);
  EXPECT_EQ(p->VDA5Reihenfolge4DisplayList->GetVDA52008ReihenfolgeForDisplay(7225), 1);

  steuer_B_rec_t* before = p;
  // Refused because p is set; the unchanged address shows that the record was not replaced.
  EXPECT_EQ(NewSteuerBRec(p), -1);
  EXPECT_EQ(p, before);
  EXPECT_EQ(FreeSteuerBRec(p), 0);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(FreeSteuerBRec(p), -1);
}

}  // namespace
}  // namespace lorvik
