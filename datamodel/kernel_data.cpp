// Reading the kernel record stores: by swap store, typed file or zlib record list.
#include "datamodel/kernel_data.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "core/exception_log.h"
#include "datamodel/tmg_navigation.h"
#include "datamodel/tq_nodes.h"

namespace lorvik {

namespace {

// Streams are inflated through a scratch buffer of this size, so the working memory stays the same
// however long the inflated data turns out to be.
constexpr size_t kInflateChunk = 32768;

// Inflates a whole zlib stream and copies at most Size bytes of it to Buffer; bytes beyond Size
// are inflated (the stream is checked to its end) but not kept.
int InflateRecord(const std::string& stream, uint8_t* Buffer, size_t Size) {
  // The zero fill leaves zlib's allocator fields null, which makes inflateInit use its default
  // allocator.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return kStoreException;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  std::vector<uint8_t> chunk(kInflateChunk);
  size_t total = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    z.next_out = chunk.data();
    z.avail_out = static_cast<uInt>(chunk.size());
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    const size_t got = chunk.size() - z.avail_out;
    // Only the part that still fits is copied: with Size 33000 and 40000 inflated bytes, the first
    // chunk gives 32768 and the second min(7232, 232) = 232. The test in front keeps Size - total
    // from wrapping once total has passed Size.
    if (total < Size) std::memcpy(Buffer + total, chunk.data(), std::min(got, Size - total));
    total += got;
    // No output and no input left: the stream is cut short.
    if (rc == Z_OK && got == 0 && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  // A record shorter than Size also gives 0 and leaves the tail of Buffer as it was. After an
  // error Buffer may already hold the leading bytes.
  return rc == Z_STREAM_END ? 0 : kStoreException;
}

// Uses pread, which takes the offset as an argument and leaves the file position alone, and loops
// because one call may deliver less than asked. Size is also the record stride: record 3 of
// 100-byte records starts at offset 200.
int ReadTypedFile(int fd, void* Buffer, size_t Size, int64_t RecNo) {
  if (fd < 0) return EBADF;
  auto* p = static_cast<uint8_t*>(Buffer);
  size_t left = Size;
  int64_t offset = (RecNo - 1) * static_cast<int64_t>(Size);
  while (left > 0) {
    const ssize_t got = ::pread(fd, p, left, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    // A file that ends in the middle of a record lands here too, with the bytes before the end
    // already in the buffer.
    if (got == 0) return kStoreReadPastEnd;
    p += got;
    left -= static_cast<size_t>(got);
    offset += got;
  }
  return 0;
}

// Takes the size from the buffer's type, so the typed readers below cannot pass one that disagrees
// with their record.
template <typename Store, typename Rec>
int ReadKind(Store* store, Rec* buffer, int64_t recNo) {
  return ReadStoreRec(store, buffer, sizeof(Rec), recNo);
}

// Record Sub of characteristic RecNo in a store with PerOwner records per characteristic.
int64_t SubRecord(int32_t RecNo, int32_t Sub, int32_t PerOwner) {
  // 0 is never a valid record number, so ReadStoreRec answers it with kStoreBadRecord. For RecNo
  // 3, Sub 2 and PerOwner 5 the result is 2 * 5 + 2 = 12; computing in 64 bits lets too large a
  // number reach the range check there unwrapped.
  if (RecNo <= 0 || Sub < 1 || Sub > PerOwner) return 0;
  return (int64_t{RecNo} - 1) * PerOwner + Sub;
}

}  // namespace

// Takes no lock, so every reader must be done with the store before it is destroyed.
Tmp_File_Rec_t::~Tmp_File_Rec_t() {
  if (PSwapFile != nullptr) CloseSwap(PSwapFile);
}

TMGList_rec_t* GetTMGList(const kernel_data_rec_t* Kernel) {
  return Kernel != nullptr ? Kernel->P_TMGList : nullptr;
}

void ResetNotfallSpeichern(kernel_data_rec_t* Kernel) {
  if (Kernel != nullptr) Kernel->NotfallSpeichern = false;
}

int ReadStoreRec(Tmp_File_Rec_t* Store, void* Buffer, size_t Size, int64_t RecNo) {
  if (Store == nullptr || Buffer == nullptr) return kStoreMissing;
  // Numbers past the 32-bit range would name another record in the stores that count in 32 bits.
  if (RecNo <= 0 || RecNo > std::numeric_limits<int32_t>::max()) return kStoreBadRecord;
  // Held until the read is complete, because the mode, the swap store and the record list are all
  // used below.
  std::lock_guard<std::mutex> lock(Store->CS_Access);
  try {
    switch (Store->memoryMode) {
      case kStoreSwap:
        // The swap store is asked for recSize bytes, not Size, so a larger recSize would write
        // past Buffer.
        if (Store->recSize < 0 || static_cast<size_t>(Store->recSize) > Size) return kSwapBadAddress;
        return ReadSwapRec(Store->PSwapFile, 1, 1, static_cast<int32_t>(RecNo), Store->recSize, Buffer);
      case kStoreTypedFile:
        return ReadTypedFile(Store->TmpFile.Get(), Buffer, Size, RecNo);
      case kStoreZipped:
        if (static_cast<uint64_t>(RecNo) > Store->zippedData.size()) return kStoreMissing;
        return InflateRecord(Store->zippedData[static_cast<size_t>(RecNo - 1)], static_cast<uint8_t*>(Buffer),
                             Size);
      default:
        return kStoreBadRecord;
    }
  } catch (const std::exception&) {
    // Reached, for example, when the inflate buffer cannot be allocated; the caller gets a code
    // instead of the exception.
    return CodeForException(kStoreException);
  }
}

int ReadTeilRec(teil_rec_file_t* Store, teil_rec_t* Buffer, int32_t RecNo) { return ReadKind(Store, Buffer, RecNo); }
int ReadMfaNtRec(mfa_rec_file_t* Store, mfa_rec_t* Buffer, int32_t RecNo) { return ReadKind(Store, Buffer, RecNo); }
// Does the same as ReadMfaNtRec; which of the two record sets is read depends only on the store
// the caller passes.
int ReadMfaRec(mfa_rec_file_t* Store, mfa_rec_t* Buffer, int32_t RecNo) { return ReadKind(Store, Buffer, RecNo); }
int ReadMerkmalRec(merkmal_rec_file_t* Store, merkmal_rec_t* Buffer, int32_t RecNo) {
  return ReadKind(Store, Buffer, RecNo);
}
int ReadKennwNtRec(kennw_rec_file_t* Store, kennw_rec_t* Buffer, int32_t RecNo) {
  return ReadKind(Store, Buffer, RecNo);
}
int ReadKennwRec(kennw_rec_file_t* Store, kennw_rec_t* Buffer, int32_t RecNo) { return ReadKind(Store, Buffer, RecNo); }
int ReadGruppenRec(gruppen_rec_file_t* Store, gruppen_rec_t* Buffer, int32_t RecNo) {
  return ReadKind(Store, Buffer, RecNo);
}
int ReadMfaFixRec(mfa_fix_rec_file_t* Store, mfa_fix_rec_t* Buffer, int32_t RecNo) {
  return ReadKind(Store, Buffer, RecNo);
}

int ReadQrkRec(qrk_rec_file_t* Store, qrk_rec_t* Buffer, int32_t RecNo, int32_t Sub) {
  return ReadKind(Store, Buffer, SubRecord(RecNo, Sub, 5));
}

int ReadFindVerRec(find_ver_file_t* Store, find_ver_rec_t* Buffer, int32_t RecNo, int32_t Sub) {
  return ReadKind(Store, Buffer, SubRecord(RecNo, Sub, 3));
}

int32_t GetTeilNrDataAbs(kernel_data_rec_t* Kernel, int32_t TeilNr, bool IsDataAbs) {
  if (IsDataAbs || Kernel == nullptr) return TeilNr;
  TTMGNode* part = nullptr;
  // Once the part is found its number is returned as it stands, even when it is 0.
  if (TMGGetTeil(Kernel->P_TMGList, part, TeilNr) != kNavFound || part == nullptr || part->PTMGData == nullptr)
    return TeilNr;
  return part->PTMGData->TeilNrDataAbs;
}

// Works out the part, characteristic and group numbers first, then reads store by store. A number
// below 1 skips its reads without an error, so those buffers, except the group's, keep their old
// content. The OR is 0 only if every read gave 0, but it can hide which code occurred: -1 | -3 is
// -1.
int ReadNodeDataRecords(const std::string& /*Caller*/, kernel_data_rec_t* Kernel, TTMGNode* Node,
                        const TNodeDataBuffers& B) {
  if (Kernel == nullptr || Node == nullptr || Node->PTMGData == nullptr) return kStoreMissing;
  const TMG_rec_t& d = *Node->PTMGData;
  const int32_t P = d.TeilNrDataAbs != 0 ? d.TeilNrDataAbs : GetTeilNrDataAbs(Kernel, d.Teil_Nr, false);
  const int32_t M = d.MerkmalNrDataAbs;
  const int32_t G = d.GruppeNrDataAbs;
  kernel_data_rec_t& k = *Kernel;
  int result = 0;
  if (M >= 1) {
    if (B.Merkmal) result |= ReadMerkmalRec(k.P_merkmal_rec_file.get(), B.Merkmal, M);
    if (B.MfaFix) result |= ReadMfaFixRec(k.P_mfa_fix_rec_file.get(), B.MfaFix, M);
    if (B.MfaNt) result |= ReadMfaNtRec(k.P_mfa_recnt_file.get(), B.MfaNt, M);
    if (B.Mfa) result |= ReadMfaRec(k.P_mfa_rec_file.get(), B.Mfa, M);
  }
  if (P > 0 && B.Teil) result |= ReadTeilRec(k.P_teil_rec_file.get(), B.Teil, P);
  if (B.Gruppe) {
    // A group record that could not be read must not pass as a valid one.
    const int g = G > 0 ? ReadGruppenRec(k.P_Gruppen_rec_file.get(), B.Gruppe, G) : 0;
    // Having no group is not an error: the buffer is zeroed and the code stays 0. A failed read is
    // cleared as well, since it may have written part of the record.
    if (G <= 0 || g != 0) std::memset(static_cast<void*>(B.Gruppe), 0, sizeof(gruppen_rec_t));
    result |= g;
  }
  if (M >= 1) {
    if (B.KennwNt) result |= ReadKennwNtRec(k.P_kennw_recnt_file.get(), B.KennwNt, M);
    if (B.Kennw) result |= ReadKennwRec(k.P_kennw_rec_file.get(), B.Kennw, M);
    // Sub-records count from 1, the buffer array from 0: characteristic 2 fills Qrk[0] to Qrk[4]
    // from records 6 to 10.
    for (int32_t i = 0; i < 5; ++i)
      if (B.Qrk[i]) result |= ReadQrkRec(k.P_qrk_rec_file.get(), B.Qrk[i], M, i + 1);
    for (int32_t i = 0; i < 3; ++i)
      if (B.FindVer[i]) result |= ReadFindVerRec(k.P_find_ver_file.get(), B.FindVer[i], M, i + 1);
  }
  return result;
}

}  // namespace lorvik
