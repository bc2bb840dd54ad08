#include "core/exception_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;

std::vector<std::string> ReadLines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

template <typename E>
void RaiseAndReport(E e) {
  try {
    throw e;
  } catch (...) {
    NotifyHandledException();
  }
}

class ExceptionLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_box_ = SetExceptionBoxHook([this](const ExceptionInfo& e) { boxes_.push_back(e.class_name); });
  }
  void TearDown() override {
    SetExceptionBoxHook(previous_box_);
  }

  lorvik::testing::TestFolder folder_;
  const fs::path dir_{folder_.path()};
  std::vector<std::string> boxes_;
  ExceptionBoxHook previous_box_;
};

const char* const kEntryHead =
    "[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} Exception std::runtime_error occurred in .*RaiseAndReport.* "
    "at [0-9]+ in file .*exception_log_test.cpp";

TEST_F(ExceptionLogTest, NewestEntryStandsFirst) {
  TJvDebugHandler handler;
  handler.LogFileName = (dir_ / "x.log").string();
  handler.OnException = [](TJvDebugHandler&, const ExceptionInfo&) {};
  RaiseAndReport(std::runtime_error("first"));
  RaiseAndReport(std::runtime_error("second"));
  std::vector<std::string> lines = ReadLines(handler.LogFileName);
  ASSERT_GT(lines.size(), 6u);
  EXPECT_THAT(lines[0], MatchesRegex(kEntryHead));
  EXPECT_EQ(lines[1], "Message: second");
  EXPECT_EQ(lines[2], "Call stack: ");
  EXPECT_THAT(lines[3], MatchesRegex("\\[[0-9A-F]{16}\\] .*"));
  auto gap = std::find(lines.begin(), lines.end(), "");
  ASSERT_NE(gap, lines.end());
  ASSERT_LT(gap + 2, lines.end());
  EXPECT_EQ(*(gap + 1), "");
  EXPECT_THAT(*(gap + 2), MatchesRegex(kEntryHead));
  EXPECT_EQ(*(gap + 3), "Message: first");
}

TEST_F(ExceptionLogTest, SettingsShapeTheEntry) {
  TJvDebugHandler handler;
  handler.LogFileName = (dir_ / "x.log").string();
  handler.AppendLogFile = false;
  handler.SetStackTrackingEnable(false);
  std::vector<std::string> order;
  bool list_seen = false;
  handler.OnBevorWriteException = [&](TJvDebugHandler& h, std::vector<std::string>& lines) {
    list_seen = h.ExceptionStringList() == &lines;
    lines.push_back("before");
  };
  handler.OnOtherDestination = [&](TJvDebugHandler&) { order.push_back("other"); };
  handler.OnException = [&](TJvDebugHandler&, const ExceptionInfo& e) { order.push_back("exception " + e.class_name); };
  RaiseAndReport(std::runtime_error("first"));
  RaiseAndReport(42);
  EXPECT_TRUE(list_seen);
  EXPECT_EQ(handler.ExceptionStringList(), nullptr);
  // Replaced, not appended; no message for a non-standard exception; no stack.
  std::vector<std::string> lines = ReadLines(handler.LogFileName);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "before");
  EXPECT_THAT(lines[1], MatchesRegex(".* Exception int occurred in .*"));
  EXPECT_THAT(order, ElementsAre("other", "exception std::runtime_error", "other", "exception int"));
  EXPECT_TRUE(boxes_.empty());

  handler.OnOtherDestination = nullptr;
  handler.OnException = nullptr;
  handler.ExceptionLogging = false;
  RaiseAndReport(std::logic_error("off"));
  EXPECT_EQ(ReadLines(handler.LogFileName).size(), 2u);
  handler.ExceptionLogging = true;
  RaiseAndReport(std::logic_error("boxed"));
  EXPECT_THAT(boxes_, ElementsAre("std::logic_error"));
}

TEST_F(ExceptionLogTest, UnhandledOnlySkipsHandledExceptions) {
  TJvDebugHandler handler;
  handler.LogFileName = (dir_ / "x.log").string();
  handler.SetUnhandledExceptionsOnly(true);
  handler.OnException = [](TJvDebugHandler&, const ExceptionInfo&) {};
  RaiseAndReport(std::runtime_error("handled"));
  EXPECT_FALSE(fs::exists(handler.LogFileName));
  try {
    throw std::runtime_error("reached the top");
  } catch (...) {
    NotifyUnhandledException();
  }
  std::vector<std::string> lines = ReadLines(handler.LogFileName);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "Message: reached the top");
}

TEST_F(ExceptionLogTest, ContainerWritesTheVersionLineAboveEveryEntry) {
  const std::string path = (dir_ / "sub" / "VANDREL.LOG").string();
  {
    TDebugHandlerContainer container(path, false, false, "1.2.3.4", false);
    ASSERT_NE(container.DebugHandler(), nullptr);
    EXPECT_FALSE(fs::exists(path));  // the start-up check leaves no file behind
    RaiseAndReport(std::runtime_error("first"));
    RaiseAndReport(std::runtime_error("second"));
  }
  std::vector<std::string> lines = ReadLines(path);
  ASSERT_GT(lines.size(), 3u);
  EXPECT_THAT(lines[0], MatchesRegex("[0-9/]+ [0-9:]+ Software version: 1\\.2\\.3\\.4"));
  EXPECT_THAT(lines[1], MatchesRegex(kEntryHead));
  EXPECT_EQ(lines[2], "Message: second");
  EXPECT_EQ(boxes_.size(), 2u);

  // A service, or a hidden one, shows nothing.
  TDebugHandlerContainer service(path, false, false, "1", true);
  TDebugHandlerContainer hidden(path, false, true, "1", false);
  RaiseAndReport(std::runtime_error("third"));
  EXPECT_EQ(boxes_.size(), 2u);
}

