// The protocol-neutral frame of the alarm sender: log records, the trace and event-log logger,
// the send list of telegrams with their status, and the parser and controller bases.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/date_time.h"

namespace lorvik {

enum TErrorClass : uint8_t { ecCritical, ecDetail, ecHint, ecHintLevel2, ecHintProgress, ecWarning };
using TErrorClassSet = uint8_t;  // bit (1 << class)
inline constexpr TErrorClassSet kAllErrorClasses = 0x3F;

enum TProtokollMessageType : uint8_t { pmtUnknown, pmtSendStr, pmtAcknolegde };
enum TProtokollType : uint8_t { ptNothing, ptSMP99 };

// A log record that renders itself as one line.
class TLogObject {
 public:
  TLogObject(std::string LoggerIdentifier, std::string value)
      : fValue(std::move(value)), fLoggerIdentifier(std::move(LoggerIdentifier)) {}
  virtual ~TLogObject() = default;
  virtual std::string AsString() const { return fValue; }
  void SetSeparator(char sepa) { fseparator = sepa; }
  char GetSeparator() const { return fseparator; }

 protected:
  std::string fValue;
  std::string fLoggerIdentifier;
  char fseparator = '\t';
};

// One trace line: attempt, sender, date and time, receiver, log type, message, each followed by
// the separator. The date uses the process's format settings.
class TCSVLogObject : public TLogObject {
 public:
  using TLogObject::TLogObject;
  std::string AsString() const override;

  std::string Sender, Receiver;
  int32_t AttemptNo = 0;
  TDateTime DateTime = 0;
  std::string LogMessage;
  int32_t LogType = 0;
};

// Where event-log reports go (type, category, event number, source name, message). The default
// writes to syslog under the source name. Returns the previous sink; install before work starts.
using EventLogSink = std::function<void(int32_t type, int32_t category, int32_t number,
                                        const std::string& source, const std::string& message)>;
EventLogSink SetEventLogSink(EventLogSink sink);
// Reports one event through the sink; never shows a box (it may run on any thread).
void ReportToEventLog(int32_t type, int32_t category, int32_t number, const std::string& source,
                      const std::string& message);

inline constexpr const char* kDefaultProtokollLogName = "Lorvik Protokoll Händler";

// Appends trace lines to a file and reports start, stop and messages to the event log. AddToLog
// is safe from several threads; the rest is used from the owner's thread.
class TProtokollLogger {
 public:
  TProtokollLogger(std::string aLoggerIdentifier, const std::string& aLogName);
  virtual ~TProtokollLogger();

  int StartLogging();
  int EndLogging();
  // 3000 for an empty variable; otherwise writes the record's line to FileName, frees the record,
  // clears the variable and returns 0 (3001 when rendering raised). Writes whether or not logging.
  int AddToLog(std::unique_ptr<TLogObject>& LogObject);
  int WriteToEventLog(int32_t EVENTLOGType, int32_t Kategorie, int32_t Nachrichtennummer,
                      const std::string& Nachricht);
  int WriteToEventLogClass(TErrorClass errorClass, int32_t EVENTLOGType, int32_t Kategorie,
                           int32_t Nachrichtennummer, const std::string& Nachricht);
  virtual bool IsErrorClassLogged(TErrorClass errorClass, int32_t EVENTLOGType, int32_t Kategorie,
                                  int32_t Nachrichtennummer) const;
  void SetSeparator(char sepa) { fSeparator = sepa; }
  char Separator() const { return fSeparator; }
  std::string FileName() const;
  void SetFileName(const std::string& v);
  TErrorClassSet ErrorClasses() const { return fErrorClasses; }
  void SetErrorClasses(TErrorClassSet v) { fErrorClasses = v; }
  bool Logging() const { return fLogging; }
  const std::string& LogName() const { return fLogName; }

