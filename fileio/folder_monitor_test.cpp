/*
 * Exercises the folder monitor against real files in a temporary folder, then the monitoring
 * record that starts such a monitor on the production folder. The fixture's change handler turns
 * reports into text such as "New a.dfx" and gathers them in one list. Tests configure the monitor,
 * activate it, change files and pump ProcessNotifications through Collect before comparing the
 * list, so settings have to come before Activate and file changes after it. Reports are compared
 * in exact order, which makes a missing, surplus or misplaced one fail the test.
 */
#include "fileio/folder_monitor.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fileio/monitoring_records.h"
#include "platform/os/testing/test_folder.h"
#include "platform/os/text_case.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

// Member order matters: dir is initialised from folder, so folder must come first. The monitor is
// declared last and is therefore destroyed first, while the list its handler writes to still
// exists.
struct MonitorTest : ::testing::Test {
  lorvik::testing::TestFolder folder{"lorvik_mon"};
  const fs::path dir{folder.path()};
  std::vector<std::string> seen;
  TFolderMonitor m;

  void SetUp() override {
    m.OnFolderChange = [this](TFolderMonitor* sender, const TFolderItemInfo& item, int32_t start) {
      EXPECT_EQ(sender, &m);
      EXPECT_EQ(start, 1);
      seen.push_back(std::string(FolderActionNames[item.Action]) + " " + item.Name);
    };
  }
  void TearDown() override {
    m.Deactivate();
  }
  // Runs reports until `n` have been seen or two seconds passed, then a little longer for extras.
  void Collect(size_t n) {
    // The count is cumulative because seen is not cleared between calls: a second step expecting
    // two more reports passes 4, not 2. The deadline keeps a lost report from hanging the test;
    // the comparison afterwards then fails instead.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (seen.size() < n && std::chrono::steady_clock::now() < end) m.ProcessNotifications(20);
    // Without this extra round, a surplus report arriving just after the nth would go unnoticed.
    m.ProcessNotifications(150);
  }
  // The temporary stream is closed at the end of the statement, so the file is created, written
  // and closed before the caller's next step.
  void Touch(const fs::path& p, const std::string& text = "x") { std::ofstream(p) << text; }
};

// Eight file operations touch the folder but only six reports are due: a.txt and the new name
// c.tmp are not transfer names. B.VRK is reported, so the extension is matched regardless of case.
// A rename between two transfer names gives two reports, the old name and then the new one.
TEST_F(MonitorTest, ReportsTransferFilesOnly) {
  m.SetFolder(dir.string());
  m.SetMonitoredChanges(ChangeBit(ctFileName));
  m.Activate();
  Touch(dir / "a.dfx");
  Touch(dir / "a.txt");
  Touch(dir / "B.VRK");
  fs::rename(dir / "B.VRK", dir / "c.vrk");
  fs::remove(dir / "a.dfx");
  fs::rename(dir / "c.vrk", dir / "c.tmp");  // leaving the transfer names: only the old one
  Collect(6);
  EXPECT_EQ(seen, (std::vector<std::string>{"New a.dfx", "New B.VRK", "Old Name B.VRK",
                                            "New name c.vrk", "Removed a.dfx", "Old Name c.vrk"}));
}

// Covers a subfolder tree that exists before activation and a folder added while monitoring runs.
// With ctLastWriteTime added, one Touch yields "New" and then "Modified", and names are given
// relative to the monitored folder. Creating the folder "new" must not produce a report of its
// own.
TEST_F(MonitorTest, ModifiedAndSubFolders) {
  fs::create_directories(dir / "old" / "deep");
  m.SetFolder(dir.string());
  m.SetMonitoredChanges(ChangeBit(ctFileName) | ChangeBit(ctLastWriteTime));
  m.SetMonitorSubFolders(true);
  m.Activate();
  Touch(dir / "old" / "deep" / "x.dfd");
  Collect(2);
  EXPECT_TRUE(m.IsWatching("old/deep"));
  EXPECT_FALSE(m.IsWatching("new"));
  fs::create_directories(dir / "new");
  // The worker watches the new folder once it has seen it appear; use it only then.
  ASSERT_TRUE(m.IsWatching("new", 10000));
  Touch(dir / "new" / "y.dfd");
  Collect(4);
  EXPECT_EQ(seen, (std::vector<std::string>{"New old/deep/x.dfd", "Modified old/deep/x.dfd",
                                            "New new/y.dfd", "Modified new/y.dfd"}));
}

// The file in the subfolder is written first, so if it were reported it would show up beside or in
// place of top.dfd.
TEST_F(MonitorTest, WithoutSubFoldersOnlyTheFolderItself) {
  fs::create_directories(dir / "sub");
  m.SetFolder(dir.string());
  m.SetMonitoredChanges(ChangeBit(ctFileName));
  m.Activate();
  Touch(dir / "sub" / "x.dfd");
  Touch(dir / "top.dfd");
  Collect(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"New top.dfd"}));
}

