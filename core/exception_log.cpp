// Exception log entries, the process-wide list of debug handlers and the terminate hook.
#include "core/exception_log.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <typeinfo>

#include "core/format.h"
#include "platform/os/file_writes.h"
#include "platform/os/private_files.h"
#include "platform/os/error_text.h"
#include "platform/os/unique_fd.h"

namespace lorvik {

namespace {

constexpr int kMaxFrames = 64;

std::recursive_mutex& RegistryMutex() {
  static std::recursive_mutex m;
  return m;
}

std::vector<TJvDebugHandler*>& Registry() {
  static std::vector<TJvDebugHandler*> handlers;
  return handlers;
}

std::mutex g_box_mutex;
ExceptionBoxHook g_box_hook;

std::terminate_handler g_previous_terminate = nullptr;

std::string Demangle(const char* name) {
  int status = 0;
  char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string s = status == 0 && out ? out : name;
  std::free(out);
  return s;
}

std::string HexAddress(const void* p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
  return buf;
}

// "module(symbol+0x1a) [0x...]" becomes "[0000...] module symbol+0x1a".
std::string FormatFrame(void* address, const char* symbol_line) {
  std::string line = symbol_line ? symbol_line : "";
  std::string module = line, symbol;
  size_t open = line.find('('), close = line.find(')', open == std::string::npos ? 0 : open);
  if (open != std::string::npos && close != std::string::npos) {
    module = line.substr(0, open);
    std::string inner = line.substr(open + 1, close - open - 1);
    size_t plus = inner.find('+');
    std::string name = inner.substr(0, plus);
    symbol = (name.empty() ? std::string("?") : Demangle(name.c_str())) +
             (plus == std::string::npos ? std::string() : inner.substr(plus));
  }
  // Appended in place: GCC 12 warns (-Wrestrict, falsely) on "[" + a temporary string.
  std::string frame("[");
  frame.append(HexAddress(address)).append("] ").append(std::filesystem::path(module).filename().string());
  if (!symbol.empty()) frame += " " + symbol;
  return frame;
}

std::vector<std::string> CaptureStack(int skip) {
  void* frames[kMaxFrames];
  int n = backtrace(frames, kMaxFrames);
  char** symbols = backtrace_symbols(frames, n);
  std::vector<std::string> out;
  for (int i = skip; i < n; ++i) out.push_back(FormatFrame(frames[i], symbols ? symbols[i] : nullptr));
  std::free(symbols);
  // The log's own frames tell nothing about the exception.
  static const char* const kOwnFrames[] = {"DescribeCurrentException", "NotifyHandledException",
                                           "NotifyUnhandledException", "OnTerminate", "CaptureStack"};
  auto own = [](const std::string& frame) {
    for (const char* name : kOwnFrames)
      if (frame.find(name) != std::string::npos) return true;
    return false;
  };
  size_t cut = 0;
  for (size_t i = 0; i < out.size() && i < 8; ++i)
    if (own(out[i])) cut = i + 1;
  out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(cut));
  return out;
}

// The log cannot report its own failures: they go to stderr, the one place left. Call inside a
// catch block.
void ReportLogFailure(const char* what) noexcept {
  const char* reason = nullptr;
  try {
    throw;
  } catch (const std::exception& e) {
    // reason: `ReportLogFailure` tells stderr of the log's own failure
    reason = e.what();
  } catch (...) {
    // reason: `ReportLogFailure` tells stderr of the log's own failure
    reason = "not a standard exception";
  }
  std::fprintf(stderr, "exception log: %s failed: %s\n", what, reason);
}

void Notify(bool unhandled, ExceptionInfo info) {
  std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
  // A copy: a handler's callback may create or destroy handlers.
  const std::vector<TJvDebugHandler*> handlers = Registry();
  for (TJvDebugHandler* h : handlers) {
    if (!h->Accepts(unhandled)) continue;
    ExceptionInfo entry = info;
    if (!h->StackTrackingEnable()) entry.stack.clear();
    try {
      h->WriteEntry(entry);
    } catch (...) {
      // A log that cannot be written must not turn a handled exception into a crash.
      ReportLogFailure("writing an entry");
    }
  }
}

// Whether a handler takes such a report: a handled exception is described (its stack taken) only
// when one logs handled exceptions.
bool AnyHandler(bool unhandled) {
  std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
  for (const TJvDebugHandler* h : Registry())
    if (h->Accepts(unhandled)) return true;
  return false;
}

[[noreturn]] void OnTerminate() {
  static std::atomic<bool> entered{false};
  if (!entered.exchange(true) && std::current_exception()) {
    try {
      ExceptionInfo info = DescribeCurrentException(std::source_location::current(), true);
      info.function.clear();
      info.file.clear();
      info.line = 0;
      info.address = __builtin_return_address(0);
      Notify(true, std::move(info));
    } catch (...) {
      ReportLogFailure("logging the exception that ends the program");
    }
  }
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

void InstallTerminateHook() {
  static std::once_flag once;
  std::call_once(once, [] { g_previous_terminate = std::set_terminate(OnTerminate); });
}

std::string NowText() {
  return FormatDateTime("ddddd tt", Now(), ProcessFormatSettings());
}

// Opens the log as a log is opened: a regular file of this user that no one else may write,
// never through a link, never blocking on a FIFO. Throws with the reason when refused.
int OpenLog(const std::string& path, int flags, const char* what) {
  const char* reason = nullptr;
  const int fd = os::OpenOwnLogFile(path.c_str(), flags, &reason);
  if (fd < 0) {
    const int err = errno;
    throw std::runtime_error(std::string("cannot ") + what + " " + path + ": " + os::OwnLogFileProblem(reason, err));
  }
  return fd;
}

// Reads the log. False when it does not exist; throws for any other failure (a link, another
// user's file, a FIFO included).
bool ReadNoFollow(const std::string& path, std::string& content) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return false;
  const os::UniqueFd fd(OpenLog(path, O_RDONLY, "read"));
  std::string out;
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd.Get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  content = std::move(out);
  return true;
}

void WriteNoFollow(const std::string& path, const std::string& content) {
  // Emptied only once it is known to be the run's own log. The open is platform/os's own-log open
  // (OpenLog calls os::OpenOwnLogFile: no link followed, no device, only the user's own file, not
  // one with a second name) and the bytes go through os::WriteAllToFd: no bare open() or write here.
  os::UniqueFd fd(OpenLog(path, O_WRONLY | O_CREAT, "write"));
  if (::ftruncate(fd.Get(), 0) != 0 || !os::WriteAllToFd(fd.Get(), content) || !fd.Close()) {
    const int err = errno;
    throw std::runtime_error("cannot write " + path + ": " + os::ErrorText(err));
  }
}

std::string DefaultLogFileName() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "ERRORLOG.txt";
  return (exe.parent_path() / (exe.stem().string() + "ERRORLOG.txt")).string();
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

}  // namespace

