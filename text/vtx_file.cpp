// Local text file: a small binary row format with a length and a CRC-32 over the content.
//
// Layout (little-endian): "LVTX" magic, u32 version 1, u32 row count, rows (i32 group, i32 key,
// i32 subkey, u32 length + singular bytes, u32 length + plural bytes), u32 CRC-32 of all that
// precedes it.
#include "text/vtx_file.h"

#include <zlib.h>

#include <fstream>
#include <iterator>

#include "platform/os/file_writes.h"

namespace lorvik {
namespace {

constexpr char kMagic[4] = {'L', 'V', 'T', 'X'};
constexpr uint32_t kVersion = 1;

void PutU32(std::string& out, uint32_t v) {
  // Low byte first whatever the host's byte order: 258 (0x102) goes out as 02 01 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutText(std::string& out, const std::string& s) {
  PutU32(out, static_cast<uint32_t>(s.size()));
  out += s;
}

class Reader {
 public:
  Reader(const std::string& data, size_t end) : data_(data), end_(end) {}
  bool U32(uint32_t& v) {
    // Subtracting keeps the test free of wraparound, since pos_ never passes end_; pos_ moves only
    // after a check like this one has succeeded.
    if (end_ - pos_ < 4) return false;
    v = 0;
    // Without the unsigned char cast, a byte such as 0x80 could sign-extend where char is signed
    // and set all the higher bits of v.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool I32(int32_t& v) {
    uint32_t u;
    if (!U32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool Text(std::string& s) {
    uint32_t n;
    // U32 has already moved pos_ past the length, so n is compared with what remains after it. An
    // n of 0 passes and gives an empty string.
    if (!U32(n) || end_ - pos_ < n) return false;
    s.assign(data_, pos_, n);
    pos_ += n;
    return true;
  }
  bool AtEnd() const { return pos_ == end_; }

 private:
  // Held by reference, so the string must outlive the Reader.
  const std::string& data_;
  size_t end_;
  size_t pos_ = 0;
};

uint32_t Crc(const std::string& data, size_t len) {
  return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(len)));
}

}  // namespace

std::string LocalTextFilePath(const std::string& folder, const std::string& table) {
  std::string name = "LocalTxt_" + table + ".vtx";
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool ReadLocalTextFile(const std::string& path, std::vector<TextRow>& rows) {
  rows.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 16 bytes is a file with no rows: magic, version, count and CRC at 4 each. The size test also
  // keeps the subtraction below from wrapping.
  if (data.size() < 16 || data.compare(0, 4, kMagic, 4) != 0) return false;
  const size_t body = data.size() - 4;
  uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= static_cast<uint32_t>(static_cast<unsigned char>(data[body + i])) << (8 * i);
  if (stored != Crc(data, body)) return false;
  // Ending the reader at body keeps the stored CRC from being read as row data.
  Reader r(data, body);
  uint32_t magic, version, count;
  // The magic was compared above; reading it here only moves the reader on to the version.
  if (!r.U32(magic) || !r.U32(version) || version != kVersion || !r.U32(count)) return false;
  // Rows gather in a local vector, so a failure halfway leaves the caller's vector empty.
  std::vector<TextRow> read;
  for (uint32_t i = 0; i < count; ++i) {
    TextRow row;
    if (!r.I32(row.group) || !r.I32(row.key) || !r.I32(row.subkey) || !r.Text(row.singular) || !r.Text(row.plural))
      return false;
    read.push_back(std::move(row));
  }
  // Bytes left over after the last counted row mean the count and the content disagree, so the
  // file is refused even with a matching CRC.
  if (!r.AtEnd()) return false;
  rows = std::move(read);
  return true;
}

bool WriteLocalTextFile(const std::string& path, const std::vector<TextRow>& rows) {
  std::string out(kMagic, 4);
  PutU32(out, kVersion);
  PutU32(out, static_cast<uint32_t>(rows.size()));
  for (const TextRow& row : rows) {
    // Negative values survive the cast: -1 is stored as FF FF FF FF and I32 turns it back.
    PutU32(out, static_cast<uint32_t>(row.group));
    PutU32(out, static_cast<uint32_t>(row.key));
    PutU32(out, static_cast<uint32_t>(row.subkey));
    PutText(out, row.singular);
    PutText(out, row.plural);
  }
  // The CRC is computed before PutU32 appends to out, so it covers everything except itself.
  PutU32(out, Crc(out, out.size()));
  return os::WriteWholeFile(path, out);
}

// Changes only the vector, so call it before WriteLocalTextFile, which adds no marker itself. Only
// the first matching row is updated.
void SetMarkerRow(std::vector<TextRow>& rows, const std::string& iso_stamp) {
  for (TextRow& row : rows) {
    if (row.group == kMarkerGroup && row.key == kMarkerKey && row.subkey == kMarkerSubKey) {
      row.singular = "updated";
      row.plural = iso_stamp;
      return;
    }
  }
  rows.push_back({kMarkerGroup, kMarkerKey, kMarkerSubKey, "updated", iso_stamp});
}

}  // namespace lorvik
