// The protocol frame: trace lines, the logger, the send list and the controller base.
#include "alarms/protokoll_base.h"

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "core/exception_log.h"
#include "core/format.h"
#include "platform/os/codepage.h"
#include "platform/os/private_files.h"
#include "platform/os/unique_fd.h"

namespace lorvik {

namespace {

std::mutex g_sink_lock;
EventLogSink g_sink;

void SyslogSink(int32_t type, int32_t category, int32_t number, const std::string& source,
                const std::string& message) {
  // Error 1, warning 2, information 4 of the event log.
  int priority = type == 1 ? LOG_ERR : type == 2 ? LOG_WARNING : LOG_INFO;
  syslog(LOG_USER | priority, "%s[%d/%d]: %s", source.c_str(), category, number, message.c_str());
}

std::string DecimalTicks() {
  using namespace std::chrono;
  return std::to_string(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

std::string TCSVLogObject::AsString() const {
  const char sep = fseparator;
  std::string out;
  out += std::to_string(AttemptNo) + sep;
  out += Sender + sep;
  out += DateTimeToStr(DateTime, ProcessFormatSettings()) + sep;
  out += Receiver + sep;
  out += std::to_string(LogType) + sep;
  out += LogMessage + sep;
  return out;
}

EventLogSink SetEventLogSink(EventLogSink sink) {
  std::lock_guard<std::mutex> lock(g_sink_lock);
  EventLogSink old = std::move(g_sink);
  g_sink = std::move(sink);
  return old;
}

void ReportToEventLog(int32_t type, int32_t category, int32_t number, const std::string& source,
                      const std::string& message) {
  const std::string& name = source.empty() ? std::string(kDefaultProtokollLogName) : source;
  std::lock_guard<std::mutex> lock(g_sink_lock);
  if (g_sink)
    g_sink(type, category, number, name, message);
  else
    SyslogSink(type, category, number, name, message);
}

void AppendTraceLine(const std::string& file_name, const std::string& line) {
  if (file_name.empty()) return;
  std::string bytes;
  try {
    bytes = os::Utf8ToCodePage(line, os::SystemAnsiCodePage()) + "\r\n";
  } catch (...) {
    return;  // `AppendTraceLine` drops an unconvertible line; tracing never stops the sender
  }
  const os::UniqueFd fd(os::OpenAppendNoFollow(file_name));
  if (!fd) return;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

// ---- logger ----

TProtokollLogger::TProtokollLogger(std::string aLoggerIdentifier, const std::string& aLogName)
    : fLoggerIdentifier(std::move(aLoggerIdentifier)),
      fLogName(aLogName.empty() ? std::string(kDefaultProtokollLogName) : aLogName) {}

TProtokollLogger::~TProtokollLogger() { EndLogging(); }

std::string TProtokollLogger::FileName() const {
  std::lock_guard<std::mutex> lock(name_lock_);
  return fFilename;
}

void TProtokollLogger::SetFileName(const std::string& v) {
  std::lock_guard<std::mutex> lock(name_lock_);
  fFilename = v;
}

int TProtokollLogger::StartLogging() {
  fLogging = true;
  WriteToEventLog(4, 1, 1, "EventLogStarted");
  if (FileName().empty()) WriteToEventLog(2, 2, 1, "InvalidFilename");
  return 0;
}

int TProtokollLogger::EndLogging() {
  if (!fLogging) return 0;
  WriteToEventLog(4, 1, 2, "EventLogStopped");
  fLogging = false;
  return 0;
}

int TProtokollLogger::AddToLog(std::unique_ptr<TLogObject>& LogObject) {
  if (!LogObject) return 3000;
  try {
    LogObject->SetSeparator(fSeparator.load());
    std::string line = LogObject->AsString();
    AppendTraceLine(FileName(), line);
    LogObject.reset();
    return 0;
  } catch (...) {
    return CodeForException(3001);
  }
}

int TProtokollLogger::WriteToEventLog(int32_t EVENTLOGType, int32_t Kategorie,
                                      int32_t Nachrichtennummer, const std::string& Nachricht) {
  if (fLogging) ReportToEventLog(EVENTLOGType, Kategorie, Nachrichtennummer, fLogName, Nachricht);
  return 0;
}

int TProtokollLogger::WriteToEventLogClass(TErrorClass errorClass, int32_t EVENTLOGType,
                                           int32_t Kategorie, int32_t Nachrichtennummer,
                                           const std::string& Nachricht) {
  if (IsErrorClassLogged(errorClass, EVENTLOGType, Kategorie, Nachrichtennummer))
    WriteToEventLog(EVENTLOGType, Kategorie, Nachrichtennummer, Nachricht);
  return 0;
}

bool TProtokollLogger::IsErrorClassLogged(TErrorClass errorClass, int32_t, int32_t,
                                          int32_t) const {
  return (fErrorClasses & (1u << errorClass)) != 0;
}

// ---- parser base ----

bool TProtokollParserBase::ParseProtokoll(const std::string&,
                                          std::unique_ptr<TProtokollMessageBase>& ProtokollMessage) {
  ProtokollMessage.reset();
  return false;
}

// ---- send list ----

std::string TProtokollSendListEntry::AsCSVString() const {
  const char s = fCSVSeparator;
  return ID + s + DateTimeToStr(TimeStamp, ProcessFormatSettings()) + s + Receiver + s +
         std::to_string(Status.load()) + s + MessageStr;
}

SendListEntryPtr TProtokollSendList::AddtoList(const std::string& receiver, const std::string& ID,
                                               const std::string& MessageStr) {
  auto entry = std::make_shared<TProtokollSendListEntry>();
  entry->Receiver = receiver;
  entry->ID = ID;
  entry->MessageStr = MessageStr;
  std::lock_guard<std::mutex> lock(CS_ListAccess);
  entries_.push_back(entry);
  const int32_t limit = fNrOfEntries.load();
  if (limit > 0 && entries_.size() > static_cast<size_t>(limit))
    entries_.erase(entries_.begin(), entries_.end() - limit);
  return entry;
}

void TProtokollSendList::GetAllEntries(std::vector<SendListEntryPtr>* SentTelegramms) const {
  if (SentTelegramms == nullptr) return;
  std::lock_guard<std::mutex> lock(CS_ListAccess);
  SentTelegramms->insert(SentTelegramms->end(), entries_.begin(), entries_.end());
}

int TProtokollSendList::DeleteFromList() {
  std::lock_guard<std::mutex> lock(CS_ListAccess);
  return 0;
}

SendListEntryPtr TProtokollSendList::FindForAcknowledgement(const std::string& ID) const {
  std::lock_guard<std::mutex> lock(CS_ListAccess);
  SendListEntryPtr newest;
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if ((*it)->ID != ID) continue;
    const int32_t status = (*it)->Status.load();
    if (status == 0 || status == 32) return *it;
    if (!newest) newest = *it;
  }
  return newest;
}

void TProtokollSendList::Clear() {
  std::lock_guard<std::mutex> lock(CS_ListAccess);
  entries_.clear();
}

int TProtokollSendList::Count() const {
  std::lock_guard<std::mutex> lock(CS_ListAccess);
  return static_cast<int>(entries_.size());
}

// ---- controller base ----

TProtokollControllerBase::TProtokollControllerBase()
    : ProtokollLogger(std::make_unique<TProtokollLogger>("", "")),
      ProtokollSendList(std::make_unique<TProtokollSendList>()) {}

TProtokollControllerBase::~TProtokollControllerBase() = default;

int TProtokollControllerBase::SetProtokoll(TProtokollType value) {
  if (value == ProtokollType) return 0;
  ProtokollParser.reset();
  ProtokollType = value;
  ProtokollParser = CreateParser();
  return 0;
}

int TProtokollControllerBase::StartLogging() {
  if (!ProtokollLogger) return 3000;
  ProtokollLogger->StartLogging();
  fTracingOn = true;
  return 0;
}

int TProtokollControllerBase::EndLogging() {
  if (!ProtokollLogger) return 3000;
  ProtokollLogger->EndLogging();
  return 0;
}

void TProtokollControllerBase::SetLogFileName(const std::string& value) {
  if (ProtokollLogger) ProtokollLogger->SetFileName(value);
}

int TProtokollControllerBase::SetTracing(const std::string& aTraceDir, bool aTracingOn, char sepa) {
  if (fTracingOn) EndLogging();
  fTraceDir = aTraceDir;
  fTracingOn = aTracingOn;
  if (ProtokollLogger) {
    std::string dir = aTraceDir;
    if (dir.empty() || dir.back() != '/') dir += '/';
    ProtokollLogger->SetFileName(dir + "log" + DecimalTicks() + ".trc");
    ProtokollLogger->SetSeparator(sepa);
    if (aTracingOn) ProtokollLogger->StartLogging();
  }
  return 0;
}

int TProtokollControllerBase::SendTelegram(const std::string&, std::unique_ptr<TLogObject> record) {
  if (record && fTracingOn && ProtokollLogger) ProtokollLogger->AddToLog(record);
  return 0;
}

}  // namespace lorvik
