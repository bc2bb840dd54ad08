// Named log files, result-query lists and the info-mode message.
#include "db/db_log.h"

#include <cerrno>
#include <cstring>

#include "platform/os/private_files.h"
#include "platform/os/stop_cleanup.h"

#include "core/date_time.h"
#include "core/exception_log.h"
#include "core/format.h"
#include "core/sys_record.h"
#include "platform/os/ascii.h"
#include "platform/os/error_text.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <stdexcept>

namespace lorvik {

namespace {

[[nodiscard]] std::string Two(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

void LocalNow(std::tm& tm, int& millis) {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  localtime_r(&t, &tm);
  millis = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
      1000);
}

[[nodiscard]] int FindText(const std::vector<std::string>& list, std::string_view text) {
  for (size_t i = 0; i < list.size(); ++i)
    if (os::EqualsNoCase(list[i], text)) return static_cast<int>(i);
  return -1;
}

[[nodiscard]] std::string At(const std::vector<std::string>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)]
                                                            : std::string();
}

[[nodiscard]] InfoModeMessageHandler& InfoHandler() {
  static InfoModeMessageHandler handler;
  return handler;
}

}  // namespace

std::string DatedLogFileName(int split_mode, std::string_view file_name, const std::tm& now) {
  if (file_name.empty()) return {};
  size_t slash = file_name.find_last_of('/');
  std::string folder(slash == std::string_view::npos ? "" : file_name.substr(0, slash + 1));
  std::string name(slash == std::string_view::npos ? file_name : file_name.substr(slash + 1));
  const std::string y = std::to_string(now.tm_year + 1900);
  const std::string mm = Two(now.tm_mon + 1), dd = Two(now.tm_mday), hh = Two(now.tm_hour);
  switch (split_mode) {
    case kLogSplitMonthly: return folder + y + "-" + mm + "_" + name;
    case kLogSplitDaily: return folder + y + "-" + mm + "-" + dd + "_" + name;
    case kLogSplitHourly: return folder + y + "-" + mm + "-" + dd + "_" + hh + "_" + name;
    default: return std::string(file_name);
  }
}

std::string FormatNamedLogLine(const std::tm& now, int millis, long pid, long tid, int instance_id,
                               std::string_view text) {
  char head[96];
  std::snprintf(head, sizeof head, "%04d-%02d-%02d %02d:%02d:%02d.%03d\t%ld_%ld\tIID %d\t",
                now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min,
                now.tm_sec, millis, pid, tid, instance_id);
  return head + std::string(text);
}

void WriteNamedLogFile(const NamedLogSettings* settings, std::string_view category,
                       std::string_view text) {
  if (!settings) return;
  std::unique_lock<std::mutex> guard;
  if (settings->lock) guard = std::unique_lock<std::mutex>(*settings->lock);
  try {
    const std::string* file = nullptr;
    for (const auto& [name, path] : settings->categories)
      if (os::EqualsNoCase(name, category)) {
        file = &path;
        break;
      }
    if (!file) return;
    std::tm now{};
    int millis = 0;
    LocalNow(now, millis);
    std::string target = DatedLogFileName(settings->split_mode, *file, now);
    if (target.empty()) return;
    std::string line = FormatNamedLogLine(now, millis, static_cast<long>(getpid()),
                                          static_cast<long>(syscall(SYS_gettid)),
                                          settings->instance_id, text);
    // When the second file fails too the line is lost: logging never fails its caller.
    if (!os::AppendLineNoFollow(target, line)) (void)os::AppendLineNoFollow(target + "1", line);
  } catch (...) {
    // a log line must never break the caller
    NotifyHandledException();
  }
}

void WriteNamedLogFile(const sys_B_rec_t* sys_b, std::string_view category,
                       std::string_view text) {
  if (!sys_b) return;
  NamedLogSettings settings;
  for (const std::string& entry : sys_b->LogfileCategories) {
    size_t eq = entry.find('=');
    if (eq != std::string::npos) settings.categories.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
  }
  settings.split_mode = sys_b->SplitCategLogfiles;
  settings.instance_id = sys_b->InstanceId;
  settings.lock = sys_b->cs_LogfileWriter.get();
  WriteNamedLogFile(&settings, category, text);
}

void AppendToLogFile(const std::string& file_name, std::string_view text, bool with_time_stamp) {
  if (file_name.empty()) return;
  // A stop taken meanwhile writes its lines after this one, and none comes after the stop's.
  const os::StopSignalsHeld held;
  // One line per call, whatever the text holds; a link in the log's place is never followed.
  std::string line = os::EscapeControlChars(std::string(text));
  if (with_time_stamp) line = DateTimeToStr(Now(), ProcessFormatSettings()) + "\n" + line;
  std::string error;
  if (!os::AppendLineNoFollow(file_name, line, &error)) throw LogWriteError(file_name, error);
}

