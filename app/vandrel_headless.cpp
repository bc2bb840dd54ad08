// The form over a view without widgets.
#include "app/vandrel_headless.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#include "app/vandrel_form.h"
#include "core/dialog_box.h"
#include "core/format.h"
#include "platform/os/late_library.h"
#include "platform/os/stop_cleanup.h"
#include "platform/os/text_case.h"
#include "platform/os/unique_fd.h"

namespace lorvik {
namespace {

class Bar : public ProgressBar {
 public:
  void SetRange(int, int) override {}
  void SetPosition(int position) override { position_ = position; }
  int Position() const override { return position_; }

 private:
  int position_ = 0;
};

class Label : public ProgressLabel {
 public:
  void SetCaption(const std::string&) override {}
};

// Holds what the window's controls would hold; nobody can answer, so every question gets the
// answer of a closed dialog.
class HeadlessView : public VandrelView {
 public:
  void SetKindList(const std::vector<std::string>& kinds) override {
    kinds_ = kinds;
    selected_ = -1;
  }
  int SelectedKind() const override { return selected_; }
  void SelectKind(int index) override { selected_ = index >= 0 && index < static_cast<int>(kinds_.size()) ? index : -1; }
  void SetControlsEnabled(bool createDb, bool updateScript, bool unicodeScript, bool kinds) override {
    enabled_[vandrel_components::B_CREATE_DB] = createDb;
    enabled_[vandrel_components::B_CREATE_UPDATE_SCRIPT] = updateScript;
    enabled_[vandrel_components::B_CREATE_UNICODE_SCRIPT] = unicodeScript;
    enabled_["COB_DB_TYPE"] = kinds;
  }
  bool IsComponentEnabled(const std::string& name) const override {
    const auto it = enabled_.find(name);
    return it != enabled_.end() && it->second;
  }
  void SetVersionTexts(const std::string&, const std::string&) override {}
  void SetBusy(bool) override {}
  ProgressLabel* StepLabel() override { return &label_; }
  ProgressBar* TableProgress() override { return &tables_; }
  ProgressBar* RowProgress() override { return &rows_; }
  void ShowMessage(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return false; }
  std::string ChooseConnection(bool) override { return {}; }
  std::string ChooseScriptFile(const std::string&) override { return {}; }
  void Quit(int exitCode) override { exitCode_ = exitCode; }
  bool Headless() const override { return true; }

  std::optional<int> ExitCode() const { return exitCode_; }

 private:
  std::vector<std::string> kinds_;
  int selected_ = -1;
  // The components of the window, all enabled as the window starts.
  std::map<std::string, bool> enabled_{{vandrel_components::B_CREATE_DB, true},
                                       {vandrel_components::B_CREATE_UPDATE_SCRIPT, true},
                                       {vandrel_components::B_CREATE_UNICODE_SCRIPT, true},
                                       {"COB_DB_TYPE", true}};
  Bar tables_, rows_;
  Label label_;
  std::optional<int> exitCode_;
};

}  // namespace

bool VandrelRunsHeadless(const std::vector<std::string>& argv) {
  for (const std::string& a : argv)
    if (a == "-platform" || a == "--platform") return false;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || !*platform) return !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
  // The plugin name stands before its options ("offscreen:fontengine=..."); the toolkit reads it
  // in any case.
  const std::string name = os::AsciiLower(std::string(platform).substr(0, std::string(platform).find(':')));
  return name == "offscreen" || name == "minimal";
}

namespace {

// Whether the toolkit has a plugin for Wayland displays: in the folders of QT_PLUGIN_PATH, which it
// reads before its own, or in its own.
bool WaylandPluginInstalled() {
  std::vector<std::string> folders;
  const std::string extra = std::getenv("QT_PLUGIN_PATH") ? std::getenv("QT_PLUGIN_PATH") : "";
  for (size_t start = 0; start <= extra.size();) {
    const size_t end = std::min(extra.find(':', start), extra.size());
    if (end > start) folders.push_back(extra.substr(start, end - start));
    start = end + 1;
  }
  for (std::string& folder : folders) folder += "/platforms";
  folders.emplace_back(LORVIK_QT_PLATFORM_PLUGINS_DIR);
  for (const std::string& folder : folders)
    for (const char* plugin : {"libqwayland-generic.so", "libqwayland-egl.so"})
      if (::access((folder + "/" + plugin).c_str(), R_OK) == 0) return true;
  return false;
}

}  // namespace

