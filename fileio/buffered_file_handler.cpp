// The buffered field writer.
#include "fileio/buffered_file_handler.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "core/exception_log.h"
#include "fileio/sep_fields.h"
#include "platform/os/file_writes.h"

namespace lorvik {

TBufferedFileHandler::TBufferedFileHandler(int32_t aBufsize, std::string* SaveMemoryStream_in)
    : Bufsize_(aBufsize > 0 ? aBufsize : 100000),
      SaveAsFile(SaveMemoryStream_in == nullptr),
      SaveMemoryStream(SaveMemoryStream_in) {
  StartMem.reset(new (std::nothrow) uint8_t[static_cast<size_t>(Bufsize_)]);
  if (!StartMem) throw std::runtime_error("Filehandler: nicht genügend Arbeitsspeicher!");
  Filemem = StartMem.get();
}

TBufferedFileHandler::~TBufferedFileHandler() {
  try {
    FlushBuffer();
  } catch (...) {
    // A destructor cannot report; callers that need the result call `closeFile` first.
  }
}

void TBufferedFileHandler::PutBOM() {
  const std::string bom = FileBOM(FFileEncoding);
  std::memcpy(Filemem, bom.data(), bom.size());
  Filemem += bom.size();
  BuffUsed_ += static_cast<int32_t>(bom.size());
}

int TBufferedFileHandler::AssignAndOpenFile(const std::string& aFilename, uint8_t OpenMode,
                                            std::optional<TFileEncoding> FileEncoding_in) {
  if (!SaveAsFile) {
    FFileEncoding = FileEncoding_in.value_or(TFileEncoding::Ansi);
    PutBOM();
    IsFileOpen_ = true;
    return 0;
  }
  if (IsFileOpen_) closeFile();
  if (aFilename.empty()) return 2;
  Filename = aFilename;
  if (OpenMode > 1) return LastError_ = 506;
  // A link at the name is refused (ELOOP), as is anything but a regular file (EINVAL).
  FileHandle.Reset(os::OpenWriteNoFollow(aFilename, OpenMode == 1));
  if (!FileHandle) return LastError_ = errno;
  FFileEncoding = FileEncoding_in.value_or(TFileEncoding::Ansi);
  if (OpenMode == 0) PutBOM();
  IsFileOpen_ = true;
  return LastError_ = 0;
}

int TBufferedFileHandler::WriteThrough(const uint8_t* data, size_t size) {
  if (!SaveAsFile) {
    try {
      SaveMemoryStream->append(reinterpret_cast<const char*>(data), size);
    } catch (...) {
      return CodeForException(503);
    }
    return 0;
  }
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(FileHandle.Get(), data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      LastError_ = n < 0 ? errno : EIO;
      throw EFileError("IO-Error: " + std::to_string(LastError_), 0);
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

int TBufferedFileHandler::FlushBuffer() {
  if (BuffUsed_ < 1) return 0;
  if (SaveAsFile && !FileHandle) {
    LastError_ = EBADF;
    throw EFileError("IO-Error: " + std::to_string(LastError_), 0);
  }
  if (!SaveAsFile && SaveMemoryStream == nullptr) return 503;
  // A failure leaves the buffer as it was, so nothing is lost and the flush can be repeated.
  int rc = WriteThrough(StartMem.get(), static_cast<size_t>(BuffUsed_));
  if (rc != 0) return rc;
  Filemem = StartMem.get();
  BuffUsed_ = 0;
  return 0;
}

int TBufferedFileHandler::WriteTobuffer(const std::string& value, uint8_t separator,
                                        int32_t& BytesWritten) {
  const std::string encoded = EncodeText(value, FFileEncoding, FOutOfAnsi);
  int n = PutSepFieldEnc(encoded, Filemem, StartMem.get(), FFileEncoding, separator, Bufsize_);
  if (n >= 0) {
    BuffUsed_ += n;
    BytesWritten += n;
    return n;
  }
  int rc = FlushBuffer();
  if (rc != 0) return rc;
  n = PutSepFieldEnc(encoded, Filemem, StartMem.get(), FFileEncoding, separator, Bufsize_);
  if (n >= 0) {
    BuffUsed_ = n;
    BytesWritten += n;
    return 0;
  }
  // Larger than the whole buffer: the field and its separator go out directly.
  std::string whole(encoded.size() + 8, '\0');
  auto* big = reinterpret_cast<uint8_t*>(whole.data());
  uint8_t* p = big;
  n = PutSepFieldEnc(encoded, p, big, FFileEncoding, separator, static_cast<int>(whole.size()));
  rc = WriteThrough(big, static_cast<size_t>(n));
  if (rc != 0) return rc;
  BytesWritten += n;
  return 0;
}

int TBufferedFileHandler::closeFile() {
  FlushBuffer();
  int rc = 0;
  if (SaveAsFile && FileHandle && !FileHandle.Close()) rc = errno;
  IsFileOpen_ = false;
  return rc;
}

}  // namespace lorvik
