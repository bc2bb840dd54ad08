// The folder monitor on inotify.
#include "fileio/folder_monitor.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>

#include "platform/os/ascii.h"
#include "platform/os/error_text.h"
#include "platform/os/unique_fd.h"

namespace lorvik {

// Indexed by TFolderAction, so the order must follow that enum: faRenamedOld is 3 and gives "Old
// Name".
const char* const FolderActionNames[5] = {"New", "Removed", "Modified", "Old Name", "New name"};

namespace {

// Returns the extension with its dot in upper case, "sub/a.dfd" giving ".DFD". A dot before the
// last slash belongs to a folder name, so "x.dfd/readme" gives an empty result.
std::string UpperExt(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return os::AsciiUpper(name.substr(dot));
}

}  // namespace

// The last extension must match as a whole, so "a.dfd.tmp" is not a transfer file.
bool IsTransferFileExt(const std::string& name) {
  const std::string ext = UpperExt(name);
  return ext == ".VRK" || ext == ".DFD";
}

bool IsDFXFileExt(const std::string& name) { return UpperExt(name) == ".DFX"; }

// State shared by the monitor and its worker thread. The worker owns the inotify descriptor.
struct TFolderMonitorWorker {
  // Holds either a failure (error set, message filled) or one file change in item.
  struct Report {
    bool error = false;
    bool folder_gone = false;
    TFolderItemInfo item;
    std::string message;
  };

  // Guards watched, reports and let_go, which both threads use. The settings below need no lock,
  // because Activate fills them before the thread starts and nobody changes them later.
  std::mutex lock;
  std::condition_variable queued;
  std::condition_variable watched_changed;
  std::set<std::string> watched;  // folders under watch, relative to the folder ("" itself)
  // Set as the worker's last step, so Activate can join such a thread practically without waiting.
  std::atomic<bool> ended{false};
  std::deque<Report> reports;
  // Goes from false to true once and is not taken back; a new activation gets a new worker.
  bool let_go = false;
  // Written by Deactivate to end a poll that would otherwise wait without limit.
  os::UniqueFd wake_fd;

  std::string folder;
  TChangeTypes changes = 0;
  bool sub_folders = false;

  // Owned by the worker thread once it runs.
  uint32_t mask = 0;
  os::UniqueFd fd;
  int root_wd = -1;
  std::map<int, std::string> dirs;  // watch -> path relative to the folder ("" for the folder)

  int AddTree(const std::string& rel);
  void Watched(const std::string& rel, bool on) {
    {
      std::lock_guard<std::mutex> l(lock);
      if (on)
        watched.insert(rel);
      else
        watched.erase(rel);
    }
    watched_changed.notify_all();
  }
  bool OpenFolder();

  // A failure of the watch; `folder_gone` when the folder itself went. Built field by field:
  // GCC 12 at -O3 takes an aggregate's nested braces for an uninitialised string.
  void QueueError(std::string message, bool folder_gone = false) {
    Report r;
    r.error = true;
    r.folder_gone = folder_gone;
    r.message = std::move(message);
    Queue(std::move(r));
  }

  void Queue(Report r) {
    {
      std::lock_guard<std::mutex> l(lock);
      // Tested under the same lock in which Deactivate sets the flag and clears the queue, so
      // nothing can slip in after the clearing.
      if (let_go) return;
      reports.push_back(std::move(r));
    }
    queued.notify_all();
  }
  bool LetGo() {
    std::lock_guard<std::mutex> l(lock);
    return let_go;
  }

