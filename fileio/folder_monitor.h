// Watches one folder (optionally with its subfolders) on a worker thread and reports every change
// to a transfer file (.VRK, .DFD, .DFX) to its owner.
//
// Threads: the worker only waits for changes and queues reports; the owner's thread runs them
// (and fires every event) in ProcessNotifications. Settings change only while inactive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lorvik {

enum TChangeType : uint8_t {
  ctFileName, ctDirName, ctAttr, ctSize, ctLastWriteTime, ctLastAccessTime, ctCreationTime,
  ctSecurityAttr
};
using TChangeTypes = uint16_t;  // bit (1 << TChangeType)
constexpr TChangeTypes ChangeBit(TChangeType t) { return static_cast<TChangeTypes>(1u << t); }

enum TFolderAction : uint8_t { faNew, faRemoved, faModified, faRenamedOld, faRenamedNew };
// "New", "Removed", "Modified", "Old Name", "New name".
extern const char* const FolderActionNames[5];

struct TFolderItemInfo {
  std::string Name;  // relative to the watched folder, "/" between subfolders
  TFolderAction Action = faNew;
};

// True for the extensions .VRK and .DFD, and .DFX, in any case.
bool IsTransferFileExt(const std::string& name);
bool IsDFXFileExt(const std::string& name);

class TFolderMonitor;
struct TFolderMonitorWorker;
using TFolderChangeEvent = std::function<void(TFolderMonitor* Sender,
                                              const TFolderItemInfo& AFolderItem,
                                              int32_t AStartParameter)>;
using TFolderNotifyEvent = std::function<void(TFolderMonitor* Sender)>;
using TFolderErrorEvent = std::function<void(TFolderMonitor* Sender, const std::string& Msg)>;

class TFolderMonitor {
 public:
  TFolderMonitor();
  ~TFolderMonitor();
  TFolderMonitor(const TFolderMonitor&) = delete;
  TFolderMonitor& operator=(const TFolderMonitor&) = delete;

  // Nothing when active. Throws std::runtime_error "Please specify event(s) to be monitored"
  // without changes, "Please supply valid/existing folder" for a missing folder; else starts a
  // worker and fires OnActivated.
  void Activate();
  // Nothing when inactive; else lets the worker go (its pending reports are dropped) and fires
  // OnDeactivated.
  void Deactivate();
  bool IsActive() const { return FWorker != nullptr; }
  void SetIsActive(bool v) { v ? Activate() : Deactivate(); }

  const std::string& Folder() const { return FFolder; }
  // A name differing only in letter case is not taken. On an active monitor a different name
  // throws "Currently still actively monitoring a folder. Please deactivate before changing
  // monitored folder."
  void SetFolder(const std::string& v);
  TChangeTypes MonitoredChanges() const { return FMonitoredChanges; }
  void SetMonitoredChanges(TChangeTypes v);
  bool MonitorSubFolders() const { return FMonitorSubFolders; }
  void SetMonitorSubFolders(bool v);

  // Whether the worker watches the folder `sub` (relative to Folder(), "/" between subfolders, ""
  // for the folder itself), waiting up to `wait_ms` for it. A subfolder made while active is
  // watched once the worker has seen it appear: changes in it before that go unreported.
  bool IsWatching(const std::string& sub, int wait_ms = 0);

  // Owner's thread: waits up to `wait_ms` for the first report, runs every queued one (events
  // fire here) and returns how many ran.
  int ProcessNotifications(int wait_ms);

  TFolderChangeEvent OnFolderChange;
  TFolderNotifyEvent OnActivated, OnDeactivated;
  // The folder disappeared (the monitor then deactivates itself) or changes were lost because the
  // system's queue overflowed. Without a handler the message goes to standard error.
  TFolderErrorEvent OnMonitorError;


 private:
  std::string FFolder;
  std::shared_ptr<TFolderMonitorWorker> FWorker;
  // Every worker started, with its thread; a let-go worker ends after its current wait.
  std::vector<std::pair<std::shared_ptr<TFolderMonitorWorker>, std::thread>> retired_;
  TChangeTypes FMonitoredChanges = 0;
  bool FMonitorSubFolders = false;
};

}  // namespace lorvik
