#include "services/sap_idi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "core/date_time.h"
#include "platform/dac/connection.h"
#include "platform/dac/mem_table.h"
#include "platform/dac/testing/test_db.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

// The SAP side of the tests: function interfaces, the rows each call returns, results and
// failures, and a record of every call.
class FakeSap : public sap::RfcBackend {
 public:
  struct Call {
    std::string function;
    std::map<std::string, std::string> imports;
  };
  std::vector<Call> calls;
  std::map<std::string, std::vector<std::string>> interfaces;
  std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::vector<std::string>>>> rows;
  std::set<std::string> failing;   // return false
  std::set<std::string> throwing;  // raise a call error
  std::map<std::string, std::string> logon;
  bool open = false;

  void Open(const std::map<std::string, std::string>& params) override {
    if (params.count("PASSWD") && params.at("PASSWD") == "wrong") throw sap::ERfcError("logon refused");
    logon = params;
    open = true;
  }
  void Close() override { open = false; }
  std::vector<std::string> TableNames(const std::string& function) override { return interfaces[function]; }
  bool Execute(const std::string& function, const std::map<std::string, std::string>& imports,
               const std::map<std::string, sap::TRfcTable*>& tables) override {
    calls.push_back({function, imports});
    if (throwing.count(function)) throw sap::ERfcError("RFC call of " + function + " failed for user with password secret42");
    for (const auto& [name, table] : tables) {
      auto it = rows.find(function + "/" + name);
      if (it == rows.end()) continue;
      table->FieldNames = it->second.first;
      table->Rows = it->second.second;
    }
    return !failing.count(function);
  }
  std::vector<std::string> CalledFunctions() const {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.function);
    return out;
  }
};

class SapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::make_unique<dac::testing::TempDb>();
    dir_ = db_->dir();
    conn_ = db_->Open();
    conn_->ExecSQL(
        "CREATE TABLE SAP_QIWLR (PRUEFLOS VARCHAR(12), VORNR VARCHAR(4), MENGE INTEGER, DATUM DATETIME, "
        "ZEIT DATETIME, KURZTEXT VARCHAR(40), PRIMARY KEY (PRUEFLOS, VORNR))");
    fake_ = std::make_shared<FakeSap>();
    fake_->interfaces["QIRF_SEND_INSP_REQUIRMENTS"] = {"T_QIWLTAB"};
    fake_->interfaces["QIRF_SEND_INSP_DATA_FOR_WL2"] = {"T_QAIMVTAB", "T_QAICATAB"};
    fake_->interfaces["QIRF_SEND_CATALOG_DATA2"] = {"T_QAICATAB", "T_QPK1CD"};
    fake_->rows["QIRF_SEND_INSP_REQUIRMENTS/T_QIWLTAB"] = {
        {"PRUEFLOS", "VORNR", "MENGE", "DATUM", "ZEIT", "KURZTEXT"},
        {{"1000", "0010", " 42 ", "20240131", "123005", "O'Brien"},
         {"1000", "0010", "4x", "00000000", "000000", "again"},
         {"1000", "0020", "7", "20240201", "235959", "second"}}};
    fake_->rows["QIRF_SEND_INSP_DATA_FOR_WL2/T_QAIMVTAB"] = {{"PRUEFLOS", "VORNR"}, {{"2000", "0030"}}};
    sap_ = std::make_unique<TLORVIKSAP_IDI_Connection>(fake_);
    sap_->SubSys = "SUB1";
    sap_->MultiTransfer = "'X'";
    sap_->SetParameter("qm_user", "secret42", "DE", "sap.example", "100", "00");
    ASSERT_EQ(sap_->Connect(), 0);
  }
  void TearDown() override {
    sap_.reset();
    conn_->Close();
  }
  std::unique_ptr<TLORVIKADOQuery> OpenQuery(
      const std::string& sql = "SELECT PRUEFLOS, VORNR, MENGE, DATUM, ZEIT, KURZTEXT FROM SAP_QIWLR") {
    auto q = std::make_unique<TLORVIKADOQuery>();
    q->SetConnection(conn_.get());
    q->SetSQL(sql);
    q->Open();
    return q;
  }
  // The rows `sql` reads, each as `describe` gives it.
  std::vector<std::string> Stored(const std::string& sql, const std::function<std::string(dac::Query&)>& describe) {
    dac::Query check(conn_.get());
    check.SetSQL(sql);
    check.Open();
    std::vector<std::string> out;
    for (; !check.Eof(); check.Next()) out.push_back(describe(check));
    return out;
  }
  void UseKeys(const std::string& table) {
    auto* t = sap_->FindOrInitTable(table);
    t->KeyList = std::make_unique<std::vector<TLORVIKSAP_KeyField>>(
        std::vector<TLORVIKSAP_KeyField>{{0, "PRUEFLOS"}, {1, "VORNR"}});
  }

  std::unique_ptr<dac::testing::TempDb> db_;
  std::string dir_;
  std::unique_ptr<dac::Connection> conn_;
  std::shared_ptr<FakeSap> fake_;
  std::unique_ptr<TLORVIKSAP_IDI_Connection> sap_;
};