  void Run();
};

namespace {

// Builds the kernel's event mask. It can ask for more than the user did: ctSize with subfolders
// also brings IN_CREATE and IN_MOVED_TO, which Wanted filters out again.
uint32_t WatchMask(TChangeTypes c, bool sub_folders) {
  uint32_t m = IN_DELETE_SELF | IN_MOVE_SELF;
  if (c & (ChangeBit(ctFileName) | ChangeBit(ctDirName)))
    m |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
  if (c & (ChangeBit(ctAttr) | ChangeBit(ctSecurityAttr))) m |= IN_ATTRIB;
  if (c & (ChangeBit(ctSize) | ChangeBit(ctLastWriteTime))) m |= IN_MODIFY;
  if (c & ChangeBit(ctLastAccessTime)) m |= IN_ACCESS;
  if (c & ChangeBit(ctCreationTime)) m |= IN_CREATE;
  if (sub_folders) m |= IN_CREATE | IN_MOVED_TO;  // to follow new subfolders
  return m;
}

// Whether the user's change types ask for this event.
bool Wanted(TChangeTypes c, uint32_t mask) {
  // The directory flag picks the name bit. With only ctFileName set, a new subfolder is tested
  // against ctDirName and is not wanted.
  const bool dir = (mask & IN_ISDIR) != 0;
  const TChangeTypes name_bit = dir ? ChangeBit(ctDirName) : ChangeBit(ctFileName);
  if (mask & IN_CREATE) return (c & (name_bit | ChangeBit(ctCreationTime))) != 0;
  if (mask & (IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) return (c & name_bit) != 0;
  if (mask & IN_MODIFY) return (c & (ChangeBit(ctSize) | ChangeBit(ctLastWriteTime))) != 0;
  if (mask & IN_ATTRIB) return (c & (ChangeBit(ctAttr) | ChangeBit(ctSecurityAttr))) != 0;
  if (mask & IN_ACCESS) return (c & ChangeBit(ctLastAccessTime)) != 0;
  return false;
}

}  // namespace

// Watches `rel` and, with subfolders, every folder below it (links are not followed).
int TFolderMonitorWorker::AddTree(const std::string& rel) {
  namespace fs = std::filesystem;
  const std::string path = rel.empty() ? folder : folder + "/" + rel;
  // The watch is set before the folder is listed, so a subfolder made meanwhile shows up in the
  // listing, as an event, or in both.
  int wd = inotify_add_watch(fd.Get(), path.c_str(), mask | IN_ONLYDIR);
  if (wd < 0) return wd;
  // inotify returns the same descriptor for a folder it already watches, so adding one again after
  // a rename replaces its old path here.
  dirs[wd] = rel;
  Watched(rel, true);
  if (!sub_folders) return wd;
  std::error_code ec;
  // With an error code the iterator ends the walk when a folder vanishes, instead of throwing. An
  // exception leaving the worker thread would end the program.
  for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ec2;
    // is_directory follows links, so links must be sorted out first.
    if (it->is_symlink(ec2) || !it->is_directory(ec2)) continue;
    const std::string sub = fs::relative(it->path(), folder, ec2).string();
    int w = inotify_add_watch(fd.Get(), it->path().c_str(), mask | IN_ONLYDIR);
    // A subfolder that cannot be watched is skipped; only failure on the top folder of the call is
    // returned.
    if (w < 0) continue;
    dirs[w] = sub;
    Watched(sub, true);
  }
  return wd;
}

// Runs first in Activate, before the thread exists, and later only in the worker. On failure fd is
// left empty, which is what makes Run try again.
bool TFolderMonitorWorker::OpenFolder() {
  mask = WatchMask(changes, sub_folders);
  fd.Reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!fd) return false;
  root_wd = AddTree("");
  if (root_wd < 0) {
    // Closing the descriptor may change errno, which Run needs for its message.
    const int saved = errno;
    fd.Reset();
    dirs.clear();
    errno = saved;
    return false;
  }
  return true;
}

