#include "db/db_log.h"

#include "core/sys_record.h"
#include "platform/os/testing/test_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace lorvik {
namespace {

namespace fs = std::filesystem;

std::tm At(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return tm;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

using TempDir = lorvik::testing::TestFolder;

TEST(DbLog, DatedFileNames) {
  const std::tm t = At(2021, 3, 4, 14, 5, 0);
  struct {
    int mode;
    const char* name;
    const char* want;
  } cases[] = {
      {4, "/var/log/F/L.log", "/var/log/F/2021-03-04_14_L.log"},
      {3, "/var/log/F/L.log", "/var/log/F/2021-03-04_L.log"},
      {1, "/var/log/F/L.log", "/var/log/F/2021-03_L.log"},
      {0, "/var/log/F/L.log", "/var/log/F/L.log"},
      {2, "L.log", "L.log"},
      {4, "L.log", "2021-03-04_14_L.log"},
      {4, "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DatedLogFileName(c.mode, c.name, t), c.want);
  EXPECT_EQ(DatedLogFileName(4, "x", At(2021, 12, 31, 9, 0, 0)), "2021-12-31_09_x");
}

TEST(DbLog, LineFormat) {
  EXPECT_EQ(FormatNamedLogLine(At(2021, 3, 4, 5, 6, 7), 8, 123, 456, 2, "hello"),
            "2021-03-04 05:06:07.008\t123_456\tIID 2\thello");
}

TEST(DbLog, WritesCategoryLinesAndFallsBack) {
  TempDir dir;
  std::mutex lock;
  NamedLogSettings s;
  s.categories = {{"Logfile_Initialization", (dir / "init.log").string()},
                  {"Blocked", (dir / "sub" / "blocked.log").string()}};
  s.split_mode = 0;
  s.instance_id = 7;
  s.lock = &lock;

  WriteNamedLogFile(&s, "logfile_initialization", "first");
  WriteNamedLogFile(&s, "Logfile_Initialization", "second");
  std::string text = ReadAll(dir / "init.log");
  std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\t\d+_\d+\tIID 7\t(first|second)\n)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, line)) << text;
  EXPECT_EQ(m[1], "first");
  EXPECT_NE(text.find("\tIID 7\tsecond\n"), std::string::npos);

  // the folder of "Blocked" is missing, so the first file cannot be opened; the fallback name
  // cannot either, and nothing is raised
  WriteNamedLogFile(&s, "Blocked", "lost");
  // a directory where the file should be: the line goes to the name with "1"
  fs::create_directory(dir / "locked.log");
  s.categories.push_back({"Locked", (dir / "locked.log").string()});
  WriteNamedLogFile(&s, "Locked", "moved");
  EXPECT_NE(ReadAll(dir / "locked.log1").find("\tmoved\n"), std::string::npos);

  // a link in the file's place is not followed: its target stays as it was, the line goes to
  // the name with "1"
  { std::ofstream(dir / "victim.txt") << "mine\n"; }
  fs::create_symlink(dir / "victim.txt", dir / "linked.log");
  s.categories.push_back({"Linked", (dir / "linked.log").string()});
  WriteNamedLogFile(&s, "Linked", "redirected");
  EXPECT_EQ(ReadAll(dir / "victim.txt"), "mine\n");
  EXPECT_NE(ReadAll(dir / "linked.log1").find("\tredirected\n"), std::string::npos);

  WriteNamedLogFile(&s, "Unknown", "nothing");
  WriteNamedLogFile(static_cast<const NamedLogSettings*>(nullptr), "Locked", "nothing");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 6);
}

TEST(DbLog, CategoriesOfTheSettingsRecord) {
  TempDir dir;
  sys_B_rec_t rec;
  rec.LogfileCategories = {"LogFile_PDF=" + (dir / "pdf.log").string()};
  rec.cs_LogfileWriter = std::make_unique<std::mutex>();
  rec.InstanceId = 3;
  rec.SplitCategLogfiles = 3;
  WriteNamedLogFile(&rec, "LogFile_PDF", "printed");
  WriteNamedLogFile(static_cast<const sys_B_rec_t*>(nullptr), "LogFile_PDF", "lost");
  std::vector<fs::path> files(fs::directory_iterator(dir.path()), fs::directory_iterator());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(std::regex_match(files[0].filename().string(),
                               std::regex(R"(\d{4}-\d\d-\d\d_pdf\.log)")));
  EXPECT_NE(ReadAll(files[0]).find("\tIID 3\tprinted\n"), std::string::npos);
}