namespace {

// True when a stream socket of `family` at `address` accepts a connection within two seconds.
bool Accepts(int family, const sockaddr* address, socklen_t size) {
  const os::UniqueFd fd(::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) return false;
  bool ok = ::connect(fd.Get(), address, size) == 0;
  if (!ok && errno == EINPROGRESS) {
    pollfd p{fd.Get(), POLLOUT, 0};
    int err = 0;
    socklen_t len = sizeof err;
    ok = ::poll(&p, 1, 2000) == 1 && ::getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
  }
  return ok;
}

// A local socket by path; `abstract` puts it in the abstract name space as X servers also do.
bool LocalAccepts(const std::string& path, bool abstract) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const size_t offset = abstract ? 1 : 0;
  if (path.size() + offset >= sizeof a.sun_path) return false;
  std::memcpy(a.sun_path + offset, path.data(), path.size());
  const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
  return Accepts(AF_UNIX, reinterpret_cast<const sockaddr*>(&a), size);
}

bool TcpAccepts(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  bool ok = false;
  for (const addrinfo* a = found; a && !ok; a = a->ai_next) ok = Accepts(a->ai_family, a->ai_addr, a->ai_addrlen);
  ::freeaddrinfo(found);
  return ok;
}

// An X display "[host]:N[.screen]" ("unix:N" and ":N" are local).
bool XDisplayAccepts(const std::string& display) {
  if (!display.empty() && display[0] == '/') return LocalAccepts(display, false);
  const size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = display.substr(0, colon);
  const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
  if (number.empty() || number.size() > 4 || number.find_first_not_of("0123456789") != std::string::npos) return false;
  const int n = StrToIntDef(number, 0);
  if (host.empty() || host == "unix") {
    const std::string path = "/tmp/.X11-unix/X" + number;
    return LocalAccepts(path, true) || LocalAccepts(path, false);
  }
  return TcpAccepts(host, 6000 + n);
}

// Whether an X client can really open `display`: a server that accepts the socket may still refuse
// the client (no or a wrong cookie, as with a DISPLAY inherited through sudo, su or cron). A child
// process asks, as a client would: this program loads no window library itself (where libxcb is
// missing no X window can be shown anyway), the client library's complaints go nowhere, and a
// server that does not answer within five seconds counts as refusing.
bool XClientAccepted(const std::string& display) {
  pid_t child = -1;
  const pid_t parent = ::getpid();
  {
    // The child keeps the stop signals held: a stop meant for the run is the run's to handle.
    const os::StopSignalsHeld held;
    child = ::fork();
    if (child == 0) {
      // Ends with the run, however the run ends (a stop signal, a kill); the alarm is the last
      // resort should the parent be gone before the request took hold.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(1);
      ::alarm(10);
      // Its output goes into a pipe nobody reads: the writes fail unseen.
      ::signal(SIGPIPE, SIG_IGN);
      int sink[2];
      if (::pipe2(sink, O_CLOEXEC) == 0) {
        const os::UniqueFd read_end(sink[0]), write_end(sink[1]);
        ::dup2(write_end.Get(), STDERR_FILENO), ::dup2(write_end.Get(), STDOUT_FILENO);
      }
      struct Connection;
      using Connect = Connection* (*)(const char*, int*);
      using HasError = int (*)(Connection*);
      void* library = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
      if (!library) ::_exit(1);
      const auto connect = reinterpret_cast<Connect>(os::LibrarySymbol(library, "xcb_connect"));
      const auto has_error = reinterpret_cast<HasError>(os::LibrarySymbol(library, "xcb_connection_has_error"));
      Connection* c = connect && has_error ? connect(display.c_str(), nullptr) : nullptr;
      ::_exit(c && has_error(c) == 0 ? 0 : 1);
    }
  }
  if (child < 0) return false;
  int status = 0;
  for (int waited_ms = 0; ::waitpid(child, &status, WNOHANG) == 0; waited_ms += 10) {
    if (waited_ms >= 5000) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return false;
    }
    ::usleep(10000);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WaylandAccepts(const std::string& display) {
  if (!display.empty() && display[0] == '/') return LocalAccepts(display, false);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime && LocalAccepts(std::string(runtime) + "/" + display, false);
}

}  // namespace