// The log's folder is made as the run starts; a name in its way leaves the run without a log and
// says why on stderr, beside a control whose folder can be made.
TEST_F(ExceptionLogTest, ContainerWithoutItsFolderSaysWhy) {
  std::ofstream(dir_ / "taken") << "keep\n";
  const fs::path blocked = dir_ / "taken" / "VANDREL.LOG";
  ::testing::internal::CaptureStderr();
  TDebugHandlerContainer container(blocked.string(), false, true, "1", false);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(container.DebugHandler(), nullptr);
  EXPECT_EQ(err, "exception log: opening the exception log failed: \"" + (dir_ / "taken").string() +
                     "\" is not a folder\n");
  EXPECT_EQ(ReadLines(dir_ / "taken"), std::vector<std::string>{"keep"});

  TDebugHandlerContainer control((dir_ / "made" / "VANDREL.LOG").string(), false, true, "1", false);
  EXPECT_NE(control.DebugHandler(), nullptr);
  EXPECT_TRUE(fs::is_directory(dir_ / "made"));
}

TEST_F(ExceptionLogTest, SymbolicLinksAreNeverFollowed) {
  const fs::path target = dir_ / "target.txt";
  std::ofstream(target) << "keep\n";
  const fs::path link = dir_ / "VANDREL.LOG";
  fs::create_symlink(target, link);
  TDebugHandlerContainer container(link.string(), false, true, "1", false);
  EXPECT_EQ(container.DebugHandler(), nullptr);

  TJvDebugHandler handler;
  handler.LogFileName = link.string();
  handler.OnException = [](TJvDebugHandler&, const ExceptionInfo&) {};
  RaiseAndReport(std::runtime_error("x"));  // the write fails quietly
  EXPECT_EQ(ReadLines(target), std::vector<std::string>{"keep"});
}

// The exception log is written only into a regular file of this user that nobody else may write:
// a FIFO does not hang the run, another user's file and one open to others keep what they hold,
// and the refusal is reported on stderr.
TEST_F(ExceptionLogTest, LogsOnlyIntoAFileOfItsOwn) {
  const fs::path fifo = dir_ / "fifo.log", open_file = dir_ / "open.log", foreign = dir_ / "foreign.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(open_file) << "keep\n";
  fs::permissions(open_file, fs::perms::all);
  std::ofstream(foreign) << "keep\n";
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  }
  struct Case {
    fs::path path;
    const char* reason;
  };
  std::vector<Case> cases = {{fifo, "is not a regular file"}, {open_file, "is writable by other users"}};
  if (root) cases.push_back({foreign, "belongs to another user"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    ::testing::internal::CaptureStderr();
    TDebugHandlerContainer container(c.path.string(), false, true, "1", false);
    EXPECT_EQ(container.DebugHandler(), nullptr);
    TJvDebugHandler handler;
    handler.LogFileName = c.path.string();
    handler.OnException = [](TJvDebugHandler&, const ExceptionInfo&) {};
    RaiseAndReport(std::runtime_error("x"));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.path.string() + ": " + c.reason), std::string::npos) << err;
    EXPECT_NE(err.find("exception log: writing an entry failed"), std::string::npos) << err;
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(ReadLines(open_file), std::vector<std::string>{"keep"});
  EXPECT_EQ(ReadLines(foreign), std::vector<std::string>{"keep"});
}

int CodeOfAFailure(bool raise) {
  try {
    if (raise) throw std::out_of_range("no such row");
    return 0;
  } catch (const std::exception&) {
    return CodeForException(-6);
  }
}

// The boundary helper gives the code and leaves the exception's class, text and place in the log;
// a handler of unhandled exceptions only is not even asked to describe it.
TEST_F(ExceptionLogTest, CodeForExceptionReportsAndGivesTheCode) {
  TJvDebugHandler handler;
  handler.LogFileName = (dir_ / "x.log").string();
  std::vector<ExceptionInfo> seen;
  handler.OnException = [&](TJvDebugHandler&, const ExceptionInfo& e) { seen.push_back(e); };
  EXPECT_EQ(CodeOfAFailure(false), 0);
  EXPECT_EQ(CodeOfAFailure(true), -6);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].class_name, "std::out_of_range");
  EXPECT_EQ(seen[0].message, "no such row");
  EXPECT_NE(seen[0].function.find("CodeOfAFailure"), std::string::npos) << seen[0].function;
  const std::vector<std::string> lines = ReadLines(handler.LogFileName);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "Message: no such row");

  handler.SetUnhandledExceptionsOnly(true);
  EXPECT_EQ(CodeOfAFailure(true), -6);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ExceptionLogTest, NoHandlerNoCost) {
  RaiseAndReport(std::runtime_error("nobody listens"));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ExceptionLogTest, TerminateWritesTheEntry) {
  const std::string path = (dir_ / "VANDREL.LOG").string();
  EXPECT_DEATH(
      {
        TDebugHandlerContainer container(path, true, true, "9.9", false);
        std::thread t([] { throw std::runtime_error("uncaught"); });
        t.join();
      },
      "");
  std::vector<std::string> lines = ReadLines(path);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_THAT(lines[0], MatchesRegex(".* Software version: 9\\.9"));
  EXPECT_THAT(lines[1], MatchesRegex(".* Exception std::runtime_error occurred at address [0-9A-F]{16}"));
  EXPECT_EQ(lines[2], "Message: uncaught");
}

}  // namespace
}  // namespace lorvik