void TFolderMonitorWorker::Run() {
  // A folder that cannot be opened is tried again after a pause, never in a busy loop.
  bool reported_open_error = false;
  while (!fd && !LetGo() && !OpenFolder()) {
    // Reported once, while the attempts go on every 200 ms. The sleep does not see wake_fd, so
    // letting go may take that long to be noticed.
    if (!reported_open_error) {
      QueueError("Cannot watch folder " + folder + ": " + os::ErrorText(errno));
      reported_open_error = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }

  // Events are read in place through a cast pointer, so the buffer needs their alignment.
  alignas(inotify_event) char buf[32768];
  // The first half of a rename, held back until the event with the same cookie arrives or it is
  // clear that none will.
  struct PendingMove {
    uint32_t cookie = 0;
    std::string name;
    bool wanted = false;
  };
  std::optional<PendingMove> pending;

  // Each half of a rename passes this filter by itself: renaming "a.tmp" to "a.dfd" reports only
  // the new name.
  auto report = [&](const std::string& name, TFolderAction action) {
    if (!IsTransferFileExt(name) && !IsDFXFileExt(name)) return;
    Report r;
    r.item.Name = name;
    r.item.Action = action;
    Queue(std::move(r));
  };
  // A move without its second half left the watched tree, so it counts as a removal.
  auto flush_pending = [&] {
    if (pending && pending->wanted) report(pending->name, faRemoved);
    pending.reset();
  };

  bool gone = false;
  while (fd && !LetGo() && !gone) {
    pollfd p[2] = {{fd.Get(), POLLIN, 0}, {wake_fd.Get(), POLLIN, 0}};
    // The 50 ms limit applies only while a move is pending. Otherwise the worker sleeps until an
    // event or wake_fd ends the wait, so a timeout means the second half did not come.
    int rc = ::poll(p, 2, pending ? 50 : -1);
    if (rc < 0) {
      if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    if (LetGo()) break;
    if (rc == 0) {
      flush_pending();
      continue;
    }
    if (!(p[0].revents & POLLIN)) continue;
    ssize_t n = ::read(fd.Get(), buf, sizeof buf);
    if (n <= 0) {
      if (n < 0 && errno != EAGAIN && errno != EINTR)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    // Records vary in length: a fixed header and then len bytes of name, so the step is computed
    // for each one.
    for (char* q = buf; q < buf + n;) {
      auto* ev = reinterpret_cast<inotify_event*>(q);
      q += sizeof(inotify_event) + ev->len;
      // An overflow event belongs to no watch, so it must be handled before the lookup in dirs,
      // which would drop it silently. Watching goes on afterwards.
      if (ev->mask & IN_Q_OVERFLOW) {
        flush_pending();
        QueueError("Changes in " + folder + " were lost: too many at once");
        continue;
      }
      // Without its top folder the worker has nothing left to watch, so the rest of the buffer is
      // dropped and the outer loop ends. The owner deactivates when it runs this report.
      if (ev->wd == root_wd && (ev->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))) {
        flush_pending();
        QueueError("The monitored folder is gone: " + folder, true);
        gone = true;
        break;
      }
      // The kernel has removed this watch, for instance because the subfolder was deleted, so its
      // path must go too.
      if (ev->mask & IN_IGNORED) {
        if (auto gone_dir = dirs.find(ev->wd); gone_dir != dirs.end()) {
          Watched(gone_dir->second, false);
          dirs.erase(gone_dir);
        }
        continue;
      }
      auto dir = dirs.find(ev->wd);
      // An event without a name concerns the watched folder itself. For a subfolder, the parent's
      // watch reports it by name.
      if (dir == dirs.end() || ev->len == 0) continue;
      const std::string name = dir->second.empty() ? std::string(ev->name)
                                                   : dir->second + "/" + ev->name;
      // Done before the test for wanted events, because new subfolders must be followed even when
      // the user did not ask for folder names.
      if (sub_folders && (ev->mask & IN_ISDIR) && (ev->mask & (IN_CREATE | IN_MOVED_TO)))
        AddTree(name);
      const bool wanted = Wanted(changes, ev->mask);
      if (ev->mask & IN_MOVED_TO) {
        // Equal cookies join the two halves: "a.dfd" moved to "b.dfd" gives Old Name a.dfd, then
        // New name b.dfd. A second half without a first came from outside the tree and counts as
        // new.
        if (pending && pending->cookie == ev->cookie) {
          if (pending->wanted) report(pending->name, faRenamedOld);
          pending.reset();
          if (wanted) report(name, faRenamedNew);
        } else {
          flush_pending();
          if (wanted) report(name, faNew);
        }
        continue;
      }
      // Any other event shows that the pending move has no partner. Reporting it first keeps the
      // reports in order.
      flush_pending();
      if (ev->mask & IN_MOVED_FROM) {
        pending = PendingMove{ev->cookie, name, wanted};
        continue;
      }
      if (!wanted) continue;
      if (ev->mask & IN_CREATE)
        report(name, faNew);
      else if (ev->mask & IN_DELETE)
        report(name, faRemoved);
      else
        report(name, faModified);
    }
  }
  if (!LetGo()) flush_pending();
  fd.Reset();
  ended = true;
}

TFolderMonitor::TFolderMonitor() = default;

// An active monitor still fires OnDeactivated here. Every thread must be joined, since destroying
// a joinable std::thread ends the program; this can last as long as a worker's current wait.
TFolderMonitor::~TFolderMonitor() {
  Deactivate();
  for (auto& r : retired_) r.second.join();
}

void TFolderMonitor::Activate() {
  if (IsActive()) return;
  if (FMonitoredChanges == 0) throw std::runtime_error("Please specify event(s) to be monitored");
  std::error_code ec;
  if (FFolder.empty() || !std::filesystem::is_directory(FFolder, ec))
    throw std::runtime_error("Please supply valid/existing folder");
  // Shared with the thread, so the state outlives Deactivate, which gives up the monitor's pointer
  // without waiting.
  auto w = std::make_shared<TFolderMonitorWorker>();
  w->folder = FFolder;
  while (w->folder.size() > 1 && w->folder.back() == '/') w->folder.pop_back();
  w->changes = FMonitoredChanges;
  w->sub_folders = FMonitorSubFolders;
  w->wake_fd.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!w->wake_fd) throw std::runtime_error(std::string("eventfd: ") + os::ErrorText(errno));
  // Workers let go earlier end after their current wait; join those that have.
  for (auto it = retired_.begin(); it != retired_.end();) {
    if (it->first->ended.load()) {
      it->second.join();
      it = retired_.erase(it);
    } else {
      ++it;
    }
  }
  // Opened here, so that every change after Activate is seen; a failure is retried by the worker.
  w->OpenFolder();
  retired_.emplace_back(w, std::thread([w] { w->Run(); }));
  // Set before the event, so a handler already finds the monitor active.
  FWorker = w;
  if (OnActivated) OnActivated(this);
}

bool TFolderMonitor::IsWatching(const std::string& sub, int wait_ms) {
  // Without a worker the answer is false at once, with no wait.
  std::shared_ptr<TFolderMonitorWorker> w = FWorker;
  if (!w) return false;
  std::unique_lock<std::mutex> l(w->lock);
  return w->watched_changed.wait_for(l, std::chrono::milliseconds(wait_ms < 0 ? 0 : wait_ms),
                                     [&] { return w->watched.count(sub) != 0; });
}

void TFolderMonitor::Deactivate() {
  if (!IsActive()) return;
  {
    // The flag must be set before the wake-up below, or the worker could wake, find nothing to do
    // and poll again.
    std::lock_guard<std::mutex> l(FWorker->lock);
    FWorker->let_go = true;
    FWorker->reports.clear();
  }
  // An eventfd takes writes of eight bytes, hence the 64-bit type.
  uint64_t one = 1;
  (void)!::write(FWorker->wake_fd.Get(), &one, sizeof one);
  // Cleared before the event, so a handler finds the monitor inactive and may activate it again.
  // The thread stays in retired_ to be joined later.
  FWorker.reset();
  if (OnDeactivated) OnDeactivated(this);
}

void TFolderMonitor::SetFolder(const std::string& v) {
  // Folder names on this system differ by letter case: another case is another folder.
  if (v == FFolder) return;
  if (IsActive())
    throw std::runtime_error(
        "Currently still actively monitoring a folder. Please deactivate before changing "
        "monitored folder.");
  FFolder = v;
}

void TFolderMonitor::SetMonitoredChanges(TChangeTypes v) {
  // Setting the present value again is allowed even while active; only a real change throws.
  if (v == FMonitoredChanges) return;
  if (IsActive())
    throw std::runtime_error("The monitor must be deactivated before changing the monitored event(s)");
  FMonitoredChanges = v;
}

void TFolderMonitor::SetMonitorSubFolders(bool v) {
  if (v == FMonitorSubFolders) return;
  if (IsActive()) throw std::runtime_error("Please deactivate the monitor first");
  FMonitorSubFolders = v;
}

int TFolderMonitor::ProcessNotifications(int wait_ms) {
  int ran = 0;
  std::shared_ptr<TFolderMonitorWorker> w = FWorker;
  if (!w) {
    // Waits even when inactive, so an owner calling this in a loop does not spin.
    if (wait_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
    return 0;
  }
  std::deque<TFolderMonitorWorker::Report> batch;
  {
    std::unique_lock<std::mutex> l(w->lock);
    w->queued.wait_for(l, std::chrono::milliseconds(wait_ms < 0 ? 0 : wait_ms),
                       [&] { return !w->reports.empty(); });
    // The reports are taken out in one go so that handlers run without the lock. The worker can go
    // on queueing, and a handler can call Deactivate, which takes the same lock.
    batch.swap(w->reports);
  }
  for (auto& r : batch) {
    if (FWorker != w) break;  // deactivated by a handler: the rest belongs to the old worker
    // Counts errors as well, and also reports for which no handler is set.
    ++ran;
    if (r.error) {
      if (OnMonitorError)
        OnMonitorError(this, r.message);
      else
        std::cerr << r.message << '\n';
      // Comes after the handler, so the message arrives before OnDeactivated fires. The check at
      // the top of the loop then drops the rest of the batch.
      if (r.folder_gone) Deactivate();
      continue;
    }
    if (OnFolderChange) OnFolderChange(this, r.item, 1);
  }
  return ran;
}

}  // namespace lorvik
