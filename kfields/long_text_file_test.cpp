// The long-text block file on a real private file, and the list texts.
#include "kfields/long_text_file.h"
#include "platform/os/testing/test_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace lorvik {
namespace {

namespace fs = std::filesystem;

// Tests the block functions against a real file, and the list texts in memory. Each fixture test
// starts with an empty file of 64-byte blocks and a maximum of 20 characters, and drops it in
// TearDown. Texts go in through the write and set functions; the checks then read them back or
// look at the raw bytes, so a layout error that reading and writing share still shows. Some tests
// alter the file or copy the handle to reach failures that normal use does not produce.
class LongTextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A 64-byte block could hold 25 characters, so with this setup the maximum of 20 decides where
    // a text is cut.
    file = TLongTextFile::Create(folder.string(), 64, 20, error);
    ASSERT_TRUE(file) << error;
  }
  void TearDown() override { file.reset(); }
  // Opens the path separately and reads everything, independent of the block functions under test.
  std::vector<uint8_t> Bytes() const {
    std::ifstream in(file->Path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  lorvik::testing::TestFolder root_;
  // Built from root_, so it has to stay declared after it.
  const fs::path folder{root_ / "memo"};
  std::unique_ptr<TLongTextFile> file;
};

TEST_F(LongTextFileTest, BlocksAreWrittenInTheirLayout) {
  int32_t nr = 0;
  EXPECT_EQ(WriteLongTextBlock(file->Handle(), nr, "Ab", 7, -2), 64);
  EXPECT_EQ(nr, 1);
  // Any number below 1 asks for a new block, not just 0.
  int32_t second = -5;
  EXPECT_EQ(WriteLongTextBlock(file->Handle(), second, "\xC3\xA4", 1, 0), 64);
  EXPECT_EQ(second, 2);
  const std::vector<uint8_t> b = Bytes();
  ASSERT_EQ(b.size(), 128u);
  // 18 bytes cover the 12-byte header, two characters of two bytes each and the zero unit.
  const std::vector<uint8_t> head(b.begin(), b.begin() + 18);
  EXPECT_EQ(head, (std::vector<uint8_t>{1, 0, 0, 0, 7, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 'A', 0, 'b', 0, 0, 0}));
  for (size_t i = 18; i < 64; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(b[64], 2);
  // Byte 76 is 64 + 12, the first text byte of block 2. The two UTF-8 bytes C3 A4 have become the
  // single unit 00E4, stored low byte first.
  EXPECT_EQ(b[76], 0xE4);
  std::string text;
  int32_t first = 0, two = 0;
  EXPECT_EQ(ReadLongTextBlock(file->Handle(), 1, text, first, two), 0);
  EXPECT_EQ(text, "Ab");
  EXPECT_EQ(first, 7);
  EXPECT_EQ(two, -2);
  // rewriting keeps the block
  EXPECT_EQ(WriteLongTextBlock(file->Handle(), nr, "C", 7, 0), 64);
  EXPECT_EQ(nr, 1);
  EXPECT_EQ(Bytes().size(), 128u);
}

TEST_F(LongTextFileTest, ReadsThatFindNoBlock) {
  int32_t nr = 0;
  WriteLongTextBlock(file->Handle(), nr, "x", 1, 0);
  std::string text = "stale";
  int32_t a = 9, b = 9;
  // 0 and -1 are refused before any read; 2 lies just past the only block, so the read gets no
  // bytes. The outcome is the same for all three.
  for (int32_t bad : {0, -1, 2}) {
    EXPECT_EQ(ReadLongTextBlock(file->Handle(), bad, text, a, b), 2) << bad;
    EXPECT_EQ(text, "");
    EXPECT_EQ(a, 0);
  }
  // a block whose number is not its position
  const int fd = ::open(file->Path().c_str(), O_WRONLY);
  // Replaces the lowest byte of the stored number, so block 1 now claims to be block 5.
  const uint8_t five = 5;
  ASSERT_EQ(::pwrite(fd, &five, 1, 0), 1);
  EXPECT_EQ(ReadLongTextBlock(file->Handle(), 1, text, a, b), 1);
  // a block filled to its end without a terminating zero ends at the block end
  std::vector<uint8_t> full(64, 'z');
  full[0] = 1, full[1] = full[2] = full[3] = 0;
  // Zeroing the high bytes from offset 13 turns the 52 text bytes into 26 units of 'z'. That is
  // one more than the writer would place, since it keeps room for the zero.
  for (size_t i = 13; i < 64; i += 2) full[i] = 0;
  ASSERT_EQ(::pwrite(fd, full.data(), full.size(), 0), 64);
  ::close(fd);
  EXPECT_EQ(ReadLongTextBlock(file->Handle(), 1, text, a, b), 0);
  EXPECT_EQ(text, std::string(26, 'z'));
}

TEST_F(LongTextFileTest, LongTextsAreCutToTheMaximumAndTheBlock) {
  int32_t nr = 0;
  std::string thirty(30, 'q');
  EXPECT_EQ(GetSetLongText(file->Handle(), nr, thirty, 3, 0, 1), 0);
  std::string back;
  EXPECT_EQ(GetSetLongText(file->Handle(), nr, back, 0, 0, 0), 0);
  EXPECT_EQ(back, std::string(20, 'q'));
  // a handle whose block is smaller than its maximum: the write stays inside its block
  long_text_file_t small = *file->Handle();
  small.BlockSize = 20;  // room for 3 characters and the zero
  int32_t n2 = 0;
  // The file already has 64 bytes, so with 20-byte blocks the next number is 64 / 20 + 1 = 4 and
  // the write covers bytes 60 to 79. The copied handle shares the descriptor but has its own block
  // size.
  EXPECT_EQ(WriteLongTextBlock(&small, n2, "abcdefgh", 0, 0), 20);
  // nr only serves as a place for the two header integers, which this check ignores.
  EXPECT_EQ(ReadLongTextBlock(&small, n2, back, nr, nr), 0);
  EXPECT_EQ(back, "abc");
  std::string error;
  // One byte short of the 54 that 20 characters need.
  EXPECT_FALSE(TLongTextFile::Create(folder.string(), 53, 20, error));
  EXPECT_NE(error.find("cannot hold"), std::string::npos);
}

TEST_F(LongTextFileTest, GetAndSetThroughTheRecordsBlockNumber) {
  int32_t nr = 0;
  std::string text = "line 1\r\nline 2";
  EXPECT_EQ(GetSetLongText(file->Handle(), nr, text, 4, 0, 1), 0);
  EXPECT_EQ(text, "line 1\tline 2");
  EXPECT_EQ(nr, 1);
  std::string back;
  GetSetLongText(file->Handle(), nr, back, 0, 0, 0);
  EXPECT_EQ(back, "line 1\tline 2");
  std::string empty;
  EXPECT_EQ(GetSetLongText(file->Handle(), nr, empty, 4, 0, 1), 0);
  EXPECT_EQ(nr, 0);
  EXPECT_EQ(Bytes().size(), 64u);  // the old block stays
  back = "x";
  // Number 0 names no block, so the get clears the old "x" instead of leaving it.
  GetSetLongText(file->Handle(), nr, back, 0, 0, 0);
  EXPECT_EQ(back, "");
  // without a file: a get leaves the text, a set fails and keeps the number
  int32_t kept = 3;
  back = "kept";
  EXPECT_EQ(GetSetLongText(nullptr, kept, back, 0, 0, 0), 0);
  EXPECT_EQ(back, "kept");
  back = "a\r\nb";
  EXPECT_EQ(GetSetLongText(nullptr, kept, back, 0, 0, 1), 32);
  EXPECT_EQ(kept, 3);
  EXPECT_EQ(back, "a\r\nb");  // a failed set hands the text back unchanged
}

TEST_F(LongTextFileTest, AFailedWriteKeepsTheOldBlockNumber) {
  long_text_file_t broken = *file->Handle();
  // On a read-only descriptor the size query still works and only the write fails. The new number
  // has been worked out by then, which shows that it is not handed out early.
  broken.FileHandle = ::open(file->Path().c_str(), O_RDONLY);
  int32_t nr = 0;
  std::string text = "lost?\r\nno";
  EXPECT_EQ(GetSetLongText(&broken, nr, text, 0, 0, 1), 32);
  EXPECT_EQ(nr, 0);
  EXPECT_EQ(text, "lost?\r\nno");
  // With a number given, the size query is skipped, so this covers the other way into the failing
  // write.
  nr = 4;
  EXPECT_EQ(WriteLongTextBlock(&broken, nr, "x", 0, 0), -1);
  EXPECT_EQ(nr, 4);
  ::close(broken.FileHandle);
}

TEST_F(LongTextFileTest, TheFileIsPrivateAndRemovedOnClose) {
  struct stat st {};
  // lstat does not follow a symbolic link, so the mode checked belongs to the entry itself.
  ASSERT_EQ(::lstat(file->Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::string path = file->Path();
  std::string error;
  auto other = TLongTextFile::Create(folder.string(), 64, 20, error);
  ASSERT_TRUE(other);
  EXPECT_NE(other->Path(), path);
  // Destroying the object removes the file from disk, even while a second block file is open in
  // the same folder.
  file.reset();
  EXPECT_FALSE(fs::exists(path));
}

TEST(ListTexts, EntriesKeepTheirIndex) {
  TLongMemoList list;
  int32_t a = 0, b = 0;
  std::string t;
  EXPECT_EQ(GetSetListText(&list, a, t, 1, 0, 1), 0);  // empty on a new field
  EXPECT_EQ(a, 0);
  EXPECT_TRUE(list.empty());
  t = "first";
  // Index 0 matches no entry, so the text is appended and its number, 1, comes back in `a`.
  GetSetListText(&list, a, t, 5, 6, 1);
  t = "second";
  GetSetListText(&list, b, t, 5, 0, 1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(list[0].Index, 1);
  EXPECT_EQ(list[0].First, 5);
  EXPECT_EQ(list[0].Second, 6);
  t = "changed";
  // `a` is 1 and that entry exists, so it is replaced in place and the list does not grow.
  GetSetListText(&list, a, t, 5, 0, 1);
  t.clear();
  GetSetListText(&list, b, t, 0, 0, 1);
  EXPECT_EQ(b, 0);
  ASSERT_EQ(list.size(), 2u);  // entries are never removed
  EXPECT_EQ(list[1].Text, "");
  GetSetListText(&list, a, t, 0, 0, 0);
  EXPECT_EQ(t, "changed");
  // Past the two entries: a get returns an empty text and does not extend the list.
  int32_t beyond = 9;
  GetSetListText(&list, beyond, t, 0, 0, 0);
  EXPECT_EQ(t, "");
  t = "x";
  // Without a list a set reports 32, while the get below returns 0 and leaves the text alone.
  EXPECT_EQ(GetSetListText(nullptr, a, t, 0, 0, 1), 32);
  EXPECT_EQ(GetSetListText(nullptr, a, t, 0, 0, 0), 0);
  EXPECT_EQ(t, "x");
}

}  // namespace
}  // namespace lorvik