namespace {

// The window-system plugin asked for ("-platform xcb" or QT_QPA_PLATFORM=xcb, its options cut
// off), with where it was asked for ("-platform xcb", "QT_QPA_PLATFORM=xcb"); empty when none.
std::pair<std::string, std::string> ChosenPlatform(const std::vector<std::string>& argv) {
  for (size_t i = 0; i + 1 < argv.size(); ++i)
    if (argv[i] == "-platform" || argv[i] == "--platform")
      return {os::AsciiLower(argv[i + 1].substr(0, argv[i + 1].find(':'))), argv[i] + " " + argv[i + 1]};
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || !*platform) return {};
  const std::string value = platform;
  return {os::AsciiLower(value.substr(0, value.find(':'))), "QT_QPA_PLATFORM=" + value};
}

}  // namespace

std::string UnreachableDisplay(const std::vector<std::string>& argv) {
  const auto [platform, chosen] = ChosenPlatform(argv);
  const bool any = platform.empty(), x_only = platform == "xcb", wayland_only = platform.rfind("wayland", 0) == 0;
  // Another plugin (offscreen, vnc, eglfs, ...) opens no display of these two.
  if (!any && !x_only && !wayland_only) return {};
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // The Wayland plugin asked for by name takes the default socket when none is named.
  const std::string socket = wayland && *wayland ? wayland : wayland_only ? "wayland-0" : "";
  // A Wayland display without the toolkit's plugin for it shows no window (one asked for by name
  // fails in the window program with the toolkit's reason).
  const bool wayland_usable = wayland_only || WaylandPluginInstalled();
  if (!x_only && !socket.empty() && wayland_usable && WaylandAccepts(socket)) return {};
  if (!wayland_only && x && *x && XDisplayAccepts(x) && XClientAccepted(x)) return {};
  std::vector<std::string> named;
  if (!any) named.push_back(chosen);
  if (!wayland_only && x && *x) named.push_back("DISPLAY=" + std::string(x));
  if (!x_only && wayland && *wayland)
    named.push_back("WAYLAND_DISPLAY=" + std::string(wayland) + (wayland_usable ? "" : " (no window-system plugin for Wayland)"));
  // Nothing named at all: no display was asked for, so none is missing.
  if (any && named.empty()) return {};
  std::string text = "no display can be opened at ";
  for (size_t i = 0; i < named.size(); ++i) text += (i ? ", " : "") + named[i];
  return text;
}

std::string VandrelWindowProgram() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ((ec ? std::filesystem::path() : self.parent_path()) / "vandrel-window").string();
}

int RunVandrelHeadless(std::vector<std::string> argv) {
  HeadlessView view;
  TF_Vandrel form(view, std::move(argv));
  const DialogBoxHook previous =
      InstallUnattendedDialogBox([&form](const std::string& text) { form.WriteToLog(text); });
  form.FormCreate();
  form.FormShow();
  SetDialogBoxHook(previous);
  // The result is logged: the process ends with it, whatever signal comes now.
  os::HoldStopSignalsForGood();
  // The form ends every headless run through Quit; a run that did not is no success.
  return view.ExitCode().value_or(-1);
}

}  // namespace lorvik