// Walks one monitor through its whole life: refused activation, activation, changes refused while
// active, deactivation and a second activation. The steps build on each other, so moving one
// changes what the later ones check.
TEST_F(MonitorTest, SettingsRulesAndMessages) {
  try {
    m.SetFolder((dir / "missing").string());
    // Both settings are unusable at this point, no events and a missing folder, so the message
    // shows that the events are checked first.
    m.Activate();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Please specify event(s) to be monitored");
  }
  m.SetMonitoredChanges(ChangeBit(ctFileName));
  // The missing folder is still set from the first attempt; with events now given, activation gets
  // as far as the folder check.
  try {
    m.Activate();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Please supply valid/existing folder");
  }
  EXPECT_FALSE(m.IsActive());
  int activated = 0, deactivated = 0;
  m.OnActivated = [&](TFolderMonitor*) { ++activated; };
  m.OnDeactivated = [&](TFolderMonitor*) { ++deactivated; };
  m.SetFolder(dir.string());
  m.SetIsActive(true);
  // Activating an active monitor does nothing, which the count of 1 below confirms.
  m.Activate();
  EXPECT_TRUE(m.IsActive());
  EXPECT_EQ(activated, 1);
  const std::string upper = os::AsciiUpper(dir.string());
  m.SetFolder(dir.string());  // the same name: nothing happens
  EXPECT_EQ(m.Folder(), dir.string());
  // A name in other letters is another folder here, refused while monitoring.
  EXPECT_THROW(m.SetFolder(upper), std::runtime_error);
  EXPECT_EQ(m.Folder(), dir.string());
  EXPECT_THROW(m.SetFolder("/tmp"), std::runtime_error);
  try {
    m.SetFolder("/tmp");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "Currently still actively monitoring a folder. Please deactivate before "
                 "changing monitored folder.");
  }
  try {
    m.SetMonitoredChanges(ChangeBit(ctSize));
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "The monitor must be deactivated before changing the monitored event(s)");
  }
  try {
    m.SetMonitorSubFolders(true);
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Please deactivate the monitor first");
  }
  // This would throw if the ctSize refused above had been stored, since ctFileName would then be a
  // change.
  m.SetMonitoredChanges(ChangeBit(ctFileName));  // unchanged value: allowed
  m.SetIsActive(false);
  // The second deactivation has no effect, so OnDeactivated has run once.
  m.Deactivate();
  EXPECT_EQ(deactivated, 1);
  // Re-activation works while the old worker may still be ending.
  m.Activate();
  Touch(dir / "again.vrk");
  Collect(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"New again.vrk"}));
}

// The watched folder is a subfolder, so it can be removed while the test folder stays. The monitor
// has to deactivate itself and report one error; the loop waits on IsActive because no file report
// is expected.
TEST_F(MonitorTest, ReportsAFolderThatIsGone) {
  fs::path watched = dir / "w";
  fs::create_directories(watched);
  std::vector<std::string> errors;
  m.OnMonitorError = [&](TFolderMonitor*, const std::string& msg) { errors.push_back(msg); };
  m.SetFolder(watched.string());
  m.SetMonitoredChanges(ChangeBit(ctFileName));
  m.Activate();
  fs::remove_all(watched);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (m.IsActive() && std::chrono::steady_clock::now() < end) m.ProcessNotifications(20);
  EXPECT_FALSE(m.IsActive());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "The monitored folder is gone: " + watched.string());
}

TEST(MonitoringRecord, CopyListOrderAndProductionMonitor) {
  const lorvik::testing::TestFolder folder("lorvik_moni");
  const fs::path dir = folder.path();
  moni_rec_t rec;
  // A reference into the record, so the settings changed further down are what the second
  // CreateMonCopyList call reads.
  auto& s = rec.mon_global_rec.CopyAndMoveSettingRec;
  s.DestinationFolderUpload = "/up";
  s.DestinationFolderUploadFileMode = fmMove;
  s.DestinationFolderMonitoring = "/mon";
  s.DestinationFolderMonitoringFileMode = fmCopy;
  s.SourceFolderProduction = (dir / "missing").string();
  // The result 0 only means that no monitor was started; the copy list is built all the same, with
  // the copy to "/mon" sorted ahead of the move to "/up".
  EXPECT_EQ(rec.CreateMonCopyList(), 0);
  ASSERT_EQ(rec.MonCopyList->Count(), 2);
  EXPECT_EQ(rec.MonCopyList->Items(0).Filename, "/mon");
  EXPECT_EQ(rec.MonCopyList->Items(1).Filename, "/up");
  EXPECT_EQ(rec.FolderMonitor, nullptr);
  s.SourceFolderProduction = dir.string();
  s.IncludeSubfolder = true;
  EXPECT_NE(rec.CreateMonCopyList(), 0);
  ASSERT_NE(rec.FolderMonitor, nullptr);
  EXPECT_TRUE(rec.FolderMonitor->IsActive());
  EXPECT_TRUE(rec.FolderMonitor->MonitorSubFolders());
  EXPECT_EQ(rec.FolderMonitor->MonitoredChanges(), ChangeBit(ctFileName) | ChangeBit(ctCreationTime));
  rec.FolderMonitor.reset();
}

}  // namespace
}  // namespace lorvik
