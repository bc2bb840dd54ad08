// Enhanced-metafile records: the published little-endian layouts of the record types the SVG
// export reads and the recording canvas writes. Every record is a 32-bit type, a 32-bit size
// (a multiple of 4, header included) and its fields.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/draw_helpers.h"

namespace lorvik {

enum EmrType : uint32_t {
  EMR_HEADER = 1, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_EOF = 14, EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24, EMR_MOVETOEX = 27, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42, EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44, EMR_ARC = 45, EMR_LINETO = 54, EMR_EXTSELECTCLIPRGN = 75, EMR_BITBLT = 76,
  EMR_STRETCHBLT = 77, EMR_MASKBLT = 78, EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTW = 84,
  EMR_POLYGON16 = 86, EMR_POLYLINE16 = 87
};

inline constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
inline constexpr uint32_t RGN_COPY = 5;
inline constexpr uint32_t kStockObjectFlag = 0x80000000u;

// Fixed sizes of the records (header included) and the field offsets the reader uses.
inline constexpr uint32_t kEmrHeaderSize = 88;
inline constexpr uint32_t kEmrBitBltSize = 100;     // up to cbBitsSrc
inline constexpr uint32_t kEmrStretchBltSize = 108;  // + cxSrc, cySrc
inline constexpr uint32_t kEmrMaskBltSize = 128;     // + mask fields
inline constexpr uint32_t kEmrExtTextOutWSize = 76;  // up to offDx
inline constexpr uint32_t kLogFontSize = 92;
inline constexpr uint32_t kExtLogFontWSize = 320;
inline constexpr uint32_t kBitmapInfoHeaderSize = 40;

// LOGFONTW and EXTLOGFONTW (the font of EMR_EXTCREATEFONTINDIRECTW), as stored.
struct LogFontW {
  int32_t lfHeight = 0, lfWidth = 0, lfEscapement = 0, lfOrientation = 0, lfWeight = 0;
  uint8_t lfItalic = 0, lfUnderline = 0, lfStrikeOut = 0, lfCharSet = 0, lfOutPrecision = 0,
          lfClipPrecision = 0, lfQuality = 0, lfPitchAndFamily = 0;
  char16_t lfFaceName[32] = {};
};
static_assert(sizeof(LogFontW) == kLogFontSize);
struct ExtLogFontW {
  LogFontW elfLogFont;
  char16_t elfFullName[64] = {};
  char16_t elfStyle[32] = {};
  uint32_t elfVersion = 0, elfStyleSize = 0, elfMatch = 0, elfReserved = 0, elfVendorId = 0, elfCulture = 0;
  uint8_t elfPanose[10] = {};
  uint8_t padding[2] = {};
};
static_assert(sizeof(ExtLogFontW) == kExtLogFontWSize);

struct LogPen {
  uint32_t lopnStyle = 0;
  int32_t lopnWidthX = 0, lopnWidthY = 0;
  uint32_t lopnColor = 0;
};
struct LogBrush32 {
  uint32_t lbStyle = 0;
  uint32_t lbColor = 0;
  uint32_t lbHatch = 0;
};

// Little-endian field access; the host is little-endian (checked at compile time).
static_assert(std::endian::native == std::endian::little);
template <class T>
inline T EmfGet(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The bytes of a metafile. Grows in place (realloc), so that a long recording is not copied
// and touched again at every growth.
class TEmfBytes {
 public:
  TEmfBytes() = default;
  TEmfBytes(const uint8_t* p, size_t n) { append(p, n); }
  explicit TEmfBytes(const std::vector<uint8_t>& v) : TEmfBytes(v.data(), v.size()) {}
  TEmfBytes(TEmfBytes&& o) noexcept : data_(o.data_), size_(o.size_), cap_(o.cap_) {
    o.data_ = nullptr, o.size_ = o.cap_ = 0;
  }
  TEmfBytes& operator=(TEmfBytes&& o) noexcept;
  TEmfBytes(const TEmfBytes&) = delete;
  TEmfBytes& operator=(const TEmfBytes&) = delete;
  ~TEmfBytes();

  const uint8_t* data() const { return data_; }
  uint8_t* data() { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const uint8_t* begin() const { return data_; }
  const uint8_t* end() const { return data_ + size_; }
  const uint8_t& operator[](size_t i) const { return data_[i]; }
  uint8_t& operator[](size_t i) { return data_[i]; }
  size_t capacity() const { return cap_; }
  // Inline: a recording appends a few bytes at a time, millions of times.
  void append(const void* p, size_t n) {
    if (n > cap_ - size_) reserve_for(size_ + n);
    if (n != 0) std::memcpy(data_ + size_, p, n);
    size_ += n;
  }
  void resize(size_t n);  // new bytes are zero
  void clear() { size_ = 0; }  // keeps the storage
  std::vector<uint8_t> ToVector() const { return std::vector<uint8_t>(begin(), end()); }

 private:
  void reserve_for(size_t n);
  uint8_t* data_ = nullptr;
  size_t size_ = 0, cap_ = 0;
};

// Builds a record stream. Begin/End frame one record and pad it to 4 bytes.
class EmfBuilder {
 public:
  TEmfBytes& Bytes() { return bytes_; }
  size_t Begin(uint32_t type);
  void End(size_t start);
  template <class T>
  void Put(const T& v) {
    bytes_.append(&v, sizeof v);
  }
  void PutBytes(const void* data, size_t n) { bytes_.append(data, n); }
  void PutRect(const TRect& r) { Put(r.Left), Put(r.Top), Put(r.Right), Put(r.Bottom); }
  void PutPoint(const TPoint& p) { Put(p.x), Put(p.y); }
  // Patches a 32-bit field at an absolute offset.
  void Patch(size_t at, uint32_t v) { std::memcpy(&bytes_[at], &v, 4); }
  uint32_t records = 0;

 private:
  TEmfBytes bytes_;
};

// One record of a stream: a view of its bytes, checked against the stream.
struct EmfRecord {
  uint32_t Type = 0;
  uint32_t Size = 0;
  const uint8_t* Data = nullptr;  // the whole record, header included
  // True when [off, off + n) lies inside the record.
  bool Has(uint64_t off, uint64_t n) const { return off <= Size && n <= Size - off; }
  template <class T>
  T Get(uint32_t off) const {
    return EmfGet<T>(Data + off);
  }
  TRect RectAt(uint32_t off) const {
    return {Get<int32_t>(off), Get<int32_t>(off + 4), Get<int32_t>(off + 8), Get<int32_t>(off + 12)};
  }
  TPoint PointAt(uint32_t off) const { return {Get<int32_t>(off), Get<int32_t>(off + 4)}; }
};

// Walks the records of a stream; stops at a record whose size is below 8, not a multiple of
// 4 or beyond the stream.
class EmfReader {
 public:
  explicit EmfReader(std::string_view bytes) : bytes_(bytes) {}
  bool Next(EmfRecord& rec);
  // Bytes after the record Next gave last.
  size_t Remaining() const { return bytes_.size() - pos_; }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

// A bitmap file of a device-independent bitmap: "BM", file size, 0, offset of the bits, then
// the bitmap info and the bits.
std::vector<uint8_t> BitmapFileBytes(const uint8_t* bmi, uint32_t cbBmi, const uint8_t* bits, uint32_t cbBits);

}  // namespace lorvik
