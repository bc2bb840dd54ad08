// The monitoring record the system record points to: copy-and-move settings, the list of copy and
// move destinations and the folder monitor on the production folder; and the record of the
// system's current tree nodes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fileio/folder_monitor.h"
#include "platform/os/locks.h"

namespace lorvik {

class TTMGNode;  // a node of the part tree (datamodel); held here by address only

enum TFileMode : uint8_t { fmNone, fmMove, fmCopy, fmDelete };

struct FileAndFunction_rec_t {
  std::string Filename;  // a destination folder
  TFileMode FileMode = fmNone;
};

// Owns its entries.
class TMonCopyList {
 public:
  void Add(const FileAndFunction_rec_t& entry) { items_.push_back(entry); }
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  const FileAndFunction_rec_t& Items(int i) const { return items_.at(static_cast<size_t>(i)); }
  // Highest mode first (delete, copy, move, none), so that a copy comes before a move.
  void SortByModeDescending();

 private:
  std::vector<FileAndFunction_rec_t> items_;
};

struct CopyAndMoveSetting_rec_t {
  std::string SourceFolderProduction;
  bool IncludeSubfolder = false;
  std::string DestinationFolderUpload;
  TFileMode DestinationFolderUploadFileMode = fmNone;
  std::string DestinationFolderMonitoring;
  TFileMode DestinationFolderMonitoringFileMode = fmNone;
  std::string CompatStr;
};

struct mon_global_rec_t {
  CopyAndMoveSetting_rec_t CopyAndMoveSettingRec;
};

// Used from one thread at a time; CS_GlobalAccess serialises users that share it.
struct moni_rec_t {
  mon_global_rec_t mon_global_rec;
  std::unique_ptr<TMonCopyList> MonCopyList;
  std::unique_ptr<TFolderMonitor> FolderMonitor;
  os::CriticalSection CS_GlobalAccess;

  // Rebuilds the copy list from the copy-and-move settings (sorted by mode, highest first) and,
  // when the production folder exists, replaces the folder monitor by one on it (file names and
  // creation, subfolders as set), active, with no change handler yet. Non-zero when a monitor was
  // started. Throws what activating the monitor throws.
  int CreateMonCopyList();
};

// The system's current nodes in the part tree (not owned).
struct tm_num_rec_t {
  TTMGNode* TMGNode_x_drag = nullptr;
  TTMGNode* TMGNode_y_drag = nullptr;
  int32_t wert_st_nr_drag = 0;
  bool is_StPr_drag = false;
  int32_t wert_st_nr_aktuell = 0;
  TTMGNode* FTMGNode_x = nullptr;
  TTMGNode* TMGNode_y = nullptr;
  int32_t zg3 = 0;

  void SetTMGNode_x(TTMGNode* node) { FTMGNode_x = node; }
};

}  // namespace lorvik
