#include "platform/os/file_writes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/os/error_text.h"
#include "platform/os/private_files.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik::os {
namespace {

namespace fs = std::filesystem;
using lorvik::testing::FileMode;
using lorvik::testing::ReadFileBytes;

class FileWrites : public ::testing::Test {
 protected:
  void SetUp() override { old_umask = ::umask(022); }
  void TearDown() override { ::umask(old_umask); }
  // A victim file with a link to it planted at `name`.
  fs::path PlantLink(const fs::path& name) {
    const fs::path victim = dir / "victim";
    EXPECT_TRUE(WriteWholeFile(victim.string(), "precious"));
    fs::create_symlink(victim, name);
    return victim;
  }
  size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }

  lorvik::testing::TestFolder folder_;
  const fs::path dir{folder_.path()};
  mode_t old_umask = 0;
};

TEST_F(FileWrites, WholeFileReplacesALinkAndKeepsOrSetsTheMode) {
  const fs::path f = dir / "out.txt";
  const fs::path victim = PlantLink(f);
  std::string error;
  ASSERT_TRUE(WriteWholeFile(f.string(), "new", FileAccess::Shared, &error)) << error;
  EXPECT_EQ(ReadFileBytes(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(f));
  EXPECT_EQ(ReadFileBytes(f), "new");
  EXPECT_EQ(FileMode(f), 0644u);  // new shared file: 0666 less the umask

  fs::permissions(f, fs::perms(0640));
  ASSERT_TRUE(WriteWholeFile(f.string(), "again", FileAccess::Shared, &error)) << error;
  EXPECT_EQ(FileMode(f), 0640u);  // a replaced file keeps its mode
  ASSERT_TRUE(WriteWholeFile(f.string(), "secret", FileAccess::Private, &error)) << error;
  EXPECT_EQ(FileMode(f), 0600u);
  EXPECT_EQ(Entries(), 2u);  // no hidden file left
  // A private file published: the shared mode again; a missing one is an error.
  {
    const UniqueFd fd(OpenForReading(f.string()));
    ASSERT_TRUE(GiveSharedFileMode(fd.Get()));
  }
  EXPECT_EQ(FileMode(f), 0644u);
  EXPECT_FALSE(GiveSharedFileMode(-1));
  EXPECT_EQ(errno, EBADF);
}

TEST_F(FileWrites, WholeFileFailuresLeaveTheOldFile) {
  const fs::path f = dir / "keep.txt";
  ASSERT_TRUE(WriteWholeFile(f.string(), "old"));
  std::string error;
  SyncFaults faults;
  faults.FailNext();
  EXPECT_FALSE(WriteWholeFile(f.string(), "new", FileAccess::Shared, &error, &faults));
  EXPECT_NE(error.find("keep.txt"), std::string::npos) << error;
  EXPECT_EQ(ReadFileBytes(f), "old");
  EXPECT_FALSE(WriteWholeFile((dir / "missing" / "x").string(), "new", FileAccess::Shared, &error));
  EXPECT_FALSE(WriteWholeFile(dir.string(), "new", FileAccess::Shared, &error));
  {
    FileReplacement dropped(f.string());
    ASSERT_TRUE(dropped.Open() && dropped.Write("half"));
  }  // never committed
  EXPECT_EQ(ReadFileBytes(f), "old");
  EXPECT_EQ(Entries(), 1u);
}

// Whoever may rename in the folder puts a file of theirs at the hidden name a whole file or an
// export's file is written under, before it takes its name: their file never gets the name nor
// is removed, the old file keeps the name and the write fails. Without the swap the write succeeds.
TEST_F(FileWrites, HiddenFileSwappedBeforeItsRenameIsNeverPublished) {
  const auto hidden = [&] {
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().front() == '.') return e.path();
    return fs::path();
  };
  int n = 0;
  for (const bool export_folder : {false, true}) {
    for (const bool swapped : {false, true}) {
      SCOPED_TRACE(std::string(export_folder ? "export folder" : "whole file") + (swapped ? ", swapped" : ""));
      const fs::path f = dir / ("f" + std::to_string(n++) + ".txt"), aside = dir / "aside";
      ASSERT_TRUE(WriteWholeFile(f.string(), "old"));
      fs::path theirs;
      const auto swap = [&] {
        if (!swapped) return;
        theirs = hidden();
        ASSERT_FALSE(theirs.empty());
        fs::rename(theirs, aside);
        std::ofstream(theirs) << "theirs";
      };
      std::string error;
      bool ok = false;
      if (export_folder) {
        NewFileFolder folder;
        ASSERT_TRUE(folder.Open(dir.string(), &error)) << error;
        ASSERT_TRUE(folder.WriteNew(f.filename().string(), "new", &error)) << error;
        swap();
        ok = folder.Publish(&error);
      } else {
        FileReplacement file(f.string());
        ASSERT_TRUE(file.Open(&error) && file.Write("new", &error)) << error;
        swap();
        ok = file.Commit(&error);
      }
      EXPECT_EQ(ok, !swapped) << error;
      EXPECT_EQ(ReadFileBytes(f), swapped ? "old" : "new");
      if (swapped) {
        EXPECT_NE(error.find("was replaced"), std::string::npos) << error;
        EXPECT_EQ(ReadFileBytes(theirs), "theirs") << "their file stays where they put it";
        fs::remove(theirs);
        fs::remove(aside);
      }
      EXPECT_TRUE(hidden().empty()) << hidden();
    }
  }
}