TEST_F(SapTest, FirstDownloadCallsRequirementsAndDataThenLoadsRows) {
  EXPECT_EQ(fake_->logon.at("USER"), "qm_user");
  EXPECT_EQ(fake_->logon.at("ASHOST"), "sap.example");
  EXPECT_FALSE(sap_->IDIConnection->LoginPrompt);
  UseKeys("T_QIWLTAB");
  auto q = OpenQuery();
  std::vector<std::string> locks;
  sap_->Prueflos_bei_download_sperren = true;
  EXPECT_EQ(sap_->GetALLTableEntry("T_QIWLTAB", 0, 0, 0, *q, &locks), 0);
  EXPECT_EQ(fake_->CalledFunctions(),
            (std::vector<std::string>{"QIRF_SEND_INSP_REQUIRMENTS", "QIRF_SEND_INSP_DATA_FOR_WL2"}));
  EXPECT_EQ(fake_->calls[0].imports, (std::map<std::string, std::string>{
                                         {"I_QAILS.SUBSYS", "SUB1"}, {"I_IND_MULTI_TRANSFER_POSSIBLE", "'X'"}}));
  EXPECT_EQ(fake_->calls[1].imports, (std::map<std::string, std::string>{
                                         {"I_IND_MULTI_TRANSFER_POSSIBLE", "'X'"},
                                         {"I_IND_TRANSFER_CHAR_CODES", "'X'"},
                                         {"I_IND_EVALUATE_CHARACTERISTIC", "'X'"},
                                         {"I_IND_TRANSFER_USAGE_DEC_CODES", "'X'"},
                                         {"I_IND_SET_BLOCK_INDICATORS", "SPACE"}}));
  EXPECT_FALSE(sap_->firstRun);
  EXPECT_EQ(locks, (std::vector<std::string>{"1000;0010", "1000;0020"}));

  dac::Query check(conn_.get());
  check.SetSQL("SELECT PRUEFLOS, VORNR, MENGE, DATUM, ZEIT, KURZTEXT FROM SAP_QIWLR ORDER BY VORNR");
  check.Open();
  ASSERT_EQ(check.RecordCount(), 2);
  // The second SAP row of batch 1000/0010 updated the first: "4x" reads 0, zero dates clear.
  EXPECT_EQ(check.FieldByName("MENGE").AsInteger(), 0);
  EXPECT_TRUE(check.FieldByName("DATUM").IsNull());
  EXPECT_TRUE(check.FieldByName("ZEIT").IsNull());
  EXPECT_EQ(check.FieldByName("KURZTEXT").AsString(), "again");
  check.Next();
  EXPECT_EQ(check.FieldByName("MENGE").AsInteger(), 7);
  EXPECT_DOUBLE_EQ(check.FieldByName("DATUM").AsDateTime().days, EncodeDate(2024, 2, 1));
  EXPECT_DOUBLE_EQ(check.FieldByName("ZEIT").AsDateTime().days, EncodeTime(23, 59, 59, 0));

  // A later table reads what the calls left, without calling SAP again.
  fake_->calls.clear();
  auto q2 = std::make_unique<dac::MemTable>();
  q2->AddField("PRUEFLOS", dac::dtWideString, 12);
  q2->AddField("VORNR", dac::dtWideString, 4);
  q2->Open();
  EXPECT_EQ(sap_->GetALLTableEntry("T_QAIMVTAB", 0, 0, 0, *q2, nullptr), 0);
  EXPECT_TRUE(fake_->calls.empty());
  ASSERT_EQ(q2->RecordCount(), 1);
  q2->First();
  EXPECT_EQ(q2->FieldByName("VORNR").AsString(), "0030");
}

