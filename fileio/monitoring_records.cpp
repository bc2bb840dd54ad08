// The copy list and the production-folder monitor of the monitoring record.
#include "fileio/monitoring_records.h"

#include <algorithm>
#include <filesystem>

namespace lorvik {

// The stable sort keeps entries of equal mode in the order they were added. With move (1) for
// upload and copy (2) for monitoring, the monitoring entry moves to the front; with the same mode
// for both, upload stays first.
void TMonCopyList::SortByModeDescending() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const FileAndFunction_rec_t& a, const FileAndFunction_rec_t& b) {
                     return a.FileMode > b.FileMode;
                   });
}

int moni_rec_t::CreateMonCopyList() {
  const CopyAndMoveSetting_rec_t& s = mon_global_rec.CopyAndMoveSettingRec;
  MonCopyList = std::make_unique<TMonCopyList>();
  MonCopyList->Add({s.DestinationFolderUpload, s.DestinationFolderUploadFileMode});
  MonCopyList->Add({s.DestinationFolderMonitoring, s.DestinationFolderMonitoringFileMode});
  MonCopyList->SortByModeDescending();
  std::error_code ec;
  // The error code overload makes an unreadable path count as missing instead of throwing.
  if (s.SourceFolderProduction.empty() ||
      !std::filesystem::is_directory(s.SourceFolderProduction, ec))
    return 0;
  FolderMonitor.reset();
  auto monitor = std::make_unique<TFolderMonitor>();
  monitor->SetMonitoredChanges(ChangeBit(ctFileName) | ChangeBit(ctCreationTime));
  monitor->SetFolder(s.SourceFolderProduction);
  monitor->SetMonitorSubFolders(s.IncludeSubfolder);
  monitor->Activate();
  monitor->OnFolderChange = nullptr;
  // Handed over only after Activate has returned, so if activation throws, the new monitor is
  // destroyed and FolderMonitor stays empty.
  FolderMonitor = std::move(monitor);
  return 1;
}

}  // namespace lorvik
