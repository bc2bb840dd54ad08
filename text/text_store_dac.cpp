// The text store on the data-access layer.
#include <memory>
#include <stdexcept>

#include "core/exception_log.h"
#include "db/db_connection.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"
#include "text/field_translator.h"
#include "text/text_store.h"

namespace lorvik {
namespace {

using dac::Query;

std::string Num(int32_t v) { return std::to_string(v); }

// The connection layer's connection: environment variables expanded before every connect,
// its driver options, a unique name from the base name ("TEXT", "TEXT1", ...).
std::unique_ptr<DADIREZOZAdavizerov> OpenConnection(const std::string& conn_str, const std::string& base_name,
                                                    TConnTXTModulBasis* events = nullptr) {
  auto conn = std::make_unique<DADIREZOZAdavizerov>();
  conn->SetConnectionString(conn_str);
  conn->SetName(GetUniqueConnectionName(base_name));
  conn->SetLoginPrompt(false);
  conn->ConnTXTModul = events;
  conn->Open();
  return conn;
}

class DacTextStore final : public TextStore {
 public:
  explicit DacTextStore(std::string conn_str) : conn_str_(std::move(conn_str)) {}

  void Open() override {
    conn_ = OpenConnection(conn_str_, "TEXT", events_);
    conn_->AutoReconnect = true;
    if (events_ != nullptr) {
      TConnTXTModulBasis* events = events_;
      conn_->OnLost = [events](dac::Connection& c) { events->ConnectionLost(static_cast<DADIREZOZAdavizerov*>(&c)); };
      conn_->OnRestored = [events](dac::Connection& c) {
        events->ConnectionRestored(static_cast<DADIREZOZAdavizerov*>(&c));
      };
      conn_->OnRecover = [events](dac::Connection& c, const dac::DacError& e, dac::RecoverAction& action) {
        events->ConnectionRecover(static_cast<DADIREZOZAdavizerov*>(&c), e, action);
      };
    }
  }
  void SetConnectionEvents(TConnTXTModulBasis* events) override { events_ = events; }
  void Close() override {
    if (conn_) conn_->Close();
    conn_.reset();
  }
  bool Connected() const override { return conn_ && conn_->Connected(); }
  std::string DriverID() const override { return conn_ ? conn_->DriverID() : std::string(); }
  dac::DatabaseSystem System() const override {
    return conn_ ? conn_->System() : dac::DatabaseSystem::kUnknown;
  }
  std::string ConnectionString() const override { return conn_str_; }

  std::vector<TextLanguageRow> ReadLanguages() override {
    Query q(&Conn());
    q.SetSQL("SELECT * FROM TXTAVAIL ORDER BY INTKEY");
    q.Open();
    std::vector<TextLanguageRow> rows;
    for (q.First(); !q.Eof(); q.Next()) {
      TextLanguageRow row;
      row.intkey = q.FieldByName("INTKEY").AsInteger();
      row.tablename = q.FieldByName("TABLENAME").AsString();
      row.extname = q.FieldByName("EXTNAME").AsString();
      row.free = q.FieldByName("FREE").AsInteger();
      row.winkey = q.FieldByName("WINKEY").AsInteger();
      row.codepage = q.FieldByName("CODEPAGE").AsInteger();
      row.charset = q.FieldByName("CHARSET").AsInteger();
      if (q.FieldCount() > 7 && !q.Fields(7).IsNull()) row.iso3166 = q.Fields(7).AsInteger();
      rows.push_back(std::move(row));
    }
    return rows;
  }

  std::vector<TextRow> ReadTexts(const std::string& table) override {
    return ReadRows("SELECT TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR, TXTPLURAL FROM " + table +
                    " ORDER BY TXTGROUP, TXTKEY, TXTSUBKEY");
  }

  std::vector<TextRow> ReadGroup(const std::string& table, int32_t group) override {
    return ReadRows("SELECT TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR, TXTPLURAL FROM " + table +
                    " WHERE TXTGROUP = " + Num(group) + " ORDER BY TXTGROUP, TXTKEY, TXTSUBKEY");
  }

  std::optional<TextRow> ReadText(const std::string& table, int32_t group, int32_t key, int32_t subkey) override {
    std::vector<TextRow> rows =
        ReadRows("SELECT TXTGROUP, TXTKEY, TXTSUBKEY, TXTSINGULAR, TXTPLURAL FROM " + table + " WHERE TXTGROUP=" +
                 Num(group) + " AND TXTKEY=" + Num(key) + " AND TXTSUBKEY=" + Num(subkey));
    if (rows.empty()) return std::nullopt;
    return rows.front();
  }