TEST_F(SapTest, FieldRulesForIntegersDatesAndTimes) {
  // Without key fields each SAP row is a row of its own.
  fake_->rows["QIRF_SEND_INSP_REQUIRMENTS/T_QIWLTAB"].second = {
      {"1", "0010", " 42 ", "20240131", "123005", "x"}, {"2", "0010", "4x", "00000000", "000000", "y"}};
  auto q = OpenQuery();
  ASSERT_EQ(sap_->GetALLTableEntry("T_QIWLTAB", 0, 0, 0, *q, nullptr), 0);
  dac::Query check(conn_.get());
  check.SetSQL("SELECT MENGE, DATUM, ZEIT FROM SAP_QIWLR ORDER BY PRUEFLOS");
  check.Open();
  ASSERT_EQ(check.RecordCount(), 2);
  EXPECT_EQ(check.FieldByName("MENGE").AsInteger(), 42);
  EXPECT_DOUBLE_EQ(check.FieldByName("DATUM").AsDateTime().days, EncodeDate(2024, 1, 31));
  EXPECT_DOUBLE_EQ(check.FieldByName("ZEIT").AsDateTime().days, EncodeTime(12, 30, 5, 0));
  check.Next();
  EXPECT_EQ(check.FieldByName("MENGE").AsInteger(), 0);
  EXPECT_TRUE(check.FieldByName("DATUM").IsNull());
}

TEST_F(SapTest, FailingRequirementsStopBeforeTheQuery) {
  fake_->failing.insert("QIRF_SEND_INSP_REQUIRMENTS");
  auto q = OpenQuery();
  EXPECT_EQ(sap_->GetALLTableEntry("T_QIWLTAB", 0, 0, 0, *q, nullptr), -1);
  EXPECT_TRUE(sap_->firstRun);
  EXPECT_EQ(fake_->CalledFunctions(), std::vector<std::string>{"QIRF_SEND_INSP_REQUIRMENTS"});
  EXPECT_EQ(q->RecordCount(), 0);
}

