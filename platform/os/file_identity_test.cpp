#include "platform/os/file_identity.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/os/testing/test_folder.h"

namespace lorvik::os {
namespace {

namespace fs = std::filesystem;

// Every way of naming the database again is the database; a link at the output's name, another
// file, or a missing name beside it is not.
TEST(FileIdentity, OutputOntoInputByInodeOrResolvedPath) {
  const lorvik::testing::TestFolder folder;
  const fs::path d = folder.path();
  fs::create_directories(d / "sub");
  std::ofstream(d / "t.mdb") << "db";
  std::ofstream(d / "other.mdb") << "other";
  fs::create_hard_link(d / "t.mdb", d / "hard.mdb");
  fs::create_symlink(d / "t.mdb", d / "link.mdb");
  fs::create_directory_symlink(d, d / "linked");
  const std::string db = (d / "t.mdb").string();
  struct Case {
    std::string output, input;
    bool same;
  };
  const Case cases[] = {
      {db, db, true},
      {(d / "hard.mdb").string(), db, true},
      {(d / "sub" / ".." / "." / "t.mdb").string(), db, true},
      {(d / "linked" / "t.mdb").string(), db, true},
      {"t.mdb", db, false},  // relative to the test's working folder, not the database's
      {(d / "t.mdb-wal").string(), db + "-wal", true},                  // neither exists
      {(d / "sub" / ".." / "t.mdb-journal").string(), db + "-journal", true},
      {(d / "t.mdb-shm").string(), db + "-wal", false},
      {(d / "other.mdb").string(), db, false},
      {(d / "link.mdb").string(), db, false},  // replaced, never followed: the database stays
      {(d / "link.mdb").string(), (d / "link.mdb").string(), true},  // the input's own name
      {db, (d / "link.mdb").string(), true},  // the input read through a link
      {(d / "new.sql").string(), db, false},
      {"", db, false},
  };
  for (const Case& c : cases) EXPECT_EQ(WritesOnto(c.output, c.input), c.same) << c.output << " onto " << c.input;
}

// A run removes the file it made only while the name still is that file: not one renamed onto the
// name since, nor a link to it there, nor anything once the name is gone.
TEST(FileIdentity, NameIsTheOpenFileOnlyByDeviceAndInode) {
  const lorvik::testing::TestFolder folder;
  const fs::path d = folder.path();
  const fs::path made = d / "made.mdb", spare = d / "spare.mdb";
  std::ofstream(made) << "db";
  const int fd = ::open(made.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  fs::create_hard_link(made, d / "hard.mdb");
  fs::create_symlink(made, d / "link.mdb");
  struct Case {
    std::string name;
    bool same;
  };
  const Case cases[] = {
      {made.string(), true},
      {(d / "hard.mdb").string(), true},   // one inode under two names
      {(d / "link.mdb").string(), false},  // the link itself is no file of ours
      {(d / "missing.mdb").string(), false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesOpenFile(c.name, fd), c.same) << c.name;
  std::ofstream(spare) << "db";  // same bytes, another file
  fs::rename(spare, made);
  EXPECT_FALSE(NamesOpenFile(made.string(), fd)) << "a file renamed onto the name";
  EXPECT_FALSE(NamesOpenFile((d / "hard.mdb").string(), -1)) << "no open file";
  ::close(fd);
}

TEST(FileIdentity, ProblemNamesBothFiles) {
  const lorvik::testing::TestFolder folder;
  const fs::path d = folder.path();
  std::ofstream(d / "t.mdb") << "db";
  const std::string db = (d / "t.mdb").string(), log = (d / "VANDREL.TXT").string();
  const std::string spelled = (d / "." / "t.mdb").string(), script = (d / "u.sql").string();
  const std::vector<RunFile> inputs = {{"database", db}, {"database's WAL file", db + "-wal"}};
  EXPECT_EQ(OutputOntoInputProblem({{"script file", spelled}, {"log", log}}, inputs),
            "the script file \"" + spelled + "\" is the database \"" + db + "\"");
  EXPECT_EQ(OutputOntoInputProblem({{"script file", db + "-wal"}, {"log", log}}, inputs),
            "the script file \"" + db + "-wal\" is the database's WAL file \"" + db + "-wal\"");
  EXPECT_EQ(OutputOntoInputProblem({{"script file", log}, {"log", log}}, inputs),
            "the script file \"" + log + "\" is the log \"" + log + "\"");
  EXPECT_EQ(OutputOntoInputProblem({{"script file", script}, {"log", log}, {"exception log", ""}}, inputs), "");
}

}  // namespace
}  // namespace lorvik::os