TEST_F(FileWrites, OpenForWritingRefusesLinksAndNonRegularFiles) {
  const fs::path link = dir / "link";
  const fs::path victim = PlantLink(link);
  errno = 0;
  EXPECT_EQ(OpenWriteNoFollow(link.string(), false), -1);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(OpenWriteNoFollow(link.string(), true), -1);
  EXPECT_EQ(ReadFileBytes(victim), "precious");

  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(OpenWriteNoFollow(fifo.string(), false), -1);  // does not block without a reader
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(OpenWriteNoFollow(dir.string(), true), -1);
  EXPECT_EQ(errno, EINVAL);

  EXPECT_EQ(OpenExistingNoFollow(link.string()), -1);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(OpenExistingNoFollow(fifo.string()), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(OpenExistingNoFollow((dir / "missing").string()), -1);
  EXPECT_EQ(errno, ENOENT);

  const fs::path f = dir / "plain";
  for (const auto& [append, text, expected] : {std::tuple{false, "abc", "abc"}, std::tuple{true, "de", "abcde"},
                                               std::tuple{false, "x", "x"}}) {
    const int fd = OpenWriteNoFollow(f.string(), append);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteAllToFd(fd, text));
    ::close(fd);
    EXPECT_EQ(ReadFileBytes(f), expected);
  }
  EXPECT_EQ(FileMode(f), 0644u);
  const int fd = OpenExistingNoFollow(f.string());
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(WriteAllToFd(fd, "y"));
  ::close(fd);
  EXPECT_EQ(ReadFileBytes(f), "y");
  // Reading only: the descriptor cannot write, and a missing name is not made.
  const int reader = OpenForReading(f.string());
  ASSERT_GE(reader, 0);
  EXPECT_FALSE(WriteAllToFd(reader, "z"));
  ::close(reader);
  EXPECT_EQ(ReadFileBytes(f), "y");
  EXPECT_EQ(OpenForReading((dir / "absent").string()), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(fs::exists(dir / "absent"));
}

TEST_F(FileWrites, NewFileNeverTakesAnExistingName) {
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  errno = 0;
  EXPECT_EQ(CreateNewFile((dir / "dangling").string()), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  const int fd = CreateNewFile((dir / "fresh").string());
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_EQ(CreateNewFile((dir / "fresh").string()), -1);
}

TEST_F(FileWrites, ExportFolderReplacesPlantedLinksAndRefusesALinkedFolder) {
  const fs::path images = dir / "chart_images";
  ASSERT_TRUE(fs::create_directory(images));
  const fs::path victim = PlantLink(images / "img_001.bmp");
  SyncFaults faults;
  NewFileFolder folder(&faults);
  std::string error;
  ASSERT_TRUE(folder.Open(images.string(), &error)) << error;
  ASSERT_TRUE(folder.WriteNew("img_001.bmp", "BM", &error)) << error;
  ASSERT_TRUE(folder.WriteNew("img_001.bmp", "BM2", &error)) << "the later bytes count: " << error;
  // Nothing takes its name before Publish.
  EXPECT_TRUE(fs::is_symlink(images / "img_001.bmp"));
  fs::create_directory(images / "img_002.png");
  EXPECT_FALSE(folder.WriteNew("img_002.png", "PNG", &error));
  EXPECT_FALSE(folder.WriteNew("../escape", "x", &error));
  EXPECT_FALSE(fs::exists(dir / "escape"));
  EXPECT_TRUE(folder.Publish(&error)) << error;
  EXPECT_EQ(ReadFileBytes(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(images / "img_001.bmp"));
  EXPECT_EQ(ReadFileBytes(images / "img_001.bmp"), "BM2");
  EXPECT_EQ(FileMode(images / "img_001.bmp"), 0644u);
  EXPECT_EQ(std::distance(fs::directory_iterator(images), fs::directory_iterator()), 2) << "no hidden file left";

  // Discarded files leave the names as they were.
  ASSERT_TRUE(folder.WriteNew("img_001.bmp", "BM3", &error)) << error;
  folder.Discard();
  EXPECT_EQ(ReadFileBytes(images / "img_001.bmp"), "BM2");
  EXPECT_EQ(std::distance(fs::directory_iterator(images), fs::directory_iterator()), 2) << "no hidden file left";

  // Its syncs are the ones every file function makes: a failing one is reported, file or folder.
  faults.FailNext();
  EXPECT_FALSE(folder.WriteNew("img_003.bmp", "BM", &error));
  EXPECT_EQ(error, "cannot write \"" + (images / "img_003.bmp").string() + "\": " + os::ErrorText(EIO));
  ASSERT_TRUE(folder.WriteNew("img_003.bmp", "BM", &error)) << error;
  faults.FailNext();
  EXPECT_FALSE(folder.Publish(&error));
  EXPECT_EQ(error, "cannot sync folder \"" + images.string() + "\": " + os::ErrorText(EIO));

  // A folder name that is a link to another folder is refused, and nothing lands there.
  const fs::path elsewhere = dir / "elsewhere";
  fs::create_directory(elsewhere);
  fs::create_directory_symlink(elsewhere, dir / "linked_images");
  NewFileFolder linked;
  EXPECT_FALSE(linked.Open((dir / "linked_images").string(), &error));
  EXPECT_NE(error.find("not a folder of its own"), std::string::npos) << error;
  EXPECT_FALSE(linked.WriteNew("img_001.bmp", "BM", &error));
  EXPECT_TRUE(fs::is_empty(elsewhere));

  NewFileFolder made;
  ASSERT_TRUE(made.Open((dir / "a" / "new_images").string(), &error)) << error;
  EXPECT_TRUE(fs::is_directory(dir / "a" / "new_images"));
}

// A folder the user named: missing parents made with the shared mode, a folder there (or a link
// to one) taken as it is; a file at the name or in the way of a parent is refused with its name.
TEST_F(FileWrites, MakeFoldersMakesMissingPartsAndRefusesAFileInTheWay) {
  ASSERT_TRUE(WriteWholeFile((dir / "file").string(), "x"));
  fs::create_directory(dir / "there");
  fs::create_directory_symlink(dir / "there", dir / "link");
  struct Case {
    fs::path path;
    std::string error;  // empty: made or taken
  };
  const Case cases[] = {
      {dir / "a" / "b" / "c", ""},
      {dir / "d" / "", ""},
      {dir / "there", ""},
      {dir / "link", ""},
      {dir / "file", "\"" + (dir / "file").string() + "\" is not a folder"},
      {dir / "file" / "sub", "cannot create folder \"" + (dir / "file" / "sub").string() + "\": " + ErrorText(ENOTDIR)},
      {"", "no folder name given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string error;
    EXPECT_EQ(MakeFolders(c.path.string(), &error), c.error.empty());
    EXPECT_EQ(error, c.error);
    if (c.error.empty()) {
      EXPECT_TRUE(fs::is_directory(c.path));
    }
  }
  // 0777 less the umask (022 here), for the new parent and the folder alike.
  EXPECT_EQ(FileMode(dir / "a"), 0755);
  EXPECT_EQ(FileMode(dir / "a" / "b" / "c"), 0755);
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
}

TEST_F(FileWrites, RemoveFileTakesTheNameNeverWhatALinkPointsTo) {
  const fs::path link = dir / "link";
  const fs::path victim = PlantLink(link);
  std::string error;
  ASSERT_TRUE(RemoveFile(link.string(), &error)) << error;
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  EXPECT_EQ(ReadFileBytes(victim), "precious");
  // Nothing at the name, in a missing folder too: nothing has the name afterwards.
  EXPECT_TRUE(RemoveFile(link.string()));
  EXPECT_TRUE(RemoveFile((dir / "missing" / "f").string()));

  fs::create_directory(dir / "sub");
  EXPECT_FALSE(RemoveFile((dir / "sub").string(), &error));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_NE(error.find("cannot remove"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(dir / "sub"));
  EXPECT_FALSE(RemoveFile(""));
}

TEST_F(FileWrites, RenameFileReplacesALinkAtTheNameAndNeverFollowsIt) {
  const fs::path to = dir / "to";
  const fs::path victim = PlantLink(to);
  ASSERT_TRUE(WriteWholeFile((dir / "from").string(), "new"));
  std::string error;
  ASSERT_TRUE(RenameFile((dir / "from").string(), to.string(), false, &error)) << error;
  EXPECT_FALSE(fs::is_symlink(to));
  EXPECT_EQ(ReadFileBytes(to), "new");
  EXPECT_EQ(ReadFileBytes(victim), "precious");
  EXPECT_FALSE(fs::exists(dir / "from"));
  // No-replace onto a free name moves the file as well.
  ASSERT_TRUE(RenameFile(to.string(), (dir / "free").string(), true, &error)) << error;
  EXPECT_EQ(ReadFileBytes(dir / "free"), "new");
}

TEST_F(FileWrites, RenameFileFailuresLeaveBothNames) {
  ASSERT_TRUE(WriteWholeFile((dir / "from").string(), "mine"));
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  fs::create_directory(dir / "folder");
  struct Case {
    const char* what;
    fs::path from, to;
    bool no_replace;
    int err;
  };
  const Case cases[] = {
      {"missing folder of the new name", dir / "from", dir / "missing" / "to", false, ENOENT},
      {"folder at the new name", dir / "from", dir / "folder", false, EISDIR},
      {"dangling link at a kept name", dir / "from", dir / "dangling", true, EEXIST},
      {"file at a kept name", dir / "from", dir / "victim", true, EEXIST},
      {"folder to move", dir / "folder", dir / "other", false, EISDIR},
      {"nothing to move", dir / "absent", dir / "other", false, ENOENT},
  };
  ASSERT_TRUE(WriteWholeFile((dir / "victim").string(), "precious"));
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(RenameFile(c.from.string(), c.to.string(), c.no_replace, &error)) << c.what;
    EXPECT_EQ(errno, c.err) << c.what;
    EXPECT_NE(error.find("cannot rename"), std::string::npos) << c.what << ": " << error;
  }
  EXPECT_EQ(ReadFileBytes(dir / "from"), "mine");
  EXPECT_EQ(ReadFileBytes(dir / "victim"), "precious");
  EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_FALSE(fs::exists(dir / "other"));
}

}  // namespace
}  // namespace lorvik::os
