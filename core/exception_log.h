// The exception log: entries with the exception, its message and the call stack, newest first,
// written at the catch boundaries that report to it and when the program terminates on an
// uncaught exception.
#pragma once

#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

namespace lorvik {

// What is known of one exception.
struct ExceptionInfo {
  std::string class_name;  // demangled type name
  bool has_message = false;  // derived from std::exception
  std::string message;
  // Where it was reported; empty function when unknown.
  std::string function, file;
  int line = 0;
  const void* address = nullptr;
  std::vector<std::string> stack;  // frames, innermost first
};

// Describes the exception being handled; call inside a catch block. The stack is that of the
// caller, taken when `with_stack` is set.
ExceptionInfo DescribeCurrentException(const std::source_location& where, bool with_stack);

// Reports the exception being handled (call inside a catch block) to every debug handler;
// handlers in unhandled-only mode skip it. Never throws.
void NotifyHandledException(const std::source_location& where = std::source_location::current());

// The boundary where an exception becomes a result code: reports the exception being handled
// (its class and text) as NotifyHandledException does and returns `code`. Call it inside the catch
// block, as `return CodeForException(-1);`: the call is the report, so the catch keeps its reason.
// A catch that turns an exception into a code without it says why in a "// reason:" comment
// (scripts/lint and scripts/check-catches check).
template <typename Code>
[[nodiscard]] Code CodeForException(Code code, const std::source_location& where = std::source_location::current()) {
  NotifyHandledException(where);
  return code;
}

// Reports an exception that reached the program's outermost boundary; every handler logs it.
// Also called by the std::terminate hook. Never throws.
void NotifyUnhandledException(const std::source_location& where = std::source_location::current());

// Shows an exception to the user; the forms layer installs a message box, the default writes
// one line to stderr. An empty hook restores the default. Returns the previous hook.
using ExceptionBoxHook = std::function<void(const ExceptionInfo&)>;
ExceptionBoxHook SetExceptionBoxHook(ExceptionBoxHook hook);
void ShowExceptionBox(const ExceptionInfo& info);
// The box's text: "Exception " + class name, and ": " + message when there is one.
std::string ExceptionBoxText(const ExceptionInfo& info);

// Writes log entries for the exceptions reported while it exists. Registration is process-wide
// and guarded; the handler's own settings are not synchronised (set them before exceptions can
// come).
class TJvDebugHandler {
 public:
  TJvDebugHandler();
  ~TJvDebugHandler();
  TJvDebugHandler(const TJvDebugHandler&) = delete;
  TJvDebugHandler& operator=(const TJvDebugHandler&) = delete;

  bool ExceptionLogging = true;
  bool LogToFile = true;
  bool AppendLogFile = true;
  // Empty: the program folder + the program name + "ERRORLOG.txt" (stored back when used).
  std::string LogFileName;

  bool StackTrackingEnable() const { return stack_tracking_; }
  void SetStackTrackingEnable(bool on) { stack_tracking_ = on; }
  bool UnhandledExceptionsOnly() const { return unhandled_only_; }
  void SetUnhandledExceptionsOnly(bool on) { unhandled_only_ = on; }

  // Called with the entry's line list before the lines are added; it may add its own.
  std::function<void(TJvDebugHandler&, std::vector<std::string>&)> OnBevorWriteException;
  // Called after the entry is written, first OnOtherDestination, then OnException. With
  // neither the exception is shown through ShowExceptionBox.
  std::function<void(TJvDebugHandler&)> OnOtherDestination;
  std::function<void(TJvDebugHandler&, const ExceptionInfo&)> OnException;

  // The lines of the entry being written; null outside of writing.
  const std::vector<std::string>* ExceptionStringList() const { return lines_; }

  // Writes one entry (the notification calls this). Throws std::runtime_error when the log
  // file cannot be written.
  void WriteEntry(const ExceptionInfo& info);
  // Whether a report of this kind reaches WriteEntry.
  bool Accepts(bool unhandled) const { return ExceptionLogging && (unhandled || !unhandled_only_); }

 private:
  bool stack_tracking_ = true;
  bool unhandled_only_ = false;
  std::vector<std::string>* lines_ = nullptr;
};

// Sets up a debug handler for a program: logging to `log_file_name`, appending, with stack
// tracking; a first line with the time and the software version above every entry. When the
// file cannot be created (or is a symbolic link) the container logs nothing.
class TDebugHandlerContainer {
 public:
  TDebugHandlerContainer(const std::string& log_file_name, bool unhandled_exceptions_only, bool hide_on_screen,
                         const std::string& sw_version, bool is_service);
  ~TDebugHandlerContainer();

  // Null when the log file could not be created.
  TJvDebugHandler* DebugHandler() const { return handler_.get(); }
  std::string SoftwareVersion;
  bool Service = false;
  bool ShowOnScreen = true;

  void OnException(TJvDebugHandler& sender, const ExceptionInfo& e);

 private:
  std::unique_ptr<TJvDebugHandler> handler_;
};

}  // namespace lorvik
