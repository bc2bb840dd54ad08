// Import error log entries and their text forms.
#include "fileio/error_logger.h"

#include <cstdio>

#include "core/format.h"
#include "core/start_count.h"
#include "kfields/kfeld_operation.h"
#include "kfields/system_fields.h"

namespace lorvik {

namespace {

TStartCount& FileIOStarts() {
  static TStartCount starts;
  return starts;
}

}  // namespace

void StartFileIOServices() {
  StartKFieldServices();
  if (FileIOStarts().Enter())
    GetSystemFieldHooks().ErrorLogText = [](const TErrorLogger& log) { return log.GetAsAGPString(); };
}

void ShutdownFileIOServices() {
  if (FileIOStarts().Leave()) GetSystemFieldHooks().ErrorLogText = nullptr;
  ShutdownKFieldServices();
}

namespace {

std::string Pad4(int32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.4d", v);
  return buf;
}

std::string EntryLine(const LogEntryRec_t& e) {
  return "Line#: " + std::to_string(e.LineCounter) + "\t Parameter#: " +
         std::to_string(e.ParamCounter) + "\t K-Field: " + Pad4(e.KFeld) + "\t Error code: " +
         std::to_string(e.errorCode) + "\t Error description.: " + e.ErrDescription +
         "\t Value: " + e.ParsedValue;
}

}  // namespace

int TErrorLogger::AddToLog(int32_t LineCounter, int32_t ParamCounter, int32_t ErrorCode,
                           const std::string& ErrDescription, int32_t KFeld,
                           const std::string& ParsedValue) {
  entries_.push_back(std::make_unique<LogEntryRec_t>(
      LogEntryRec_t{"", LineCounter, ParamCounter, ErrorCode, KFeld, ErrDescription, ParsedValue}));
  return 0;
}

std::string TErrorLogger::LogEntryAsString2(const LogEntryRec_t* e) {
  if (e == nullptr) return "";
  return "Line#: " + std::to_string(e->LineCounter) + " Parameter#: " +
         std::to_string(e->ParamCounter) + " K-Field#: " + Pad4(e->KFeld) + " Error code: " +
         std::to_string(e->errorCode) + " Error description.: " + e->ErrDescription +
         " VAlue: " + e->ParsedValue;
}

void TErrorLogger::SaveToStringList(std::unique_ptr<std::vector<std::string>>& SL) const {
  if (SL) return;
  SL = std::make_unique<std::vector<std::string>>();
  const FormatSettings& fs = ProcessFormatSettings();
  SL->push_back("Protokollierung gestartet: " + DateTimeToStr(StartTime, fs));
  for (const auto& e : entries_) SL->push_back(EntryLine(*e));
  SL->push_back("Protokollierung beendet: " + DateTimeToStr(StopTime, fs));
}

std::string TErrorLogger::GetAsAGPString() const {
  std::string body;
  for (size_t i = 0; i < entries_.size(); ++i) {
    body += "(" + EntryLine(*entries_[i]) + ")";
    if (i == 101) break;
  }
  return body.empty() ? "" : "#(L" + body + ")";
}

void LogParseError(const std::string& /*folder*/, const std::string& /*file_name*/,
                   TErrorLogger* logger, int32_t LineCounter, int32_t ParamCounter,
                   int32_t ErrorCode, const std::string& ErrDescription, int32_t KFeld,
                   const std::string& ParsedValue) {
  if (logger != nullptr)
    logger->AddToLog(LineCounter, ParamCounter, ErrorCode, ErrDescription, KFeld, ParsedValue);
}

}  // namespace lorvik
