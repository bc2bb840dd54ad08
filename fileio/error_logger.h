// The import error log: parse errors of the file readers with line, parameter, error code,
// K-field and value, rendered as lines or as one line-group markup text. Not thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/date_time.h"

namespace lorvik {

struct LogEntryRec_t {
  std::string Funktion;
  int32_t LineCounter = 0;
  int32_t ParamCounter = 0;
  int32_t errorCode = 0;
  int32_t KFeld = 0;
  std::string ErrDescription;
  std::string ParsedValue;
};

class TErrorLogger {
 public:
  TDateTime StartTime = 0;
  TDateTime StopTime = 0;

  void StartLog() { StartTime = Now(); }
  void StopLog() { StopTime = Now(); }
  int AddToLog(int32_t LineCounter, int32_t ParamCounter, int32_t ErrorCode,
               const std::string& ErrDescription, int32_t KFeld, const std::string& ParsedValue);
  void Clear() { entries_.clear(); }
  int Count() const { return static_cast<int>(entries_.size()); }
  const LogEntryRec_t* Items(int i) const { return entries_.at(i).get(); }

  // The compact line of an entry; empty for nil.
  static std::string LogEntryAsString2(const LogEntryRec_t* entry);
  // Creates and fills SL (the caller owns it) only when SL is nil.
  void SaveToStringList(std::unique_ptr<std::vector<std::string>>& SL) const;
  // "#(L" + "(line)" per entry (at most 102) + ")"; empty for an empty log.
  std::string GetAsAGPString() const;

 private:
  std::vector<std::unique_ptr<LogEntryRec_t>> entries_;
};

// The file layer's part of the start-up sequence: starts the K-field services and lets the
// system field of the read-error protocol (K9992) show a logger's line-group text. Counted like
// StartKFieldServices; main thread.
void StartFileIOServices();
// Its shutdown, in reverse: the last one removes the text hook, then shuts the K-field services.
void ShutdownFileIOServices();

// Adds the error to the logger when one is given. Folder and file name are not used here.
void LogParseError(const std::string& folder, const std::string& file_name, TErrorLogger* logger,
                   int32_t LineCounter, int32_t ParamCounter, int32_t ErrorCode,
                   const std::string& ErrDescription, int32_t KFeld,
                   const std::string& ParsedValue);

}  // namespace lorvik
