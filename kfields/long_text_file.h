// The long-text block file of a kernel record and the in-memory list of list texts. Long texts
// (remarks, free-field contents) live in fixed-size blocks of a private working file; the record
// keeps only the block number. List texts live in a list of the kernel record; the record keeps
// the entry index.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/kernel_data.h"
#include "platform/os/unique_fd.h"

namespace lorvik {

// An open block file. Block n (from 1) starts at (n - 1) x block size and holds: the block number,
// two integers of the writer (all 32-bit little-endian), the UTF-16LE text and a zero unit, zeros
// to the block's end. Not safe from several threads.
class TLongTextFile {
 public:
  ~TLongTextFile();  // closes and removes the file
  TLongTextFile(const TLongTextFile&) = delete;
  TLongTextFile& operator=(const TLongTextFile&) = delete;

  // Creates a new block file under an unpredictable name in `folder` (made a private folder when
  // missing). nullptr with the reason in `error` when the folder or file cannot be made, or when a
  // block cannot hold 12 bytes plus a text of `maxLength` characters and its zero.
  static std::unique_ptr<TLongTextFile> Create(const std::string& folder, int64_t blockSize, int32_t maxLength,
                                               std::string& error);

  // The handle the kernel record points to; valid while this object lives.
  long_text_file_t* Handle() { return &handle_; }
  const std::string& Path() const { return path_; }

 private:
  TLongTextFile(os::UniqueFd fd, int64_t blockSize, int32_t maxLength, std::string path);
  os::UniqueFd fd_;  // the handle only names it
  long_text_file_t handle_;
  std::string path_;
};

// 0 read; 1 the block there carries another number; 2 no block (number below 1, or no full block
// there). Text, First and Second are cleared first. A text without its zero ends at the block end.
int32_t ReadLongTextBlock(long_text_file_t* File, int32_t BlockNr, std::string& Text, int32_t& First, int32_t& Second);
// Writes Text (cut to the maximum length and to what a block holds) into block BlockNr, or into a
// new block at the end when BlockNr < 1 (its number then goes into BlockNr). The block size on
// success; -1 when the write fails or the file is nil, BlockNr then unchanged.
int64_t WriteLongTextBlock(long_text_file_t* File, int32_t& BlockNr, const std::string& Text, int32_t First,
                           int32_t Second);
// Get (Direction 0): Text = the block's text ("" when unreadable); unchanged without a file.
// Set: a non-empty text is written, CR LF turned into TAB, into the record's block (a new one
// when BlockNr < 1) and Text becomes what was written; an empty one sets BlockNr to 0 and writes
// nothing. Result 0; 32 on a set without a file or when the write fails (BlockNr and Text then
// stay as they were).
int32_t GetSetLongText(long_text_file_t* File, int32_t& BlockNr, std::string& Text, int32_t First, int32_t Second,
                       uint8_t Direction);

// Set of a non-empty text: into entry Index when it exists, else appended (Index = its number);
// set of "": the entry (if any) emptied, Index 0; get: entry Index or "". Result 0; 32 on a set
// without a list (nothing stored); a get without a list leaves Text.
int32_t GetSetListText(TLongMemoList* List, int32_t& Index, std::string& Text, int32_t Value1, int32_t Value2,
                    uint8_t Direction);

}  // namespace lorvik
