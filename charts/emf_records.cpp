/*
 * Grows the byte buffer of a metafile, frames records in it, walks the records of a finished
 * stream and wraps a bitmap as a file. Begin leaves the size field at zero and returns the
 * record's start, which End needs to pad the record and fill in its size. Next hands out views
 * into the stream, so the bytes must outlive the records.
 */
#include "charts/emf_records.h"

#include <cstdlib>
#include <algorithm>
#include <new>

namespace lorvik {

TEmfBytes& TEmfBytes::operator=(TEmfBytes&& o) noexcept {
  if (this != &o) {
    std::free(data_);
    data_ = o.data_, size_ = o.size_, cap_ = o.cap_;
    o.data_ = nullptr, o.size_ = o.cap_ = 0;
  }
  return *this;
}

TEmfBytes::~TEmfBytes() { std::free(data_); }

void TEmfBytes::reserve_for(size_t n) {
  if (n <= cap_) return;
  const size_t cap = std::max({n, cap_ * 2, size_t{4096}});
  void* p = std::realloc(data_, cap);
  // A failed realloc leaves the old block alone, so data_ still owns it when the exception leaves.
  if (!p) throw std::bad_alloc();
  data_ = static_cast<uint8_t*>(p);
  cap_ = cap;
}

void TEmfBytes::resize(size_t n) {
  reserve_for(n);
  if (n > size_) std::memset(data_ + size_, 0, n - size_);
  size_ = n;
}

size_t EmfBuilder::Begin(uint32_t type) {
  const size_t start = bytes_.size();
  Put(type);
  Put(uint32_t{0});
  return start;
}

void EmfBuilder::End(size_t start) {
  static constexpr uint8_t kZeros[4] = {};
  // The outer % 4 keeps an aligned record unpadded: 10 bytes get 2 more, 12 get none.
  bytes_.append(kZeros, (4 - (bytes_.size() - start) % 4) % 4);
  Patch(start + 4, static_cast<uint32_t>(bytes_.size() - start));
  ++records;
}

bool EmfReader::Next(EmfRecord& rec) {
  if (bytes_.size() - pos_ < 8) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes_.data()) + pos_;
  const auto type = EmfGet<uint32_t>(p);
  const auto size = EmfGet<uint32_t>(p + 4);
  if (size < 8 || size % 4 != 0 || size > bytes_.size() - pos_) return false;
  rec.Type = type;
  rec.Size = size;
  rec.Data = p;
  pos_ += size;
  return true;
}

std::vector<uint8_t> BitmapFileBytes(const uint8_t* bmi, uint32_t cbBmi, const uint8_t* bits, uint32_t cbBits) {
  std::vector<uint8_t> out;
  out.reserve(14 + size_t{cbBmi} + cbBits);
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  out.push_back('B');
  out.push_back('M');
  put32(14 + cbBmi + cbBits);
  put32(0);
  put32(14 + cbBmi);
  if (cbBmi) out.insert(out.end(), bmi, bmi + cbBmi);
  if (cbBits) out.insert(out.end(), bits, bits + cbBits);
  return out;
}

}  // namespace lorvik