// A row the database refuses (here a second row of one primary key, without key fields to find
// it by) is left out while the rows after it load, and the download reports -1; the control row
// has distinct keys on the same road and reports 0.
TEST_F(SapTest, RowTheDatabaseRefusesFailsTheDownload) {
  struct Case {
    const char* what;
    const char* second_lot;
    int result;
    std::vector<std::string> stored;
  };
  const Case cases[] = {
      {"refused row", "1", -1, {"1/x", "3/z"}},
      {"control", "2", 0, {"1/x", "2/y", "3/z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    conn_->ExecSQL("DELETE FROM SAP_QIWLR");
    sap_->firstRun = true;
    fake_->rows["QIRF_SEND_INSP_REQUIRMENTS/T_QIWLTAB"].second = {
        {"1", "0010", "1", "20240131", "123005", "x"},
        {c.second_lot, "0010", "2", "20240131", "123005", "y"},
        {"3", "0010", "3", "20240131", "123005", "z"}};
    auto q = OpenQuery();
    EXPECT_EQ(sap_->GetALLTableEntry("T_QIWLTAB", 0, 0, 0, *q, nullptr), c.result);
    EXPECT_EQ(Stored("SELECT PRUEFLOS, KURZTEXT FROM SAP_QIWLR ORDER BY PRUEFLOS",
                     [](dac::Query& row) {
                       return row.FieldByName("PRUEFLOS").AsString() + "/" + row.FieldByName("KURZTEXT").AsString();
                     }),
              c.stored);
  }
}

// A field that is not stored (a date SAP sent that is no date, a field the query lacks) leaves
// the download incomplete: -1, while the row's other fields and the next rows load. Each failure
// row has a control on the same road that stores every value and reports 0.
TEST_F(SapTest, FieldThatIsNotStoredFailsTheDownload) {
  struct Case {
    const char* what;
    const char* date;
    const char* columns;  // of the query, in the order of SAP's fields
    int result;
    std::vector<std::string> stored;  // PRUEFLOS/DATUM/KURZTEXT
  };
  const char* all = "PRUEFLOS, VORNR, MENGE, DATUM, ZEIT, KURZTEXT";
  const char* no_text = "PRUEFLOS, VORNR, MENGE, DATUM, ZEIT";
  const Case cases[] = {
      {"a day February lacks", "20240230", all, -1, {"1/-/x", "2/2024-1-31/y"}},
      {"control: a leap day", "20240229", all, 0, {"1/2024-2-29/x", "2/2024-1-31/y"}},
      {"a field the query lacks", "20240229", no_text, -1, {"1/2024-2-29/-", "2/2024-1-31/-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    conn_->ExecSQL("DELETE FROM SAP_QIWLR");
    sap_->firstRun = true;
    fake_->rows["QIRF_SEND_INSP_REQUIRMENTS/T_QIWLTAB"].second = {{"1", "0010", "1", c.date, "123005", "x"},
                                                                  {"2", "0010", "2", "20240131", "123005", "y"}};
    auto q = OpenQuery(std::string("SELECT ") + c.columns + " FROM SAP_QIWLR");
    EXPECT_EQ(sap_->GetALLTableEntry("T_QIWLTAB", 0, 0, 0, *q, nullptr), c.result);
    EXPECT_EQ(Stored("SELECT PRUEFLOS, DATUM, KURZTEXT FROM SAP_QIWLR ORDER BY PRUEFLOS",
                     [](dac::Query& row) {
                       const dac::Field date = row.FieldByName("DATUM"), text = row.FieldByName("KURZTEXT");
                       int y = 0, m = 0, d = 0;
                       if (!date.IsNull()) DecodeDate(date.AsDateTime().days, y, m, d);
                       return row.FieldByName("PRUEFLOS").AsString() + "/" +
                              (date.IsNull() ? "-" : std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d)) +
                              "/" + (text.IsNull() ? "-" : text.AsString());
                     }),
              c.stored);
  }
}

// The "MODIFIED" mark of a row of QAIMV: set to 1 when the query has the field, and a mark the
// database refuses (here one batch may hold one marked row, and it holds one) leaves the download
// incomplete. The control's batch holds an unmarked row; a table without the column gets no mark.
TEST_F(SapTest, MarkTheDatabaseRefusesFailsTheDownload) {
  struct Case {
    const char* what;
    const char* columns;
    const char* before;  // a row the table holds before the download, or null
    int result;
    std::vector<std::string> stored;  // VORNR/MODIFIED
  };
  const char* marked = "PRUEFLOS VARCHAR(12), VORNR VARCHAR(4), MODIFIED SMALLINT";
  const Case cases[] = {
      {"mark refused", marked, "'2000', '0010', 1", -1, {"0010/1"}},
      {"control: mark taken", marked, "'2000', '0010', 0", 0, {"0010/0", "0030/1"}},
      {"no mark column", "PRUEFLOS VARCHAR(12), VORNR VARCHAR(4)", nullptr, 0, {"0030/-"}},
  };
  sap_->NurModifzierteUebertragen = true;
  sap_->firstRun = false;
  sap::TRfcTable& rows = *sap_->FindOrInitTable("QAIMV")->SAPTable;
  rows.FieldNames = {"PRUEFLOS", "VORNR"};
  rows.Rows = {{"2000", "0030"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    conn_->ExecSQL(std::string("CREATE TABLE SAP_QAIMV (") + c.columns + ")");
    if (c.before) {
      conn_->ExecSQL("CREATE UNIQUE INDEX MARKED_ONCE ON SAP_QAIMV (PRUEFLOS, MODIFIED)");
      conn_->ExecSQL(std::string("INSERT INTO SAP_QAIMV VALUES (") + c.before + ")");
    }
    {
      auto q = OpenQuery("SELECT * FROM SAP_QAIMV");
      EXPECT_EQ(sap_->GetALLTableEntry("QAIMV", 0, 0, 0, *q, nullptr), c.result);
    }
    EXPECT_EQ(Stored("SELECT * FROM SAP_QAIMV ORDER BY VORNR",
                     [](dac::Query& row) {
                       const int mark = row.FindFieldIndex("MODIFIED");
                       return row.FieldByName("VORNR").AsString() + "/" + (mark < 0 ? "-" : row.Fields(mark).AsString());
                     }),
              c.stored);
    conn_->ExecSQL("DROP TABLE SAP_QAIMV");
  }
}

TEST_F(SapTest, KeyValuesWithQuotesStayOneLiteral) {
  auto* t = sap_->FindOrInitTable("T_X");
  t->SAPTable->FieldNames = {"KURZTEXT"};
  t->SAPTable->Rows = {{"O' OR 'a'='a"}};
  t->SAPTable->Open();
  t->KeyList = std::make_unique<std::vector<TLORVIKSAP_KeyField>>(std::vector<TLORVIKSAP_KeyField>{{5, "KURZTEXT"}});
  conn_->ExecSQL("INSERT INTO SAP_QIWLR (PRUEFLOS, VORNR, KURZTEXT) VALUES ('1', '1', 'other')");
  auto q = OpenQuery();
  t->CheckIfDataExist(*q);
  EXPECT_EQ(q->Filter(), " KURZTEXT = 'O'' OR ''a''=''a'");
  EXPECT_TRUE(q->Eof());
}

TEST_F(SapTest, LockAndCommit) {
  fake_->calls.clear();
  sap_->PrueflosFilter = "1000";
  sap_->VorgangFilter = "0010";
  EXPECT_EQ(sap_->LockPruelosAndVorgang(0), 0);
  EXPECT_EQ(fake_->CalledFunctions(), (std::vector<std::string>{"QIRF_SEND_INSP_REQUIRMENTS",
                                                               "QIRF_SEND_INSP_DATA_FOR_WL2", "QIRF_SEND_COMMIT_TO_QM"}));
  EXPECT_EQ(fake_->calls[0].imports.at("I_QAILS.PRUEFLOS"), "1000");
  EXPECT_EQ(fake_->calls[0].imports.at("I_QAILS.VORNR"), "0010");
  EXPECT_EQ(fake_->calls[1].imports.at("I_IND_SET_BLOCK_INDICATORS"), "'X'");
  EXPECT_TRUE(fake_->calls[2].imports.empty());
  // A refused commit is reported, not taken for success.
  fake_->failing.insert("QIRF_SEND_COMMIT_TO_QM");
  EXPECT_EQ(sap_->LockPruelosAndVorgang(0), -1);
  // A call error of the first call gives -1 and goes no further.
  fake_->calls.clear();
  fake_->throwing.insert("QIRF_SEND_INSP_REQUIRMENTS");
  EXPECT_EQ(sap_->LockPruelosAndVorgang(0), -1);
  EXPECT_EQ(fake_->calls.size(), 1u);
}

TEST_F(SapTest, OtherCallsCatalogAndTables) {
  fake_->calls.clear();
  EXPECT_EQ(sap_->IDI_QIRF_GET_USAGE_DESICION2(), 0);
  EXPECT_EQ(fake_->calls.back().imports, (std::map<std::string, std::string>{
                                             {"I_STOCK_POSTING", "'X'"}, {"I_SEND_PROTOCOL_MAIL", "'X'"}, {"I_SUBSYS", "SUB1"}}));
  fake_->failing.insert("QIRF_GET_FEATURE_VALUES2");
  EXPECT_EQ(sap_->IDI_QIRF_Get_Feature_Values(), -1);
  EXPECT_EQ(sap_->IDI_QIRF_Get_Original_Values(), 0);
  EXPECT_EQ(fake_->calls.back().imports.at("I_IND_PROC_COMMIT_WORK"), "'X'");

  fake_->rows["QIRF_SEND_CATALOG_DATA2/T_QAICATAB"] = {{"KATALOGART"}, {{"1"}, {"2"}}};
  EXPECT_EQ(sap_->GetALLCatalogEntry(), 0);
  EXPECT_EQ(sap_->FindOrInitTable("ALL_QAICA")->SAPTable->Rows.size(), 2u);
  EXPECT_TRUE(sap_->FindOrInitTable("T_QAICATAB")->SAPTable->Rows.empty());
  EXPECT_FALSE(sap_->RFCFunctionCall->Prepared());

  EXPECT_EQ(sap_->FindOrInitTable("T_QIWLTAB"), sap_->FindOrInitTable("T_QIWLTAB"));
  EXPECT_NE(sap_->FindOrInitTable("t_qiwltab"), sap_->FindOrInitTable("T_QIWLTAB"));
  EXPECT_EQ(sap_->FindOrInitTable("T_QIWLTAB")->LORVIKTableName, "SAP_QIWLR");
  EXPECT_EQ(TLORVIKSAP_Table::MapNameSAP_LORVIK("T_QAIVETAB"), "");

  EXPECT_EQ(sap_->Disconnect(), 0);
  EXPECT_FALSE(sap_->fConnected);
  EXPECT_FALSE(fake_->open);
  sap_->SetParameter("qm_user", "wrong", "DE", "h", "1", "0");
  EXPECT_EQ(sap_->Connect(), -1);
  EXPECT_FALSE(sap_->fConnected);
}

TEST_F(SapTest, TraceFilesOnlyWhenSwitchedOnPrivateAndWithoutThePassword) {
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  setenv("TMPDIR", dir_.c_str(), 1);
  const std::string folder = TLORVIKSAP_IDI_Connection::TraceFolder();
  EXPECT_EQ(folder.rfind(dir_, 0), 0u);
  fake_->throwing.insert("QIRF_GET_USAGE_DECISION2");
  EXPECT_THROW(sap_->IDI_QIRF_GET_USAGE_DESICION2(), sap::ERfcError);
  EXPECT_FALSE(fs::exists(folder));

  sap_->TraceFiles = true;
  UseKeys("T_QIWLTAB");  // the repeated rows of one batch update it: every row is stored
  auto q = OpenQuery();
  ASSERT_EQ(sap_->GetALLTableEntry("T_QIWLTAB", 0, 0, 0, *q, nullptr), 0);
  EXPECT_TRUE(fs::exists(folder + "/sap_T_QIWLTAB.csv"));
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  // The second download dumps the rows the first one left.
  fake_->calls.clear();
  ASSERT_EQ(sap_->GetALLTableEntry("T_QIWLTAB", 1, 0, 0, *q, nullptr), 0);
  std::ifstream dump(folder + "/sap_T_QIWLTAB.csv", std::ios::binary);
  std::stringstream text;
  text << dump.rdbuf();
  EXPECT_EQ(text.str(),
            "PRUEFLOS;VORNR;MENGE;DATUM;ZEIT;KURZTEXT\r\n1000;0010; 42 ;20240131;123005;O'Brien\r\n"
            "1000;0010;4x;00000000;000000;again\r\n1000;0020;7;20240201;235959;second\r\n");

  // A link planted in place of the error file is replaced, not followed.
  const std::string victim = dir_ + "/victim.txt";
  { std::ofstream(victim) << "keep"; }
  fs::create_symlink(victim, folder + "/SAP_error.txt");
  EXPECT_THROW(sap_->IDI_QIRF_GET_USAGE_DESICION2(), sap::ERfcError);
  std::ifstream victim_in(victim);
  std::string victim_text;
  std::getline(victim_in, victim_text);
  EXPECT_EQ(victim_text, "keep");
  std::ifstream err(folder + "/SAP_error.txt", std::ios::binary);
  std::stringstream err_text;
  err_text << err.rdbuf();
  EXPECT_EQ(err_text.str(),
            "QIRF_GET_USAGE_DECISION2\r\nRFC call of QIRF_GET_USAGE_DECISION2 failed for user with password XXXXXX\r\n");
  if (old) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

}  // namespace
}  // namespace lorvik
