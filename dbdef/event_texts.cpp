// Conversion of event texts between the WV0005 column and the EREIG table.
#include "dbdef/event_texts.h"

#include <map>
#include <utility>

#include "core/exception_log.h"
#include "core/format.h"
#include "db/db_dialect.h"
#include "db/sql_dialect.h"
#include "platform/dac/command.h"
#include "platform/dac/connection.h"
#include "platform/dac/error.h"
#include "platform/dac/query.h"
#include "platform/os/ascii.h"

namespace lorvik {

namespace {

const char* const kWV0005Rows =
    "SELECT WVTEIl,WVMERKMAL,WVUNTERS,WVWERTNR,WV0005 FROM WERTEVAR  WHERE NOT(WV0005 IS NULL) ORDER BY "
    "WVTEIL,WVMERKMAL,WVUNTERS,WVWERTNR";
const char* const kWV0005Count = "SELECT COUNT(*) FROM WERTEVAR WHERE NOT(WV0005 IS NULL)";

// A key value as it goes into a statement: its text, which must read as a number, so that
// nothing but digits ever reaches the SQL.
[[nodiscard]] std::string KeyText(const dac::Field& f) {
  const std::string s = f.AsString();
  bool digit = false, ok = !s.empty();
  for (size_t i = 0; i < s.size() && ok; ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9')
      digit = true;
    else if (!((c == '-' && i == 0) || c == '.'))
      ok = false;
  }
  if (!ok || !digit) throw dac::DacError(dac::ErrorKind::kOther, "not a number: " + s);
  return s;
}

void InitProgress(ProgressBar* Progress, const dac::Value& count) {
  if (!Progress) return;
  Progress->SetRange(0, count.IsNull() ? 0 : static_cast<int>(count.AsInt64()));
  Progress->SetPosition(0);
}

// The transaction a routine starts unless its caller holds one.
class OwnTransaction {
 public:
  explicit OwnTransaction(dac::Connection& c) : c_(c), own_(!c.InTransaction()) {
    if (own_) c_.StartTransaction();
  }
  void Commit() {
    if (own_) c_.Commit();
    own_ = false;
  }
  ~OwnTransaction() {
    if (own_ && c_.Connected() && c_.InTransaction()) {
      try {
        c_.Rollback();
      } catch (const std::exception&) {
        // The failure that brought us here goes on to the caller while `OwnTransaction` unwinds.
      }
    }
  }

