// Writes transfer and catalog files field by field through a memory buffer, into a file or a
// memory stream, in ANSI, UTF-8 or UTF-16 with the matching byte-order mark.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "fileio/text_encoding.h"
#include "platform/os/unique_fd.h"

namespace lorvik {

class EFileError : public std::runtime_error {
 public:
  EFileError(const std::string& Msg, int32_t code) : std::runtime_error(Msg), errorcode(code) {}
  int32_t errorcode;
};

// Not thread-safe.
class TBufferedFileHandler {
 public:
  // A buffer of `aBufsize` bytes (100000 for 0 or less); throws std::runtime_error "Filehandler:
  // nicht genügend Arbeitsspeicher!" when it cannot be had. With a stream (not owned) the handler
  // appends to it instead of a file.
  explicit TBufferedFileHandler(int32_t aBufsize, std::string* SaveMemoryStream_in = nullptr);
  // Flushes and closes; a flush that fails here is dropped silently (use closeFile to see it).
  ~TBufferedFileHandler();
  TBufferedFileHandler(const TBufferedFileHandler&) = delete;
  TBufferedFileHandler& operator=(const TBufferedFileHandler&) = delete;

  // Stream mode: takes the encoding (ANSI when none) and its BOM, 0. File mode: closes an open
  // file; 2 for an empty name; mode 0 creates the file anew and buffers the BOM, mode 1 appends
  // (creating it when missing) without BOM, other modes 506; an open error gives its errno.
  int AssignAndOpenFile(const std::string& aFilename, uint8_t OpenMode,
                        std::optional<TFileEncoding> FileEncoding_in);
  // Encodes `value` and puts it with `separator` into the buffer, flushing when full. Returns the
  // bytes written when the field fitted, 0 after a flush, or the flush's non-zero result. A field
  // larger than the whole buffer is written through directly after a flush.
  int WriteTobuffer(const std::string& value, uint8_t separator, int32_t& BytesWritten);
  // Writes the buffered bytes. File mode: throws EFileError "IO-Error: <errno>" when the write
  // fails; stream mode: 503 when appending fails. The buffer is kept whenever writing fails.
  int FlushBuffer();
  // Flushes and closes: 0, or the errno of closing.
  int closeFile();
  int ReadFromBuffer() { return -1; }

  int32_t Bufsize() const { return Bufsize_; }
  int32_t BuffUsed() const { return BuffUsed_; }
  int32_t LastError() const { return LastError_; }
  bool IsFileOpen() const { return IsFileOpen_; }
  bool OutOfAnsi() const { return FOutOfAnsi; }
  TFileEncoding FileEncoding() const { return FFileEncoding; }
  const std::string& WriteFileName() const { return Filename; }

 private:
  int WriteThrough(const uint8_t* data, size_t size);
  void PutBOM();

  int32_t Bufsize_;
  std::unique_ptr<uint8_t[]> StartMem;
  uint8_t* Filemem = nullptr;
  int32_t BuffUsed_ = 0;
  os::UniqueFd FileHandle;
  int32_t LastError_ = 0;
  std::string Filename;
  bool IsFileOpen_ = false;
  bool SaveAsFile = true;
  std::string* SaveMemoryStream = nullptr;
  TFileEncoding FFileEncoding = TFileEncoding::Ansi;
  bool FOutOfAnsi = false;
};

}  // namespace lorvik
