/*
 * Writes a table into a temporary folder and reads it back, with a symbolic link planted beside
 * the target to show that writing leaves the link's destination alone.
 */
#include "text/vtx_file.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

TEST(LocalTextFile, WriteReplacesTheFileWholeAndFollowsNoLinkBesideIt) {
  const lorvik::testing::TestFolder folder("lorvik_vtx");
  const fs::path dir = folder.path();
  const std::string path = LocalTextFilePath(dir.string(), "TEXTS");
  std::ofstream(dir / "victim") << "keep";
  // The name an earlier version wrote beside the file first.
  fs::create_symlink(dir / "victim", path + ".tmp" + std::to_string(::getpid()));
  const std::vector<TextRow> rows = {{1, 2, 3, "one", "ones"}, {0, 111, 222, "updated", "2026-01-01"}};
  ASSERT_TRUE(WriteLocalTextFile(path, rows));
  std::ifstream victim(dir / "victim");
  // The victim would hold table bytes instead if the write had gone through the link.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep");
  std::vector<TextRow> back;
  ASSERT_TRUE(ReadLocalTextFile(path, back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].plural, "ones");
  // The folder "missing" is never created, so the write has nowhere to put its file and must
  // report failure.
  EXPECT_FALSE(WriteLocalTextFile((dir / "missing" / "x.vtx").string(), rows));
}

}  // namespace
}  // namespace lorvik