ExceptionInfo DescribeCurrentException(const std::source_location& where, bool with_stack) {
  ExceptionInfo info;
  info.function = where.function_name();
  info.file = where.file_name();
  info.line = static_cast<int>(where.line());
  if (with_stack) info.stack = CaptureStack(1);
  std::exception_ptr current = std::current_exception();
  if (!current) {
    info.class_name = "(none)";
    return info;
  }
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& e) {
    // reason: this is the description `NotifyHandledException` reports
    info.class_name = Demangle(typeid(e).name());
    info.has_message = true;
    info.message = e.what();
  } catch (...) {
    // reason: this is the description `NotifyHandledException` reports
    const std::type_info* type = abi::__cxa_current_exception_type();
    info.class_name = type ? Demangle(type->name()) : "(unknown)";
  }
  return info;
}

void NotifyHandledException(const std::source_location& where) {
  try {
    if (AnyHandler(false)) Notify(false, DescribeCurrentException(where, true));
  } catch (...) {
    ReportLogFailure("logging a handled exception");
  }
}

void NotifyUnhandledException(const std::source_location& where) {
  try {
    if (AnyHandler(true)) Notify(true, DescribeCurrentException(where, true));
  } catch (...) {
    ReportLogFailure("logging an unhandled exception");
  }
}

ExceptionBoxHook SetExceptionBoxHook(ExceptionBoxHook hook) {
  std::lock_guard<std::mutex> lock(g_box_mutex);
  ExceptionBoxHook previous = std::move(g_box_hook);
  g_box_hook = std::move(hook);
  return previous;
}

