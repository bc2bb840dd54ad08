// The SAP QM-IDI connector: downloads inspection requirements, inspection data and catalog data
// from SAP QM into tables of the data database, locks inspection batches and commits, and reads
// usage decisions and values, through the RFC layer of sap_rfc.h.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/query_wrappers.h"
#include "services/sap_rfc.h"

namespace lorvik {

// A key field of a SAP table: its position in the query's field list and its name.
struct TLORVIKSAP_KeyField {
  int Position = 0;
  std::string FieldName;
};

// One SAP table of a function call bound to one database table.
class TLORVIKSAP_Table {
 public:
  explicit TLORVIKSAP_Table(const std::string& sap_table_name);

  // "T_QAIVCTAB" -> "SAP_QAIVC", "T_QAIMVTAB" -> "SAP_QAIMV", "T_QAICATAB" -> "SAP_QAICA",
  // "T_QIWLTAB" -> "SAP_QIWLR", anything else "".
  static std::string MapNameSAP_LORVIK(const std::string& name);

  // Positions `query` on the database row whose key fields equal the current SAP row: sets
  // its filter from KeyList (values quoted with their quotes doubled, or as integers for
  // 32-bit integer key fields) and switches it on. Without a key list the filter is empty.
  void CheckIfDataExist(dac::DataSet& query);

  std::string LORVIKTableName;
  std::unique_ptr<sap::TRfcTable> SAPTable;
  std::unique_ptr<std::vector<TLORVIKSAP_KeyField>> KeyList;  // absent: no key filter
};

class TLORVIKSAP_IDI_Connection {
 public:
  // The connector on an RFC back end; registers the table objects "T_QIWLTAB", "T_QAIMVTAB",
  // "T_QAICATAB", "T_QAIVCTAB" and "T_QAIVETAB".
  explicit TLORVIKSAP_IDI_Connection(std::shared_ptr<sap::RfcBackend> backend);

  // Sets the logon parameters USER, PASSWD, LANG, ASHOST, CLIENT and SYSNR.
  void SetParameter(const std::string& user, const std::string& password, const std::string& language,
                    const std::string& hostname, const std::string& client, const std::string& sysnr);
  // 0, or -1 when the RFC layer fails.
  int Connect();
  int Disconnect();

  // The table object of that name (case-sensitive), created on first use.
  TLORVIKSAP_Table* FindOrInitTable(const std::string& name);

  // Downloads (on the first run or when ForceReload is 1) and loads one SAP table into the
  // rows of `Query`. Returns 0, the result of the failing function call, or -1 when a row could
  // not be stored, a field not written (a field the query lacks, a date or time that cannot be
  // read) or a row's "MODIFIED" mark not set; the other fields and rows are stored all the same,
  // and each failure goes to the exception log. UseFilter and LockPrueflos are not used.
  int GetALLTableEntry(const std::string& SAPTableName, int32_t ForceReload, int32_t UseFilter, int32_t LockPrueflos,
                       dac::DataSet& Query, std::vector<std::string>* LockList);
  // Downloads catalog data; 0 or -1.
  int GetALLCatalogEntry();
  // Locks the selected inspection batch and operation in SAP and commits. Returns 0, the
  // failing call's result, or -1 when the commit fails.
  int LockPruelosAndVorgang(int32_t UseFilter);
  int IDI_QIRF_GET_USAGE_DESICION2();
  int IDI_QIRF_Get_Original_Values();
  int IDI_QIRF_Get_Feature_Values();
  // Kept for the programs that call them; they do nothing.
  int ZQM_IDI_SERNR(const std::string&, const std::string&, const std::string&) { return 0; }
  int ZQIRF_DATA_ZUSATZ_FERTIGUNG(const std::string&, const std::string&, const std::string&) { return 0; }
  int ZQM_DELETE_PRUEFLOS_ALLOWED(const std::string&, const std::string&, const std::string&) { return 0; }
  int ZQM_IDI_ANZ_MESS(const std::string&, int32_t) { return 0; }

  // The function object's error handler: with TraceFiles on, writes SAP_error.txt.
  void ErrorEvent(sap::TRfcFunction* sender, const std::exception& error);

  // Where trace files go: a private folder under the temporary folder.
  static std::string TraceFolder();

  std::unique_ptr<sap::TRfcConnection> IDIConnection;
  std::unique_ptr<sap::TRfcFunction> RFCFunctionCall;
  std::unique_ptr<sap::TRfcParameters> GET_UD_Parameter;
  std::unique_ptr<sap::TRfcParameters> GET_FV_Parameter;
  std::unique_ptr<sap::TRfcParameters> GET_OV_Parameter;
  std::unique_ptr<sap::TRfcParameters> INSP_REQ_Parameter;
  std::unique_ptr<sap::TRfcParameters> INSP_DATA_Parameter;
  std::unique_ptr<std::map<std::string, std::unique_ptr<TLORVIKSAP_Table>>> TableDict;
  bool firstRun = true;
  bool fConnected = false;
  bool Prueflos_bei_download_sperren = false;
  bool NurModifzierteUebertragen = false;
  int32_t DLMode = 0;
  std::string MultiTransfer;
  std::string PrueflosFilter;
  std::string VorgangFilter;
  std::string SubSys;
  std::string Werk;
  std::string PPlatz;
  std::string DLFUBName, DLTabName, DLStructName;
  std::string Alias;
  // Write the table dumps and the error file (off by default; never holds the password).
  bool TraceFiles = false;

 private:
  int CallFunction(const std::string& name, sap::TRfcParameters* params, int filter_mode, bool lock);
  void FillParameters(const std::string& name, sap::TRfcParameters& params, int filter_mode, bool lock);
  void DumpTable(const sap::TRfcTable& table);
  void WriteTrace(const std::string& file_name, const std::string& content);
  std::string Masked(std::string text) const;
};

}  // namespace lorvik
