// Long-text block file and list texts.
#include "kfields/long_text_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "kfields/kfeld_conversions.h"
#include "platform/os/file_writes.h"
#include "platform/os/private_files.h"
#include "platform/os/error_text.h"

namespace lorvik {
namespace {

// Keeps long texts in fixed-size blocks of a working file and list texts in a vector, both
// addressed by numbers counted from 1. A set turns line breaks into tabs, converts the text to
// 16-bit units, and writes header and text as one whole block; a get reads the block back and
// compares its stored number before using the text. TLongTextFile owns the descriptor, while the
// handle passed to the functions only borrows it. The header's three 32-bit integers make up these
// 12 bytes.
constexpr int64_t kHeader = 12;

// Shifting an unsigned copy fixes the byte order whatever the host's is, and keeps negative values
// intact: -2 is stored as FE FF FF FF.
void PutInt(std::vector<uint8_t>& buf, size_t at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) buf[at + i] = static_cast<uint8_t>(u >> (8 * i));
}
int32_t GetInt(const std::vector<uint8_t>& buf, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(buf[at + i]) << (8 * i);
  return static_cast<int32_t>(u);
}

// Characters a block of `blockSize` holds besides its header and the zero unit.
int64_t BlockChars(int64_t blockSize) { return (blockSize - kHeader) / 2 - 1; }

}  // namespace

// handle_ takes its descriptor from fd_, so fd_ must stay declared before handle_ in the class:
// members are initialised in declaration order.
TLongTextFile::TLongTextFile(os::UniqueFd fd, int64_t blockSize, int32_t maxLength, std::string path)
    : fd_(std::move(fd)), handle_{fd_.Get(), blockSize, maxLength}, path_(std::move(path)) {}

TLongTextFile::~TLongTextFile() {
  fd_.Reset();
  if (!path_.empty()) os::RemoveFile(path_);
}

std::unique_ptr<TLongTextFile> TLongTextFile::Create(const std::string& folder, int64_t blockSize,
                                                     int32_t maxLength, std::string& error) {
  // The sum is done in 64 bits, so adding the zero unit to the largest maxLength cannot overflow.
  // For 20 characters a block needs 12 + 2 * 21 = 54 bytes.
  if (maxLength < 0 || blockSize > INT32_MAX || blockSize < kHeader + 2 * (static_cast<int64_t>(maxLength) + 1)) {
    error = "block size ";
    error += std::to_string(blockSize);
    error += " cannot hold a text of ";
    error += std::to_string(maxLength);
    error += " characters";
    return nullptr;
  }
  if (!os::EnsurePrivateFolder(folder, &error)) return nullptr;
  std::string path;
  os::UniqueFd fd(os::CreateUniquePrivateFile(folder, "memo_", ".blk", path));
  if (!fd) {
    error = "cannot create a block file in ";
    error += folder;
    error += ": ";
    error += os::ErrorText(errno);
    return nullptr;
  }
  return std::unique_ptr<TLongTextFile>(new TLongTextFile(std::move(fd), blockSize, maxLength, path));
}

int32_t ReadLongTextBlock(long_text_file_t* File, int32_t BlockNr, std::string& Text, int32_t& First,
                          int32_t& Second) {
  First = 0;
  Second = 0;
  Text.clear();
  if (BlockNr < 1 || File == nullptr || File->BlockSize < kHeader) return 2;
  const int64_t size = File->BlockSize;
  std::vector<uint8_t> buf(static_cast<size_t>(size), 0);
  // pread takes its own offset and leaves the file position alone. Block 3 of 64 bytes starts at
  // byte 128.
  const ssize_t got = ::pread(File->FileHandle, buf.data(), buf.size(), static_cast<off_t>((BlockNr - 1) * size));
  if (got != static_cast<ssize_t>(size)) return 2;
  // Also catches a gap of zeros left by writing a block beyond the file's end, as the stored 0
  // never equals a number from 1 up.
  if (GetInt(buf, 0) != BlockNr) return 1;
  First = GetInt(buf, 4);
  Second = GetInt(buf, 8);
  std::u16string units;
  // Stops before a lone last byte, so an odd block size causes no read past the buffer.
  for (size_t at = kHeader; at + 1 < buf.size(); at += 2) {
    const char16_t u = static_cast<char16_t>(buf[at] | (buf[at + 1] << 8));
    if (u == 0) break;
    units += u;
  }
  GetSetFixedText(Text, units.data(), static_cast<int>(units.size()), 0);
  return 0;
}