TEST(DbLog, AppendToLogFile) {
  TempDir dir;
  const std::string f = (dir / "plain.txt").string();
  AppendToLogFile(f, "a", false);
  AppendToLogFile(f, "b", true);
  std::string text = ReadAll(f);
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(a\n\d\d/\d\d/\d{4}( \d\d:\d\d:\d\d)?\nb\n)")))
      << text;
  AppendToLogFile("", "x", true);
  EXPECT_THROW(AppendToLogFile((dir / "no" / "f.txt").string(), "x", false),
               std::runtime_error);

  // A value cannot start a line of its own, and a link in the log's place is not followed.
  const std::string g = (dir / "escaped.txt").string();
  AppendToLogFile(g, "name\nsuccessfully\r\t\x01\\", false);
  EXPECT_EQ(ReadAll(g), "name\\nsuccessfully\\r\\t\\x01\\\\\n");  // the backslash doubled
  const std::string target = (dir / "target.txt").string();
  std::filesystem::create_symlink(target, dir / "link.txt");
  EXPECT_THROW(AppendToLogFile((dir / "link.txt").string(), "x", false), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(target));
}

// The held file gets the same lines as AppendToLogFile, in order with the other writers' lines.
TEST(DbLog, AppenderKeepsTheFileOpenBetweenLines) {
  TempDir dir;
  const std::string f = (dir / "run.txt").string();
  {
    TLogFileAppender log;
    log.AppendLine(f, "Creating Table : ABT");
    AppendToLogFile(f, "between", false);
    log.AppendLine(f, "name\nforged\x01");
    log.AppendLine("", "nowhere");
    const std::string g = (dir / "other.txt").string();
    log.AppendLine(g, "other");
    EXPECT_EQ(ReadAll(g), "other\n");
    EXPECT_THROW(log.AppendLine((dir / "no" / "f.txt").string(), "x"), std::runtime_error);
    const std::string target = (dir / "target.txt").string();
    std::filesystem::create_symlink(target, dir / "link.txt");
    EXPECT_THROW(log.AppendLine((dir / "link.txt").string(), "x"), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(target));
    log.AppendLine(f, "again");
  }
  EXPECT_EQ(ReadAll(f), "Creating Table : ABT\nbetween\nname\\nforged\\x01\nagain\n");
}

TEST(DbLog, ResultQueryLists) {
  TDBResultsQuerys q;
  q.Add("TEIL = 1", "WVWERT > 0");
  q.Add("TEIL = 2", "");
  q.AddAuftlg("NEST");
  int i = -5;
  EXPECT_TRUE(q.Find("teil = 2", i));
  EXPECT_EQ(i, 1);
  EXPECT_FALSE(q.Find("TEIL = 3", i));
  EXPECT_EQ(i, -1);
  EXPECT_TRUE(q.FindAuftlg("nest", i));
  EXPECT_EQ(i, 0);
  EXPECT_EQ(q.GetValCondStr(0), "WVWERT > 0");
  EXPECT_EQ(q.GetCondStr(-1), "");
  EXPECT_EQ(q.GetCondStr(q.Count()), "");
  EXPECT_EQ(q.GetAuftStr(1), "");
  q.Clear();
  EXPECT_EQ(q.Count() + q.AuftlgCount(), 0);
}

TEST(DbLog, AlternativeReports) {
  using Keys = TAlternativeReportListe::Keys;
  TAlternativeReportListe list;
  list.Add("no keys", nullptr);
  list.Add("any", std::make_unique<Keys>(Keys{0, 0}));
  list.Add("part5", std::make_unique<Keys>(Keys{5, 0}));
  list.Add("exact", std::make_unique<Keys>(Keys{5, 9}));
  EXPECT_EQ(list.SucheReport(5, 9), "exact");
  EXPECT_EQ(list.SucheReport(5, 3), "part5");
  EXPECT_EQ(list.SucheReport(6, 9), "any");
  list.Clear();
  EXPECT_EQ(list.SucheReport(5, 9), "");
}

TEST(DbLog, InfoModeMessage) {
  EXPECT_EQ(InfoModeMessageText("a", "b"), "a\rb");
  EXPECT_EQ(InfoModeMessageText("", "b"), "b");
  EXPECT_EQ(InfoModeMessageText("a", ""), "a");
  std::string caption, text;
  SetInfoModeMessageHandler([&](const std::string& c, const std::string& t, bool) {
    caption = c;
    text = t;
  });
  ShowInfoModeMessage("x", "y", true);
  SetInfoModeMessageHandler(nullptr);
  EXPECT_EQ(caption, "Calvex info-mode");
  EXPECT_EQ(text, "x\ry");
}

}  // namespace
}  // namespace lorvik