 private:
  mutable std::mutex name_lock_;  // the send thread traces while the owner may rename the file
  std::string fFilename;
  std::string fLoggerIdentifier;
  std::atomic<char> fSeparator{'\0'};
  std::string fLogName;
  bool fLogging = false;
  TErrorClassSet fErrorClasses = kAllErrorClasses;
};

// Appends `line` and CR LF in the system's ANSI code page to `file_name`, creating it. Nothing for
// an empty name; failures are swallowed.
void AppendTraceLine(const std::string& file_name, const std::string& line);

class TProtokollMessageBase {
 public:
  virtual ~TProtokollMessageBase() = default;
};

class TProtokollParserBase {
 public:
  virtual ~TProtokollParserBase() = default;
  // The base recognises nothing: clears the message and returns false.
  virtual bool ParseProtokoll(const std::string& ReceivedString,
                              std::unique_ptr<TProtokollMessageBase>& ProtokollMessage);
};

// One telegram of the send list. Status, retry count and last retry are read and written from
// several threads without the list's lock, so they are atomics.
class TProtokollSendListEntry {
 public:
  TProtokollSendListEntry() : TimeStamp(Now()) {}

  std::string AsCSVString() const;
  std::string AsString() const { return AsCSVString(); }

  char fCSVSeparator = ';';
  std::string ID, MessageStr;
  std::atomic<int32_t> Status{0};
  const TDateTime TimeStamp;
  std::string Telegramm, Receiver;
  std::atomic<int32_t> RetryCt{0};
  std::atomic<TDateTime> LastRetry{0};
};

using SendListEntryPtr = std::shared_ptr<TProtokollSendListEntry>;

// The telegrams sent, oldest first. Entries are shared: one dropped by the size limit or cleared
// stays valid for a snapshot or lookup that still holds it. Safe from several threads.
class TProtokollSendList {
 public:
  // Appends an entry; with a size limit above 0 drops the oldest beyond it. Returns the entry.
  SendListEntryPtr AddtoList(const std::string& receiver, const std::string& ID,
                             const std::string& MessageStr);
  // Appends every entry, in order, to `SentTelegramms`; nothing when it is nil.
  void GetAllEntries(std::vector<SendListEntryPtr>* SentTelegramms) const;
  int DeleteFromList();
  // The newest entry with this id that still awaits an acknowledgement (status 0 or 32), else the
  // newest with this id; nil when none. Ids repeat, so the oldest one is the wrong match.
  SendListEntryPtr FindForAcknowledgement(const std::string& ID) const;
  void Clear();
  int Count() const;
  int32_t NrOfEntries() const { return fNrOfEntries.load(); }
  void SetNrOfEntries(int32_t v) {
    if (v >= 0) fNrOfEntries = v;
  }

 private:
  mutable std::mutex CS_ListAccess;
  std::vector<SendListEntryPtr> entries_;
  std::atomic<int32_t> fNrOfEntries{0};
};

// Owns a parser, a logger and a send list; the protocol is chosen with SetProtokoll.
class TProtokollControllerBase {
 public:
  TProtokollControllerBase();
  virtual ~TProtokollControllerBase();

  // Nothing when unchanged; else replaces the parser by CreateParser's.
  int SetProtokoll(TProtokollType value);
  // 3000 without logger; else starts (and turns tracing on) or ends the logging, 0.
  int StartLogging();
  int EndLogging();
  void SetLogFileName(const std::string& value);
  // Ends a running trace, stores folder and switch, names a new trace file log<ms>.trc in the
  // folder and starts logging when the switch is on. Returns 0.
  int SetTracing(const std::string& aTraceDir, bool aTracingOn, char sepa);
  // The base sends nothing; traces the record when tracing is on. Returns 0.
  virtual int SendTelegram(const std::string& text, std::unique_ptr<TLogObject> record);

  TProtokollType ProtokollType = ptNothing;
  std::unique_ptr<TProtokollParserBase> ProtokollParser;
  std::unique_ptr<TProtokollLogger> ProtokollLogger;
  std::unique_ptr<TProtokollSendList> ProtokollSendList;
  bool TracingOn() const { return fTracingOn; }
  const std::string& TraceDir() const { return fTraceDir; }

 protected:
  virtual std::unique_ptr<TProtokollParserBase> CreateParser() { return nullptr; }
  std::string fTraceDir;
  std::atomic<bool> fTracingOn{false};
};

}  // namespace lorvik