void ShowExceptionBox(const ExceptionInfo& info) {
  ExceptionBoxHook hook;
  {
    std::lock_guard<std::mutex> lock(g_box_mutex);
    hook = g_box_hook;
  }
  if (hook) {
    hook(info);
    return;
  }
  std::cerr << ExceptionBoxText(info) << std::endl;
}

std::string ExceptionBoxText(const ExceptionInfo& info) {
  return "Exception " + info.class_name + (info.has_message ? ": " + info.message : std::string());
}

TJvDebugHandler::TJvDebugHandler() {
  InstallTerminateHook();
  std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
  Registry().push_back(this);
}

TJvDebugHandler::~TJvDebugHandler() {
  std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void TJvDebugHandler::WriteEntry(const ExceptionInfo& info) {
  if (!ExceptionLogging) return;
  std::vector<std::string> lines;
  lines_ = &lines;
  struct Reset {
    std::vector<std::string>*& p;
    ~Reset() { p = nullptr; }
  } reset{lines_};
  if (OnBevorWriteException) OnBevorWriteException(*this, lines);

  std::string place = !info.function.empty()
                          ? "in " + info.function + " at " + std::to_string(info.line) + " in file " + info.file
                          : "at address " + HexAddress(info.address);
  lines.push_back(NowText() + " Exception " + info.class_name + " occurred " + place);
  if (info.has_message) lines.push_back("Message: " + info.message);
  if (stack_tracking_ && !info.stack.empty()) {
    lines.push_back("Call stack: ");
    lines.insert(lines.end(), info.stack.begin(), info.stack.end());
  }

  if (LogToFile) {
    if (LogFileName.empty()) LogFileName = DefaultLogFileName();
    std::string content = JoinLines(lines), old;
    if (AppendLogFile && ReadNoFollow(LogFileName, old)) content += "\n\n" + old;
    WriteNoFollow(LogFileName, content);
  }

  if (OnOtherDestination || OnException) {
    if (OnOtherDestination) OnOtherDestination(*this);
    if (OnException) OnException(*this, info);
  } else {
    ShowExceptionBox(info);
  }
}

TDebugHandlerContainer::TDebugHandlerContainer(const std::string& log_file_name, bool unhandled_exceptions_only,
                                               bool hide_on_screen, const std::string& sw_version, bool is_service)
    : SoftwareVersion(sw_version), Service(is_service), ShowOnScreen(!hide_on_screen) {
  handler_ = std::make_unique<TJvDebugHandler>();
  handler_->SetUnhandledExceptionsOnly(unhandled_exceptions_only);
  handler_->LogFileName = log_file_name;
  handler_->OnException = [this](TJvDebugHandler& sender, const ExceptionInfo& e) { OnException(sender, e); };
  try {
    const std::filesystem::path path(log_file_name);
    std::string folder_error;
    if (path.has_parent_path() && !os::MakeFolders(path.parent_path().string(), &folder_error))
      throw std::runtime_error(folder_error);
    struct stat st {};
    const bool existed = ::lstat(log_file_name.c_str(), &st) == 0;
    // Only tries the log: platform/os's own-log open (OpenLog calls os::OpenOwnLogFile), as for
    // every write of this log; nothing is written, and the descriptor is closed at once.
    (void)os::UniqueFd(OpenLog(log_file_name, O_WRONLY | O_CREAT | O_APPEND, "create the exception log"));
    if (!existed) os::RemoveFile(log_file_name);
  } catch (...) {
    // reason: below the exception log; `ReportLogFailure` tells stderr, and no handler is left
    ReportLogFailure("opening the exception log");
    handler_.reset();
  }
}

TDebugHandlerContainer::~TDebugHandlerContainer() = default;

void TDebugHandlerContainer::OnException(TJvDebugHandler& sender, const ExceptionInfo& e) {
  std::string content;
  ReadNoFollow(sender.LogFileName, content);
  WriteNoFollow(sender.LogFileName, NowText() + " Software version: " + SoftwareVersion + "\n" + content);
  if (ShowOnScreen && !Service) ShowExceptionBox(e);
}

}  // namespace lorvik
