/*
 * Checks the error log's text forms, the option records' defaults and result codes, and the system
 * field that shows a log. The first two tests work on local objects, so their order does not
 * matter. The last goes through KFeldOperation and depends on the file services running. It stops
 * and restarts them itself, and so leaves them started for whatever runs after it.
 */
#include "fileio/error_logger.h"

#include <gtest/gtest.h>

#include "core/kfield_types.h"
#include "core/testing/start_environment.h"
#include "core/owned.h"
#include "core/sys_record.h"
#include "fileio/file_options.h"
#include "kfields/kfeld_operation.h"
#include "kfields/system_fields.h"

namespace lorvik {

// The file layer is the highest start-up this program links.
LORVIK_START_TESTS_WITH(StartFileIOServices, ShutdownFileIOServices);
namespace {

TEST(ErrorLogger, LineFormsAndLimits) {
  TErrorLogger log;
  EXPECT_EQ(log.GetAsAGPString(), "");
  // The value contains commas and must come out unchanged, while K-field 7 is padded to four
  // digits as 0007.
  log.AddToLog(3, 2, 17, "bad number", 7, "1,2,3");
  // The markup text and the string list share this form, with a tab after each part.
  // LogEntryAsString2 separates with blanks and labels differently (K-Field#, VAlue), so the two
  // expected texts cannot be merged.
  const std::string line =
      "Line#: 3\t Parameter#: 2\t K-Field: 0007\t Error code: 17\t Error description.: bad "
      "number\t Value: 1,2,3";
  EXPECT_EQ(log.GetAsAGPString(), "#(L(" + line + "))");
  EXPECT_EQ(TErrorLogger::LogEntryAsString2(log.Items(0)),
            "Line#: 3 Parameter#: 2 K-Field#: 0007 Error code: 17 Error description.: bad number "
            "VAlue: 1,2,3");
  EXPECT_EQ(TErrorLogger::LogEntryAsString2(nullptr), "");
  // The sign comes in front of the four digits, so -1 gives -0001 and not -001.
  log.AddToLog(1, 1, 1, "", -1, "");
  EXPECT_NE(TErrorLogger::LogEntryAsString2(log.Items(1)).find("K-Field#: -0001"),
            std::string::npos);

  std::unique_ptr<std::vector<std::string>> sl;
  // The list is still nil here, which is the condition for it to be created and filled.
  log.SaveToStringList(sl);
  ASSERT_TRUE(sl);
  // Four lines: the start line, two entries and the stop line. Both framing lines appear although
  // StartLog and StopLog were not called.
  ASSERT_EQ(sl->size(), 4u);
  EXPECT_EQ((*sl)[0].rfind("Protokollierung gestartet: ", 0), 0u);
  EXPECT_EQ((*sl)[1], line);
  EXPECT_EQ((*sl)[3].rfind("Protokollierung beendet: ", 0), 0u);
  log.SaveToStringList(sl);  // an assigned list gets nothing more
  EXPECT_EQ(sl->size(), 4u);

  TErrorLogger big;
  // 150 entries exceed the markup's limit of 102, so the last 48 must be left out.
  for (int i = 0; i < 150; ++i) big.AddToLog(i, 0, 0, "", 0, "");
  const std::string agp = big.GetAsAGPString();
  size_t groups = 0;
  // Description and value are empty, so "(Line#" occurs once per rendered entry and counting it
  // counts the groups.
  for (size_t p = agp.find("(Line#"); p != std::string::npos; p = agp.find("(Line#", p + 1))
    ++groups;
  EXPECT_EQ(groups, 102u);

  // A nil logger is accepted and changes nothing. Only the second call adds, taking the count from
  // 2 to 3.
  LogParseError("dir", "f.dfd", nullptr, 1, 1, 1, "x", 1, "v");
  LogParseError("dir", "f.dfd", &log, 9, 1, 1, "x", 1, "v");
  EXPECT_EQ(log.Count(), 3);
  log.Clear();
  EXPECT_EQ(log.Count(), 0);
}

TEST(FileOptions, DefaultsAndResultCodes) {
  FIOSaveOption_t s;
  // Filled beforehand to show that the init routine wipes old content instead of only setting its
  // defaults.
  s.UplSave_Email = "a@b";
  ASSERT_EQ(InitFIOSaveOption(&s), 0);
  // Numbers, flags and characters are all widened to int64_t so that one table can hold them, and
  // the name tells which row failed.
  struct Row { const char* name; int64_t got, expected; };
  const Row rows[] = {
      {"SaveMode", s.SaveMode, 15}, {"WBufsize", s.WBufsize, 100000},
      {"StorePrecision", s.StorePrecision, 15}, {"OEM_Zeichen", s.OEM_Zeichen, 1},
      {"VergissDieOptimierung", s.VergissDieOptimierung, 1}, {"Sepa_add", s.Sepa_add, 20},
      {"Sepa_mm", s.Sepa_mm, 15}, {"sepa_dec", s.sepa_dec, 2},
      {"qrk_save_option", s.qrk_save_option, 3},
      {"verteilung_save_option", s.verteilung_save_option, 1},
      {"deselekt_save_attr", s.deselekt_save_attr, 256},
      {"Fio_saveWertMode", s.Fio_saveWertMode, 8},
      {"Fio_saveWertAnzahl", s.Fio_saveWertAnzahl, -1},
      {"Fio_saveWertNrStart", s.Fio_saveWertNrStart, -1},
      {"Fio_saveWertNrEnd", s.Fio_saveWertNrEnd, -1},
      {"Fio_saveMerkmalMode", s.Fio_saveMerkmalMode, 8},
      {"KatalogInDFD", s.KatalogInDFD, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.expected) << r.name;
  EXPECT_EQ(s.UplSave_Email, "");

  FIOLoadOption_t l;
  ASSERT_EQ(InitFIOLoadOption(&l), 0);
  const Row load_rows[] = {
      {"RBufSize", l.RBufSize, 100000}, {"DefaultCharClass", l.DefaultCharClass, 3},
      {"Default_nst_8500", l.Default_nst_8500, 5}, {"OEM_Zeichen", l.OEM_Zeichen, 1},
      {"UseSystemSeparator", l.UseSystemSeparator, 1},
      {"EnableLargeStrings", l.EnableLargeStrings, 1},
      {"LeerzeichenFiltern", l.LeerzeichenFiltern, 1},
      {"CreateFileErrorLog", l.CreateFileErrorLog, 0},
  };
  for (const Row& r : load_rows) EXPECT_EQ(r.got, r.expected) << r.name;

  Owned<FIOSaveOption_t> p;
  Owned<save_xml_control_rec_t> x;
  // A braced list is evaluated from top to bottom, so these rows are a sequence of calls. The nil
  // rows need p and x still empty, the 501 rows need them filled by the row before, and the
  // dispose rows empty them again. Moving a row changes its result.
  const Row codes[] = {
      {"InitFIOSaveOption(nil)", InitFIOSaveOption(nullptr), 502},
      {"FinalizeFIOSaveOption(nil)", FinalizeFIOSaveOption(nullptr), 502},
      {"DisposeFIOSaveOption(nil)", DisposeFIOSaveOption(p), 502},
      {"InitFIOLoadOption(nil)", InitFIOLoadOption(nullptr), 502},
      {"InitFileNewSaveOptions(nil)", InitFileNewSaveOptions(nullptr), 502},
      {"InitSaveXmlControl(nil)", InitSaveXmlControl(nullptr), 502},
      {"DisposeSaveXmlControl(nil)", DisposeSaveXmlControl(x), 502},
      {"DisposeSaveXmlControlEx(nil)", DisposeSaveXmlControlEx(x), 502},
      {"NewFIOSaveOption", NewFIOSaveOption(p), 0},
      {"NewFIOSaveOption(set)", NewFIOSaveOption(p), 501},
      {"NewSaveXmlControl", NewSaveXmlControl(x), 0},
      {"NewSaveXmlControl(set)", NewSaveXmlControl(x), 501},
      {"NewSaveXmlControlEx(set)", NewSaveXmlControlEx(x, "", "", "", "", "", "", ""), 501},
      {"DisposeSaveXmlControl", DisposeSaveXmlControl(x), 0},
      {"DisposeFIOSaveOption", DisposeFIOSaveOption(p), 0},
  };
  for (const Row& r : codes) EXPECT_EQ(r.got, r.expected) << r.name;
  EXPECT_FALSE(p);
  EXPECT_FALSE(x);
}

// The system field of the read-error protocol shows the logger's text once the hook is in.
TEST(ErrorLogger, ShownByTheReadErrorSystemField) {
  // The arguments only point at sys and info, so both must outlive the calls to KFeldOperation.
  sys_B_rec_t sys;
  sys.FileErrorLog = MakeOwned<TErrorLogger>();
  sys.FileErrorLog->AddToLog(3, 2, 17, "bad number", 7, "1,2,3");
  KFeldArgs a;
  a.KFeldNr = 9992;
  a.Flags = kKFValue;
  a.sys_B = &sys;
  KeyInfo_t info;
  a.KeyInfo = &info;
  EXPECT_EQ(KFeldOperation(a), 0);
  EXPECT_EQ(info.FieldValue, sys.FileErrorLog->GetAsAGPString());
  // "#(L" opens the line group, the next "(" opens the first entry, and the last L begins "Line#".
  EXPECT_EQ(info.FieldValue.substr(0, 5), "#(L(L");
  // The shutdown takes the hook and the ranges away; the next start brings them back.
  ShutdownFileIOServices();
  // One shutdown is enough to reach 16, so the count of starts stood at one before it.
  EXPECT_EQ(KFeldOperation(a), 16);
  StartFileIOServices();
  // Emptied so that text left from the first call cannot satisfy the comparison below.
  info.FieldValue.clear();
  EXPECT_EQ(KFeldOperation(a), 0);
  EXPECT_EQ(info.FieldValue, sys.FileErrorLog->GetAsAGPString());
}

}  // namespace
}  // namespace lorvik