void NotifyLogWriteErrorOnce() {
  // Every later line meets the same log and would only repeat the exception before its line.
  static std::atomic<bool> notified{false};
  if (!notified.exchange(true)) NotifyHandledException();
}

void AppendToLogFileOrStderr(const std::string& file_name, std::string_view text) {
  // A stop taken meanwhile writes its lines after this one, and none comes after the stop's.
  const os::StopSignalsHeld held;
  try {
    AppendToLogFile(file_name, text, false);
  } catch (const LogWriteError& e) {
    // reason: `NotifyLogWriteErrorOnce` reports the first failed write; the line goes to stderr instead
    NotifyLogWriteErrorOnce();
    os::UnloggedLineToStderr(file_name, e.reason(), std::string(text));
  } catch (...) {
    os::UnloggedLineToStderr(file_name, "out of memory", std::string(text));
  }
}

TLogFileAppender::~TLogFileAppender() { Close(); }

void TLogFileAppender::Close() {
  fd_.Reset();
}

void TLogFileAppender::AppendLine(const std::string& file_name, std::string_view text) {
  if (file_name.empty()) return;
  const os::StopSignalsHeld held;  // as AppendToLogFile
  if (file_name != file_name_) {
    Close();
    file_name_ = file_name;
  }
  std::string error;
  if (!fd_) fd_.Reset(os::OpenAppendNoFollow(file_name_, &error));
  if (!fd_) throw LogWriteError(file_name_, error);
  // The whole line in one write: the other writers of the file append between lines, never inside one.
  if (!os::WriteAllToFd(fd_.Get(), os::EscapeControlChars(std::string(text)) + "\n")) {
    error = os::ErrorText(errno);
    Close();
    throw LogWriteError(file_name_, error);
  }
}

void TDBResultsQuerys::Add(std::string cond, std::string value_cond) {
  CondStrList.push_back(std::move(cond));
  ValCondStrList.push_back(std::move(value_cond));
}

void TDBResultsQuerys::AddAuftlg(std::string text) { AuftStrList.push_back(std::move(text)); }

void TDBResultsQuerys::Clear() {
  CondStrList.clear();
  AuftStrList.clear();
  ValCondStrList.clear();
}

bool TDBResultsQuerys::Find(std::string_view condition, int& index) const {
  index = FindText(CondStrList, condition);
  return index >= 0;
}

bool TDBResultsQuerys::FindAuftlg(std::string_view text, int& index) const {
  index = FindText(AuftStrList, text);
  return index >= 0;
}

std::string TDBResultsQuerys::GetCondStr(int index) const { return At(CondStrList, index); }
std::string TDBResultsQuerys::GetValCondStr(int index) const { return At(ValCondStrList, index); }
std::string TDBResultsQuerys::GetAuftStr(int index) const { return At(AuftStrList, index); }

void TAlternativeReportListe::Add(std::string report, std::unique_ptr<Keys> keys) {
  entries_.emplace_back(std::move(report), std::move(keys));
}

std::string TAlternativeReportListe::SucheReport(int teil, int merkmal) const {
  for (auto [t, m] : {std::pair{teil, merkmal}, std::pair{teil, 0}, std::pair{0, 0}})
    for (const auto& [name, keys] : entries_)
      if (keys && keys->teil == t && keys->merkmal == m) return name;
  return {};
}

bool TLoadQueryHelperBase::Load_Query_And_Fill_List(int, int, int, int, int, int,
                                                     std::vector<std::string>&) {
  return false;
}

std::string InfoModeMessageText(std::string_view text1, std::string_view text2) {
  if (!text1.empty() && !text2.empty()) return std::string(text1) + "\r" + std::string(text2);
  return std::string(text1.empty() ? text2 : text1);
}

void SetInfoModeMessageHandler(InfoModeMessageHandler handler) {
  InfoHandler() = std::move(handler);
}

void ShowInfoModeMessage(std::string_view text1, std::string_view text2, bool top_most) {
  const std::string caption = "Calvex info-mode";
  const std::string text = InfoModeMessageText(text1, text2);
  if (InfoHandler())
    InfoHandler()(caption, text, top_most);
  else
    std::cerr << caption << ": " << text << "\n";
}

}  // namespace lorvik