 private:
  dac::Connection& c_;
  bool own_;
};

// The operator joining two texts. The embedded file's engine joins them with "||", whatever the
// system of its connection says; "+" would add them as numbers.
[[nodiscard]] std::string_view TextConcat(const dac::Connection& c, TDBSystem DBType) {
  if (EmbeddedEngineServes(c.Params())) return "||";
  return DialectOf(DBType).text_concat;
}

}  // namespace

std::vector<int> ParseWV0005(const std::string& Text) {
  std::vector<int> events;
  std::string_view rest = os::Trim(Text);
  while (!rest.empty() && rest.front() == '(') {
    const size_t close = rest.find(')');
    if (close == std::string_view::npos || close < 2) break;
    const int number = StrToIntDef(rest.substr(1, close - 1), 0);
    if (number >= 1) events.push_back(number);
    rest.remove_prefix(close + 1);
  }
  return events;
}

int ConvertWV0005ToEreig(dac::Connection& WerteVarConnection, dac::Connection& EreigConnection, TDBSystem /*DestDBType*/,
                         ProgressBar* Progress) {
  try {
    InitProgress(Progress, WerteVarConnection.ExecSQLScalar(kWV0005Count));
    OwnTransaction tx(EreigConnection);
    dac::Query q(&WerteVarConnection);
    q.SetFetchMode(dac::FetchMode::kForwardOnly);
    q.SetSQL(kWV0005Rows);
    q.Open();
    for (; !q.Eof(); q.Next()) {
      const std::string keys = KeyText(q.Fields(0)) + "," + KeyText(q.Fields(1)) + "," + KeyText(q.Fields(2)) + "," +
                               KeyText(q.Fields(3));
      int running = 0;
      for (int event : ParseWV0005(q.Fields(4).AsString()))
        EreigConnection.ExecSQL("INSERT INTO EREIG(ERTEIL,ERMERKMAL,ERUNTERS,ERWERTNR,ERLFDNR,ERTEXTNR) VALUES(" +
                                keys + "," + std::to_string(++running) + "," + std::to_string(event) + ")");
      if (Progress) Progress->StepIt();
    }
    q.Close();
    tx.Commit();
    return 0;
  } catch (const std::exception&) {
    return CodeForException(kEventTextsFailed);
  }
}

int ConvertEreigToWV0005(dac::Connection& EreigConnection, TDBSystem /*SourceDBType*/, dac::Connection& WerteVarConnection,
                         TDBSystem DestDBType, ProgressBar* Progress) {
  try {
    const std::string op(TextConcat(WerteVarConnection, DestDBType));
    const bool checkRange = &EreigConnection != &WerteVarConnection;
    // Value-number range of each part and characteristic: the first row the server gives.
    std::map<std::pair<int64_t, int64_t>, std::pair<int64_t, int64_t>> ranges;
    const dac::Value count = EreigConnection.ExecSQLScalar("SELECT COUNT(*) FROM EREIG");
    if (checkRange) {
      dac::Query r(&WerteVarConnection);
      r.SetFetchMode(dac::FetchMode::kForwardOnly);
      r.SetSQL("SELECT WVTEIl,WVMERKMAL,MIN(WVWERTNR),MAX(WVWERTNR) FROM WERTEVAR GROUP BY WVTEIL,WVMERKMAL,WVUNTERS");
      r.Open();
      for (; !r.Eof(); r.Next())
        ranges.emplace(std::make_pair(r.Fields(0).AsInt64(), r.Fields(1).AsInt64()),
                       std::make_pair(r.Fields(2).AsInt64(), r.Fields(3).AsInt64()));
    }
    InitProgress(Progress, count);
    OwnTransaction tx(WerteVarConnection);
    dac::Command fill(&WerteVarConnection);
    fill.SetCommandText(
        "UPDATE WERTEVAR SET WV0005 = :EREIGSTRPARAM WHERE WVTEIL = :TEILPARAM AND WVMERKMAL = :MERKMALPARAM AND "
        "WVUNTERS >= 0 AND WVWERTNR = :WERTNRPARAM AND WV0005 IS NULL");
    dac::Command append(&WerteVarConnection);
    append.SetCommandText("UPDATE WERTEVAR SET WV0005 = WV0005" + op + ":EREIGSTRPARAM1" +
                          " WHERE WVTEIL = :TEILPARAM AND" + " WVMERKMAL = :MERKMALPARAM AND WVUNTERS >= 0 AND" +
                          " WVWERTNR = :WERTNRPARAM AND WV0005 <> :EREIGSTRPARAM2");
    fill.Prepare();
    append.Prepare();

    struct Group {
      int64_t part = 0, characteristic = 0, number = 0;
      bool valid = false, started = false;
      std::string text;
    } g;
    auto write = [&]() {
      if (!g.valid || g.text.empty()) return;
      fill.ParamByName("EREIGSTRPARAM").value = g.text;
      fill.ParamByName("TEILPARAM").value = g.part;
      fill.ParamByName("MERKMALPARAM").value = g.characteristic;
      fill.ParamByName("WERTNRPARAM").value = g.number;
      fill.Execute();
      append.ParamByName("EREIGSTRPARAM1").value = g.text;
      append.ParamByName("TEILPARAM").value = g.part;
      append.ParamByName("MERKMALPARAM").value = g.characteristic;
      append.ParamByName("WERTNRPARAM").value = g.number;
      append.ParamByName("EREIGSTRPARAM2").value = g.text;
      append.Execute();
    };

    dac::Query q(&EreigConnection);
    q.SetFetchMode(dac::FetchMode::kForwardOnly);
    q.SetSQL("SELECT * FROM EREIG ORDER BY ERTEIL,ERMERKMAL,ERUNTERS,ERWERTNR,ERLFDNR");
    q.Open();
    const int fPart = q.FieldByName("ERTEIL").index(), fChar = q.FieldByName("ERMERKMAL").index(),
              fNumber = q.FieldByName("ERWERTNR").index(), fText = q.FieldByName("ERTEXTNR").index();
    for (; !q.Eof(); q.Next()) {
      const int64_t part = q.Fields(fPart).AsInt64(), characteristic = q.Fields(fChar).AsInt64(),
                    number = q.Fields(fNumber).AsInt64();
      // The subgroup is not part of a group: a value number is unique within its part and
      // characteristic.
      if (!g.started || part != g.part || characteristic != g.characteristic || number != g.number) {
        write();
        g.started = true;
        g.valid = true;
        if (checkRange) {
          auto it = ranges.find({part, characteristic});
          g.valid = it != ranges.end() && number >= it->second.first && number <= it->second.second;
        }
        g.part = part;
        g.characteristic = characteristic;
        g.number = number;
        g.text.clear();
      }
      g.text.append("(").append(q.Fields(fText).AsString()).append(")");
      if (Progress) Progress->StepIt();
    }
    write();
    q.Close();
    tx.Commit();
    return 0;
  } catch (const std::exception&) {
    return CodeForException(kEventTextsFailed);
  }
}

int DeleteEreigOfWV0005(dac::Connection& EreigConnection, dac::Connection& WerteVarConnection, ProgressBar* Progress) {
  try {
    InitProgress(Progress, WerteVarConnection.ExecSQLScalar(kWV0005Count));
    OwnTransaction tx(EreigConnection);
    dac::Query q(&WerteVarConnection);
    q.SetFetchMode(dac::FetchMode::kForwardOnly);
    q.SetSQL(kWV0005Rows);
    q.Open();
    for (; !q.Eof(); q.Next()) {
      EreigConnection.ExecSQL("DELETE FROM EREIG WHERE ERTEIL = " + KeyText(q.Fields(0)) + " AND " +
                              "ERMERKMAL = " + KeyText(q.Fields(1)) + " AND " + "ERUNTERS = " +
                              KeyText(q.Fields(2)) + " AND " + "ERWERTNR = " + KeyText(q.Fields(3)));
      if (Progress) Progress->StepIt();
    }
    q.Close();
    tx.Commit();
    return 0;
  } catch (const std::exception&) {
    return CodeForException(kEventTextsFailed);
  }
}

}  // namespace lorvik
