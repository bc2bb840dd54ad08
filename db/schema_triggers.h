// Triggers and identity columns of a live table: the trigger lists of Oracle and SQL Server,
// the trigger or default that fills an identity column, and the Oracle trigger statements the
// structure comparison and the update script compare and copy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lorvik {

namespace dac { class Connection; class Query; }

// One trigger of a table: its name and its source text (or create statement).
struct TTrigg {
  std::string name;
  std::string Text;
  // A disabled trigger fires on no statement: it feeds no column.
  bool enabled = true;
};

// Oracle: the table's triggers, enabled or not, with their source lines joined by CR LF after
// every line. Appends to List; true when some source line was read. Errors end the listing
// silently.
[[nodiscard]] bool GetOraTableTriggers(dac::Connection& Conn, const std::string& Table, std::vector<TTrigg>& List);
// SQL Server: the table's triggers, enabled or not, with the text of their first comment row
// (empty when none).
// True when some text was read. Errors end the listing silently.
[[nodiscard]] bool GetMSSQLTableTriggers(dac::Connection& Conn, const std::string& Table, std::vector<TTrigg>& List);

// True when an enabled trigger of the table fills Column (from a sequence or, in its code, by
// SELECT NVL(MAX(<column>),0)... INTO it, under the same header rule); its text and name are
// handed back. Errors give false.
[[nodiscard]] bool FindOraIdentityTrigger(dac::Connection& Conn, const std::string& Table, std::string& TriggerText,
                                          std::string& TriggerName, const std::string& Column);
[[nodiscard]] bool FindMSSQLIdentityTrigger(dac::Connection& Conn, const std::string& Table, std::string& TriggerText,
                                            std::string& TriggerName, const std::string& Column);

// Oracle: true when the trigger text gives Column (bare in any case, or quoted exactly) the next
// value of a sequence when the row arrives without a value for it (null; a simple CASE or DECODE
// against 0 gives null nothing): ":NEW.<column> := <value>" or "SELECT <value> INTO :NEW.<column>"
// (the value in the target's place among several), where the value is <sequence>.NEXTVAL or a
// conditional expression (CASE, DECODE, NVL, NVL2, COALESCE) that then yields it, under no IF
// branch that such a row cannot reach; NEW maybe renamed by REFERENCING, with any blanks and line
// breaks between the words. A text with its header (TRIGGER name ... BEGIN) counts only for a
// BEFORE ... FOR EACH ROW trigger among whose events is INSERT and whose WHEN clause, if any, lets
// such a row through, or for a compound trigger on INSERT whose BEFORE EACH ROW section does so.
[[nodiscard]] bool OraTriggerFeedsColumnFromSequence(std::string_view TriggerText, const std::string& Column);
// Oracle: the sequence (as the server holds its name) whose next value the trigger text gives
// Column in the forms above; "" when none. A trigger feeding two columns names each one's own.
[[nodiscard]] std::string OraTriggerSequenceOfColumn(std::string_view TriggerText, const std::string& Column);
// Oracle: true when the trigger's body does no work but give Column a value: each statement
// ":NEW.<column> := ...", "SELECT ... INTO :NEW.<column> FROM DUAL", NULL, or an IF holding only
// such, calling no function but NVL, COALESCE, NVL2, DECODE and a sequence's NEXTVAL; a
// declaration, an exception handler, a compound trigger, any other statement, and a reachable
// change of the column on an UPDATE the trigger fires on (or a sequence taken on a DELETE) are
// other work.
[[nodiscard]] bool OraTriggerOnlyFeedsColumn(std::string_view TriggerText, const std::string& Column);
// Oracle: true when the trigger's code (not its comments or literals) takes the next value of
// Sequence, given as the server holds it, for whatever use.
[[nodiscard]] bool OraTriggerTakesSequence(std::string_view TriggerText, const std::string& Sequence);

// Oracle: true when the column has a default. Throws dac::DacError.
[[nodiscard]] bool OraColumnHasDefault(dac::Connection& Conn, const std::string& Table, const std::string& Column);

// The sequence whose NEXTVAL a default text takes: SEQ.nextval, "SEQ".NEXTVAL or
// "OWNER"."SEQ"."NEXTVAL" (as the server may keep it) give SEQ, a bare name in upper case; ""
// when the text takes none.
[[nodiscard]] std::string SequenceOfDefault(std::string_view Default);
// Oracle: the sequence the column's default takes ("" when none). Throws dac::DacError.
[[nodiscard]] std::string OraColumnDefaultSequence(dac::Connection& Conn, const std::string& Table,
                                                   const std::string& Column);

// True when the column reads back as auto-increment; any error gives false.
[[nodiscard]] bool IsAutoIncField(dac::Connection& Conn, const std::string& Table, const std::string& Column);

// Oracle: a trigger's header as USER_TRIGGERS.DESCRIPTION holds it ([schema.]name timing events
// ON [schema.]table ...) for a copy on Table in another schema: the name's last part and Table
// (as written where it names the same table), every other word, blank and line break as written.
[[nodiscard]] std::string OraTriggerHeaderOn(std::string_view Description, const std::string& Table);

// Oracle: a row of USER_TRIGGERS, as far as a create statement needs it.
struct TOraTriggerRow {
  std::string name;
  std::string type;   // TRIGGER_TYPE: BEFORE EACH ROW, AFTER STATEMENT, COMPOUND ...
  std::string event;  // TRIGGERING_EVENT: INSERT OR UPDATE ...
  std::string description;
  std::string when;  // WHEN_CLAUSE, within its parentheses
  std::string body;
};
// The current row of a query over USER_TRIGGERS that reads the columns above.
[[nodiscard]] TOraTriggerRow OraTriggerRowOf(dac::Query& q);
// Oracle: the create statement of the trigger on Table from its name on, without the name: the
// whole header as OraTriggerHeaderOn gives it, its WHEN clause and its body. A row without a
// header gets one from its type and event.
[[nodiscard]] std::string OraTriggerAfterName(const TOraTriggerRow& Row, const std::string& Table);
// Oracle: true when two PL/SQL texts hold the same words, literals and signs (blanks, line breaks
// and comments aside, bare names in any case).
[[nodiscard]] bool OraSameCode(std::string_view A, std::string_view B);
// Oracle: the events of such a text (timing, events, ON ...), as TRIGGERING_EVENT names them
// ("INSERT OR UPDATE" for BEFORE INSERT OR UPDATE OF A ON T); "" when it names none.
[[nodiscard]] std::string OraTriggerEvents(std::string_view AfterName);

// Oracle: the table's triggers as create statements, keyed Table + "." + event; only the first
// trigger per event in name order is kept, an enabled one before a disabled one (whose entry says
// so). With Objects each entry carries the trigger name and its statement with its whole header
// as the dictionary holds it (UPDATE OF columns, REFERENCING, level, WHEN) followed by a line "/";
// without, only the key. Keys already in List are kept.
// Throws dac::DacError when the dictionary cannot be read.
struct TOraTriggerEntry {
  std::string key;
  TTrigg trigger;
};
void GetOraTriggerScripts(dac::Connection& Conn, const std::string& Table, std::vector<TOraTriggerEntry>& List,
                          bool Objects);

}  // namespace lorvik
