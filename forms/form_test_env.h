// A system record for form tests: a text module over a TEXT database made by TDB_Create in a
// temporary file, a global record with a font table, and a GUI record. Test programs only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/owned.h"
#include "core/sys_record.h"
#include "db/table_names.h"
#include "dbdef/db_create.h"
#include "dbdef/db_xml.h"
#include "forms/gui_records.h"
#include "forms/qt_test_app.h"
#include "graphics/font_info.h"
#include "platform/dac/connection.h"
#include "text/text_module.h"

namespace lorvik {

struct FormTestEnv {
  std::filesystem::path file;
  DB_text_t text;
  global_rec_t global;
  sys_B_rec_t sys;
  steuer_B_rec_t* steuer = nullptr;
  std::unique_ptr<system_GUI_rec_t> gui = NewSystemGUIRec();
  system_rec_t rec;

  // `rows`: INSERT statements run on the new database before the module opens it.
  explicit FormTestEnv(const std::string& tag, const std::vector<std::string>& rows) {
    QtTestApp();
    file = std::filesystem::temp_directory_path() / ("lorvik_" + tag + "_" + std::to_string(::getpid()) + ".mdb");
    std::filesystem::remove(file);
    {
      TDB_Create create(nullptr, "", 0, TOperationType::otCopy, nullptr, nullptr, false, "", false, "TEXT", nullptr);
      EXPECT_EQ(create.CreateAccessDatabase(file.string()), 0);
      TTableName tables;
      create.Definition()->TableNames(&tables);
      EXPECT_EQ(create.CreateTables(&tables), 0);
      EXPECT_EQ(create.FinishAccessDatabase(true), 0);
    }
    {
      dac::Connection c("DriverID=MSAcc;Database=" + file.string());
      c.Open();
      for (const auto& sql : rows) c.ExecSQL(sql);
      // Latin-script languages only: measuring other scripts leaves font caches the leak checker reports.
      c.ExecSQL("UPDATE TXTAVAIL SET FREE = 0 WHERE CODEPAGE NOT IN (1250, 1252)");
    }
    text.pDBTextModule = MakeOwned<TDBTextModule>();
    std::string err;
    EXPECT_EQ(text.pDBTextModule->OpenDB(49, file.string(), "", "", &err, true, 0), 0) << err;
    text.fCurrLang = 49;
    text.fSysLang = 49;
    rec.p_DB_text = &text;
    rec.P_sys_rec = &sys;
    rec.p_global_rec = &global;
    rec.p_system_GUI_rec = gui.get();
  }
  ~FormTestEnv() {
    text.pDBTextModule->CloseDB();
    std::filesystem::remove(file);
  }
};

}  // namespace lorvik
