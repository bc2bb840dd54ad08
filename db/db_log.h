// Category log files with dated names, plain appends to a log file, the result-query lists of a
// data-database session, alternative report names and the info-mode message.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/os/unique_fd.h"

namespace lorvik {

// File-name modes of the category logs.
inline constexpr int kLogSplitMonthly = 1;
inline constexpr int kLogSplitDaily = 3;
inline constexpr int kLogSplitHourly = 4;

// The category logs as the settings record holds them.
struct NamedLogSettings {
  // (category name, file name) pairs; names compare without regard to case.
  std::vector<std::pair<std::string, std::string>> categories;
  int split_mode = 0;   // kLogSplit*; any other value keeps the configured name
  int instance_id = 0;  // written into every line
  std::mutex* lock = nullptr;  // serialises writers; may be null
};

// The file a category writes to at `now`: the configured name with the date (and hour) put in
// front of its file part. "" for an empty name.
[[nodiscard]] std::string DatedLogFileName(int split_mode, std::string_view file_name, const std::tm& now);

// "yyyy-mm-dd hh:nn:ss.zzz<TAB>pid_tid<TAB>IID n<TAB>text" for a category log.
[[nodiscard]] std::string FormatNamedLogLine(const std::tm& now, int millis, long pid, long tid, int instance_id,
                                             std::string_view text);

// Appends one line to the category's file (created when missing); when that file cannot be
// written, to the same name with "1" appended. Unknown categories and every error write nothing
// and raise nothing. Safe from several threads when `settings.lock` is set.
void WriteNamedLogFile(const NamedLogSettings* settings, std::string_view category,
                       std::string_view text);

struct sys_B_rec_t;
// The same for the category logs of the settings record: each LogfileCategories entry is
// "Category=FileName"; the record's cs_LogfileWriter serialises the writers. Nothing without a
// record.
void WriteNamedLogFile(const sys_B_rec_t* sys_b, std::string_view category, std::string_view text);

// Appends `text` as one line (after a line with the current date and time when `with_time_stamp`),
// its control characters escaped; a symbolic link or anything but a regular file in the log's
// place is not written. Does nothing for an empty file name. Throws std::runtime_error when the
// file cannot be written.
void AppendToLogFile(const std::string& file_name, std::string_view text, bool with_time_stamp);

// What AppendToLogFile and TLogFileAppender throw: what() names the file and the reason, reason()
// is the reason alone ("belongs to another user", "Permission denied").
class LogWriteError : public std::runtime_error {
 public:
  LogWriteError(const std::string& file_name, const std::string& reason)
      : std::runtime_error("Cannot write log file " + file_name + ": " + reason), reason_(reason) {}
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// Passes the LogWriteError being handled to the exception log the first time in the process only:
// a log that cannot be written fails every line of a run the same way. Call inside its catch.
void NotifyLogWriteErrorOnce();

// Appends one line as AppendToLogFile does (no time stamp); a line that cannot be written goes to
// stderr with the reason instead (os::UnloggedLineToStderr), so no line is lost, and the failure
// goes to the exception log (NotifyLogWriteErrorOnce). Never throws.
void AppendToLogFileOrStderr(const std::string& file_name, std::string_view text);

// The lines of AppendToLogFile (without time stamps) for a run that writes one per step: the file
// is opened as AppendToLogFile opens it at the first line and kept open until the object goes or
// another name is given. Throws std::runtime_error when the file cannot be written. Not
// thread-safe.
class TLogFileAppender {
 public:
  TLogFileAppender() = default;
  ~TLogFileAppender();
  TLogFileAppender(const TLogFileAppender&) = delete;
  TLogFileAppender& operator=(const TLogFileAppender&) = delete;

  // Nothing for an empty file name.
  void AppendLine(const std::string& file_name, std::string_view text);

 private:
  void Close();
  std::string file_name_;
  os::UniqueFd fd_;
};

// Condition texts of the result queries of a session: condition and value condition in
// parallel, and partition texts. Not thread-safe.
class TDBResultsQuerys {
 public:
  void Add(std::string cond, std::string value_cond);
  void AddAuftlg(std::string text);
  void Clear();
  // Position of a text (case-insensitive) or -1; true when found.
  [[nodiscard]] bool Find(std::string_view condition, int& index) const;
  [[nodiscard]] bool FindAuftlg(std::string_view text, int& index) const;
  // "" for an index outside the list.
  [[nodiscard]] std::string GetCondStr(int index) const;
  [[nodiscard]] std::string GetValCondStr(int index) const;
  [[nodiscard]] std::string GetAuftStr(int index) const;
  [[nodiscard]] int Count() const { return static_cast<int>(CondStrList.size()); }
  [[nodiscard]] int AuftlgCount() const { return static_cast<int>(AuftStrList.size()); }

  std::vector<std::string> CondStrList, AuftStrList, ValCondStrList;
};

// Report names per part and characteristic key (0 meaning any). Not thread-safe.
class TAlternativeReportListe {
 public:
  struct Keys {
    int teil = 0;
    int merkmal = 0;
  };
  // `keys` may be null: such an entry is never found.
  void Add(std::string report, std::unique_ptr<Keys> keys);
  void Clear() { entries_.clear(); }
  [[nodiscard]] int Count() const { return static_cast<int>(entries_.size()); }
  // The first exact (part, characteristic) entry, else (part, 0), else (0, 0), else "".
  [[nodiscard]] std::string SucheReport(int teil_nr_db, int merkmal_nr_db) const;

 private:
  std::vector<std::pair<std::string, std::unique_ptr<Keys>>> entries_;
};

// Base of the query loaders; the base loads nothing and returns false.
class TLoadQueryHelperBase {
 public:
  virtual ~TLoadQueryHelperBase() = default;
  [[nodiscard]] virtual bool Load_Query_And_Fill_List(int user_key, int group_key, int modul_key, int query_id,
                                                      int database_id, int kfield_to_load,
                                                      std::vector<std::string>& contents);
};

// Text1, CR and Text2 when both are given, else the one that is.
[[nodiscard]] std::string InfoModeMessageText(std::string_view text1, std::string_view text2);
// Shows the info-mode message ("Calvex info-mode") through the installed handler; without one
// the text goes to standard error. The forms layer installs the message box.
using InfoModeMessageHandler =
    std::function<void(const std::string& caption, const std::string& text, bool top_most)>;
void SetInfoModeMessageHandler(InfoModeMessageHandler handler);
void ShowInfoModeMessage(std::string_view text1, std::string_view text2, bool top_most);

}  // namespace lorvik