  void DeleteText(const std::string& table, int32_t group, int32_t key, int32_t subkey) override {
    Conn().ExecSQL("DELETE FROM " + table + " WHERE TXTGROUP = " + Num(group) + " AND TXTKEY = " + Num(key) +
                   " AND TXTSUBKEY = " + Num(subkey));
  }

  void WriteChangeStamp(const std::string& iso_text) override {
    Query q(&Conn());
    q.SetSQL("SELECT INTKEY, TABLENAME, EXTNAME, FREE FROM TXTAVAIL WHERE INTKEY = -2");
    q.SetKeyFields("INTKEY");
    q.Open();
    if (q.IsEmpty()) {
      q.Append();
      q.FieldByName("INTKEY").SetValue(dac::Value(-2));
      q.FieldByName("TABLENAME").SetValue(dac::Value("Changed"));
      q.FieldByName("FREE").SetValue(dac::Value(0));
    } else {
      q.Edit();
    }
    q.FieldByName("EXTNAME").SetValue(dac::Value(iso_text));
    q.Post();
  }

  bool Probe() override {
    try {
      auto probe = OpenConnection(conn_str_, "TEXT", events_);
      probe->ExecSQLScalar("SELECT INTKEY FROM TXTAVAIL WHERE INTKEY = -1");
      return true;
    } catch (const std::exception&) {
      return CodeForException(false);
    }
  }

 private:
  DADIREZOZAdavizerov& Conn() {
    if (!conn_) throw std::runtime_error("Text database not connected");
    return *conn_;
  }

  std::vector<TextRow> ReadRows(const std::string& sql) {
    Query q(&Conn());
    q.SetSQL(sql);
    q.SetFetchMode(dac::FetchMode::kForwardOnly);
    q.Open();
    std::vector<TextRow> rows;
    for (; !q.Eof(); q.Next()) {
      TextRow row;
      row.group = q.Fields(0).AsInteger();
      row.key = q.Fields(1).AsInteger();
      row.subkey = q.Fields(2).AsInteger();
      row.singular = q.Fields(3).AsString();
      row.plural = q.Fields(4).AsString();
      rows.push_back(std::move(row));
    }
    return rows;
  }

  std::string conn_str_;
  TConnTXTModulBasis* events_ = nullptr;
  std::unique_ptr<DADIREZOZAdavizerov> conn_;
};

}  // namespace

bool LoadFieldDictionaryFromDB(const std::string& connstr, int32_t language, TTextGroupObj& group) {
  try {
    auto conn = CreateDBConnection(connstr, "FTAL", "", 0, false);
    const dac::Value table_value =
        conn->ExecSQLScalar("SELECT TABLENAME FROM TXTAVAIL WHERE INTKEY = " + Num(language));
    if (table_value.IsNull()) return false;
    const std::string table = table_value.AsString();
    if (!IsPlainTableName(table)) return false;
    Query q(conn.get());
    q.SetSQL("SELECT * FROM " + table + " WHERE TXTGROUP = " + Num(group.FGroupKey) +
             " ORDER BY TXTGROUP, TXTKEY, TXTSUBKEY");
    q.SetFetchMode(dac::FetchMode::kForwardOnly);
    q.Open();
    TTextKey1000Obj* block = nullptr;
    TTextKeyObj* key = nullptr;
    TTextSubKeyObj* sub = nullptr;
    for (; !q.Eof(); q.Next()) {
      const int32_t k = q.FieldByName("TXTKEY").AsInteger(), s = q.FieldByName("TXTSUBKEY").AsInteger();
      const std::string singular = q.FieldByName("TXTSINGULAR").AsString();
      const std::string plural = q.FieldByName("TXTPLURAL").AsString();
      if (!singular.empty()) group.AddText(k, s, 0, singular, true, block, key, sub);
      if (!plural.empty()) group.AddText(k, s, 1, plural, true, block, key, sub);
    }
    return true;
  } catch (const std::exception&) {
    return CodeForException(false);
  }
}

std::unique_ptr<TextStore> MakeDacTextStore(const std::string& connection_string) {
  return std::make_unique<DacTextStore>(connection_string);
}

}  // namespace lorvik