int64_t WriteLongTextBlock(long_text_file_t* File, int32_t& BlockNr, const std::string& Text, int32_t First,
                           int32_t Second) {
  if (File == nullptr || File->BlockSize < kHeader + 2) return -1;
  const int64_t size = File->BlockSize;
  // The smaller limit wins: a 64-byte block has room for (64 - 12) / 2 - 1 = 25 characters, but a
  // maximum of 20 cuts there.
  const int64_t limit = std::min<int64_t>(File->MaxTextLength, BlockChars(size));
  std::vector<char16_t> units(static_cast<size_t>(std::max<int64_t>(limit, 0)) + 1, 0);
  std::string text = Text;
  GetSetFixedText(text, units.data(), static_cast<int>(units.size()), 1, static_cast<int>(limit));
  int32_t number = BlockNr;
  if (number < 1) {
    struct stat st {};
    if (::fstat(File->FileHandle, &st) != 0) return -1;
    // Division drops an incomplete tail, so the new block overwrites it: a size of 150 with
    // 64-byte blocks gives 150 / 64 + 1 = 3, starting at byte 128.
    const int64_t next = static_cast<int64_t>(st.st_size) / size + 1;
    if (next > INT32_MAX) return -1;
    number = static_cast<int32_t>(next);
  }
  // Starting from zeros supplies the closing zero unit and wipes the rest of a longer text that
  // the block held before.
  std::vector<uint8_t> buf(static_cast<size_t>(size), 0);
  PutInt(buf, 0, number);
  PutInt(buf, 4, First);
  PutInt(buf, 8, Second);
  for (size_t i = 0; i < units.size() && units[i] != 0; ++i) {
    buf[kHeader + 2 * i] = static_cast<uint8_t>(units[i] & 0xFF);
    buf[kHeader + 2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
  }
  const ssize_t put = ::pwrite(File->FileHandle, buf.data(), buf.size(), static_cast<off_t>((number - 1) * size));
  if (put != static_cast<ssize_t>(size)) return -1;
  // Assigned only after the full block is written, so a failed write never leaves the record
  // pointing at a block without its text.
  BlockNr = number;
  return put;
}

int32_t GetSetLongText(long_text_file_t* File, int32_t& BlockNr, std::string& Text, int32_t First, int32_t Second,
                       uint8_t Direction) {
  if (Direction == 0) {
    if (File == nullptr) return 0;
    int32_t a = 0, b = 0;
    // The result is dropped because a failed read has already cleared Text, which is what the
    // caller gets.
    ReadLongTextBlock(File, BlockNr, Text, a, b);
    return 0;
  }
  // A set that fails hands the caller's text back as it was given.
  if (File == nullptr) return 32;
  if (Text.empty()) {
    // The old block is neither cleared nor reused; the next non-empty set with this number appends
    // a new one.
    BlockNr = 0;
    return 0;
  }
  // The conversion works on a copy, so Text is still untouched if the write fails.
  std::string stored = Text;
  ReplaceCrLfByTab(stored);
  if (WriteLongTextBlock(File, BlockNr, stored, First, Second) < 0) return 32;
  Text = std::move(stored);
  return 0;
}

int32_t GetSetListText(TLongMemoList* List, int32_t& Index, std::string& Text, int32_t Value1, int32_t Value2,
                       uint8_t Direction) {
  if (List == nullptr) return Direction != 0 ? 32 : 0;
  const bool exists = Index > 0 && static_cast<size_t>(Index) <= List->size();
  if (Direction == 0) {
    if (exists)
      Text = (*List)[static_cast<size_t>(Index) - 1].Text;
    else
      Text.clear();
    return 0;
  }
  if (Text.empty()) {
    // The entry is blanked, not erased, because erasing it would shift the indexes that other
    // records hold.
    if (exists) (*List)[static_cast<size_t>(Index) - 1] = TLongMemoItem{};
    Index = 0;
    return 0;
  }
  // An index past the end is treated like a new one: 9 in a list of two entries appends a third,
  // and Index becomes 3.
  if (!exists) {
    List->emplace_back();
    Index = static_cast<int32_t>(List->size());
  }
  (*List)[static_cast<size_t>(Index) - 1] = TLongMemoItem{Text, Index, Value1, Value2};
  return 0;
}

}  // namespace lorvik
