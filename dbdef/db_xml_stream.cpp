// Streamed reading of packed definitions: inflate in pieces, rows aside, the rest for the parser.
#include "dbdef/db_xml_stream.h"

#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/base64.h"
#include "dbdef/definition_names.h"
#include "dbdef/packed_definition.h"
#include "platform/xml/xml_document.h"

namespace lorvik {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kBlockSize = 4 * kHugePage;
constexpr std::size_t kInflateStep = std::size_t{1} << 20;

// Character classes of the tokenizer: blanks, name starts and further name characters.
enum : uint8_t { kSpace = 1, kNameStart = 2, kName = 4 };
[[nodiscard]] constexpr std::array<uint8_t, 256> MakeCharClasses() {
  std::array<uint8_t, 256> t{};
  for (int c : {' ', '\t', '\r', '\n'}) t[static_cast<std::size_t>(c)] = kSpace;
  for (int c = 0; c < 256; ++c) {
    const auto u = static_cast<unsigned char>(c);
    if (IsElementNameStart(u))
      t[u] = kNameStart | kName;
    else if (IsElementNameChar(u))
      t[u] = kName;
  }
  return t;
}
constexpr auto kCharClass = MakeCharClasses();

[[nodiscard]] bool IsSpace(char c) { return kCharClass[static_cast<unsigned char>(c)] & kSpace; }
[[nodiscard]] bool IsNameStart(char c) { return kCharClass[static_cast<unsigned char>(c)] & kNameStart; }
[[nodiscard]] bool IsNameChar(char c) { return kCharClass[static_cast<unsigned char>(c)] & kName; }

// Attribute values with these need the parser's own conversion (references, line ends).
[[nodiscard]] bool NeedsParser(std::string_view v) {
  for (char c : v)
    if (c == '&' || c == '\r') return true;
  return false;
}

[[nodiscard]] char* PutVarint(char* out, std::size_t v) {
  while (v >= 0x80) {
    *out++ = static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  *out++ = static_cast<char>(v);
  return out;
}

[[nodiscard]] std::size_t VarintSize(std::size_t v) {
  std::size_t n = 1;
  for (; v >= 0x80; v >>= 7) ++n;
  return n;
}

[[nodiscard]] std::size_t GetVarint(const char*& p) {
  std::size_t v = 0;
  for (int shift = 0;; shift += 7) {
    const auto b = static_cast<unsigned char>(*p++);
    v |= std::size_t(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
}

// A stored row: per cell the column number + 1 and a tag (0 null, 1 invalid, n >= 2 a value of
// n - 2 bytes that follow), all as varints; a 0 ends the row.
constexpr std::size_t kTagNull = 0, kTagInvalid = 1, kTagBytes = 2;

}  // namespace

bool RowColumnIndex(std::string_view name, std::size_t& index) {
  if (name.size() < 2 || name[0] != 'c' || name[1] < '0' || name[1] > '9' || (name[1] == '0' && name.size() > 2))
    return false;
  std::size_t n = 0;
  for (char c : name.substr(1)) {
    if (c < '0' || c > '9' || n > 100000) return false;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  index = n;
  return true;
}

void RowStore::Free::operator()(char* p) const { std::free(p); }

char* RowStore::Reserve(std::size_t room) {
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < room) {
    Block b;
    b.capacity = std::max(kBlockSize, (room + kHugePage - 1) / kHugePage * kHugePage);
    // Aligned to large pages and not zeroed: few page faults while filling, and the unused tail
    // of the last block is never touched.
    b.data.reset(static_cast<char*>(std::aligned_alloc(kHugePage, b.capacity)));
    if (!b.data) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    (void)::madvise(b.data.get(), b.capacity, MADV_HUGEPAGE);
#endif
    blocks_.push_back(std::move(b));
  }
  return blocks_.back().data.get() + blocks_.back().size;
}

void RowStore::Commit(std::size_t used) { blocks_.back().size += used; }

bool StreamedRows::Cursor::Next(std::vector<RowCell>& cells) {
  if (left_ <= 0) return false;
  while (offset_ >= store_->blocks_[block_].size) {
    ++block_;
    offset_ = 0;
  }
  --left_;
  const char* start = store_->blocks_[block_].data.get();
  const char* p = start + offset_;
  std::fill(cells.begin(), cells.end(), RowCell{});
  for (std::size_t c = GetVarint(p); c != 0; c = GetVarint(p)) {
    const std::size_t col = c - 1;
    const std::size_t tag = GetVarint(p);
    RowCell cell;
    if (tag == kTagInvalid) {
      cell.null = false;
      cell.invalid = true;
    } else if (tag >= kTagBytes) {
      cell.null = false;
      cell.bytes = std::string_view(p, tag - kTagBytes);
      p += tag - kTagBytes;
    }
    if (col < cells.size()) cells[col] = cell;
  }
  offset_ = static_cast<std::size_t>(p - start);
  return true;
}

class DefinitionStreamReader {
 public:
  explicit DefinitionStreamReader(StreamedDefinition& out) : out_(out) {}
  ~DefinitionStreamReader() {
    if (zs_open_) inflateEnd(&zs_);
  }
  DefinitionStreamReader(const DefinitionStreamReader&) = delete;
  DefinitionStreamReader& operator=(const DefinitionStreamReader&) = delete;

  bool Run(std::string_view packed);

 private:
  enum class Step { kDone, kMore, kBad };
  struct Attr {
    std::string_view name;
    std::string_view value;
    char quote;
  };

  bool Refill();
  Step SkeletonToken();
  Step RowToken();
  // Reads the start tag at p ('<' and a name start). Attributes go to attrs_ when collect.
  Step ParseTag(const char* p, const char* e, const char*& tag_end, bool& self_closing, std::string_view& name,
                bool collect);
  // Reads "</" name blanks ">" at p.
  static Step ParseEndTag(const char* p, const char* e, const char*& tag_end, std::string_view& name);
  void Open(std::string_view name, bool self_closing);
  bool StoreRow();
  bool ConvertedValue(const Attr& a, std::string_view& value);

  StreamedDefinition& out_;
  z_stream zs_{};
  bool zs_open_ = false;
  bool stream_end_ = false;
  bool failed_ = false;
  std::string deflated_;
  std::vector<char> buf_;
  std::size_t pos_ = 0, end_ = 0;

  std::vector<std::string> stack_;
  int roots_ = 0, tables_ = 0;
  bool first_root_ = false, first_tables_ = false;
  bool in_rows_ = false;

  std::vector<Attr> attrs_;
  std::string converted_;
  std::vector<std::size_t> seen_;
  std::size_t stamp_ = 0;
  pugi::xml_document value_doc_;
};

bool DefinitionStreamReader::Refill() {
  if (stream_end_ || failed_) return false;
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  // A token longer than most of the buffer (a long procedure text) makes it grow.
  if (buf_.size() - end_ < buf_.size() / 4) buf_.resize(buf_.size() * 2);
  const std::size_t room = std::min<std::size_t>(buf_.size() - end_, std::size_t{1} << 30);
  zs_.next_out = reinterpret_cast<Bytef*>(buf_.data() + end_);
  zs_.avail_out = static_cast<uInt>(room);
  const int rc = inflate(&zs_, Z_NO_FLUSH);
  const std::size_t produced = room - zs_.avail_out;
  end_ += produced;
  if (rc == Z_STREAM_END) {
    stream_end_ = true;
    if (zs_.avail_in != 0) failed_ = true;  // data after the stream
  } else if (rc != Z_OK) {
    failed_ = true;  // broken or truncated
  }
  return !failed_ && produced > 0;
}

bool DefinitionStreamReader::Run(std::string_view packed) {
  out_ = StreamedDefinition();
  if (!Base64Decode(packed, deflated_, Base64Padding::kRequired)) return false;
  if (inflateInit(&zs_) != Z_OK) return false;
  zs_open_ = true;
  zs_.next_in = reinterpret_cast<Bytef*>(deflated_.data());
  zs_.avail_in = static_cast<uInt>(deflated_.size());
  if (deflated_.size() != zs_.avail_in) return false;
  buf_.resize(std::min(2 * kInflateStep, deflated_.size() * 4 + (std::size_t{1} << 16)));
  while (true) {
    if (pos_ == end_) {
      if (!Refill()) break;
      continue;
    }
    const Step s = in_rows_ ? RowToken() : SkeletonToken();
    if (s == Step::kBad) return false;
    if (s == Step::kMore && !Refill()) return false;  // the text ends inside a token
  }
  return !failed_ && stream_end_ && !in_rows_;
}

void DefinitionStreamReader::Open(std::string_view name, bool self_closing) {
  if (stack_.empty()) {
    first_root_ = ++roots_ == 1;
  } else if (stack_.size() == 1 && first_root_ && name == "TABLES") {
    first_tables_ = ++tables_ == 1;
  }
  if (!self_closing) stack_.emplace_back(name);
}

DefinitionStreamReader::Step DefinitionStreamReader::ParseEndTag(const char* p, const char* e, const char*& tag_end,
                                                                 std::string_view& name) {
  const char* q = p + 2;
  if (q >= e) return Step::kMore;
  if (!IsNameStart(*q)) return Step::kBad;
  while (q < e && IsNameChar(*q)) ++q;
  name = std::string_view(p + 2, static_cast<std::size_t>(q - p - 2));
  while (q < e && IsSpace(*q)) ++q;
  if (q >= e) return Step::kMore;
  if (*q != '>') return Step::kBad;
  tag_end = q + 1;
  return Step::kDone;
}

DefinitionStreamReader::Step DefinitionStreamReader::ParseTag(const char* p, const char* e, const char*& tag_end,
                                                              bool& self_closing, std::string_view& name,
                                                              bool collect) {
  const char* q = p + 1;
  if (q >= e) return Step::kMore;
  if (!IsNameStart(*q)) return Step::kBad;
  while (q < e && IsNameChar(*q)) ++q;
  name = std::string_view(p + 1, static_cast<std::size_t>(q - p - 1));
  while (true) {
    bool blank = false;
    while (q < e && IsSpace(*q)) {
      ++q;
      blank = true;
    }
    if (q >= e) return Step::kMore;
    if (*q == '/') {
      if (q + 1 >= e) return Step::kMore;
      if (q[1] != '>') return Step::kBad;
      tag_end = q + 2;
      self_closing = true;
      return Step::kDone;
    }
    if (*q == '>') {
      tag_end = q + 1;
      self_closing = false;
      return Step::kDone;
    }
    if (!blank || !IsNameStart(*q)) return Step::kBad;
    const char* an = q;
    while (q < e && IsNameChar(*q)) ++q;
    std::string_view attr_name(an, static_cast<std::size_t>(q - an));
    while (q < e && IsSpace(*q)) ++q;
    if (q >= e) return Step::kMore;
    if (*q != '=') return Step::kBad;
    ++q;
    while (q < e && IsSpace(*q)) ++q;
    if (q >= e) return Step::kMore;
    const char quote = *q;
    if (quote != '"' && quote != '\'') return Step::kBad;
    const auto* close = static_cast<const char*>(std::memchr(q + 1, quote, static_cast<std::size_t>(e - q - 1)));
    if (!close) return Step::kMore;
    if (collect) {
      const std::string_view value(q + 1, static_cast<std::size_t>(close - q - 1));
      // The parser may stop at or refuse these in any attribute, used or not.
      if (value.find_first_of(std::string_view("<\0", 2)) != std::string_view::npos) return Step::kBad;
      attrs_.push_back({attr_name, value, quote});
    }
    q = close + 1;
  }
}

DefinitionStreamReader::Step DefinitionStreamReader::SkeletonToken() {
  const char* p = buf_.data() + pos_;
  const char* e = buf_.data() + end_;
  auto take = [&](const char* until) {
    out_.skeleton.append(p, until);
    pos_ = static_cast<std::size_t>(until - buf_.data());
    return Step::kDone;
  };
  auto find = [&](const char* from, std::string_view what) -> const char* {
    if (from > e) return nullptr;
    auto it = std::search(from, e, what.begin(), what.end());
    return it == e ? nullptr : it + what.size();
  };
  if (*p != '<') {
    const auto* lt = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(e - p)));
    return take(lt ? lt : e);
  }
  if (e - p < 2) return Step::kMore;
  if (p[1] == '?') {
    const char* end = find(p + 2, "?>");
    return end ? take(end) : Step::kMore;
  }
  if (p[1] == '!') {
    if (e - p < 9) return Step::kMore;
    if (std::memcmp(p, "<!--", 4) == 0) {
      const char* end = find(p + 4, "-->");
      return end ? take(end) : Step::kMore;
    }
    if (std::memcmp(p, "<![CDATA[", 9) == 0) {
      const char* end = find(p + 9, "]]>");
      return end ? take(end) : Step::kMore;
    }
    return Step::kBad;  // document types and the like: read the whole way
  }
  const char* end = nullptr;
  std::string_view name;
  if (p[1] == '/') {
    const Step s = ParseEndTag(p, e, end, name);
    if (s != Step::kDone) return s;
    if (stack_.empty() || stack_.back() != name) return Step::kBad;
    stack_.pop_back();
    return take(end);
  }
  bool self_closing = false;
  const Step s = ParseTag(p, e, end, self_closing, name, false);
  if (s != Step::kDone) return s;
  // An empty "<ROWS/>" is a section too: the document's ROWS elements and the sections pair up.
  const bool rows = name == "ROWS" && stack_.size() == 3 && first_root_ && first_tables_ && stack_[1] == "TABLES";
  Open(name, self_closing);
  if (rows) {
    in_rows_ = !self_closing;
    StreamedRows section;
    section.store_ = out_.store.get();
    const auto& blocks = out_.store->blocks_;
    section.block_ = blocks.empty() ? 0 : blocks.size() - 1;
    section.offset_ = blocks.empty() ? 0 : blocks.back().size;
    out_.sections.push_back(section);
  }
  return take(end);
}

DefinitionStreamReader::Step DefinitionStreamReader::RowToken() {
  const char* p = buf_.data() + pos_;
  const char* e = buf_.data() + end_;
  while (p < e && IsSpace(*p)) ++p;
  pos_ = static_cast<std::size_t>(p - buf_.data());
  if (p == e) return Step::kDone;
  if (*p != '<') return Step::kBad;  // text among the rows
  if (e - p < 2) return Step::kMore;
  const char* end = nullptr;
  std::string_view name;
  if (p[1] == '/') {
    const Step s = ParseEndTag(p, e, end, name);
    if (s != Step::kDone) return s;
    if (name != "ROWS") return Step::kBad;
    stack_.pop_back();
    in_rows_ = false;
    out_.skeleton.append(p, end);
    pos_ = static_cast<std::size_t>(end - buf_.data());
    return Step::kDone;
  }
  attrs_.clear();
  bool self_closing = false;
  const Step s = ParseTag(p, e, end, self_closing, name, true);
  if (s != Step::kDone) return s;
  if (name != "ROW") return Step::kBad;  // other elements among the rows
  if (!self_closing) {
    // "<ROW ...></ROW>", blanks allowed between.
    const char* q = end;
    while (q < e && IsSpace(*q)) ++q;
    if (e - q < 2) return Step::kMore;
    if (q[0] != '<' || q[1] != '/') return Step::kBad;
    std::string_view close;
    const Step c = ParseEndTag(q, e, end, close);
    if (c != Step::kDone) return c;
    if (close != "ROW") return Step::kBad;
  }
  if (!StoreRow()) return Step::kBad;
  pos_ = static_cast<std::size_t>(end - buf_.data());
  return Step::kDone;
}

bool DefinitionStreamReader::ConvertedValue(const Attr& a, std::string_view& value) {
  std::string text = "<a v=";
  text += a.quote;
  text += a.value;
  text += a.quote;
  text += "/>";
  if (!ParseXml(value_doc_, text)) return false;
  converted_ = value_doc_.first_child().attribute("v").value();
  value = converted_;
  return true;
}

bool DefinitionStreamReader::StoreRow() {
  // Room for the longest row these attributes can give: decoding and references only shorten.
  std::size_t room = 1;
  for (const Attr& a : attrs_) room += 20 + Base64DecodedBound(a.value.size());
  char* const start = out_.store->Reserve(room);
  char* w = start;
  ++stamp_;
  for (const Attr& a : attrs_) {
    std::size_t col = 0;
    if (!RowColumnIndex(a.name, col)) continue;
    if (col >= seen_.size()) seen_.resize(col + 1, 0);
    if (seen_[col] == stamp_) continue;  // the first one counts
    seen_[col] = stamp_;
    std::string_view value = a.value;
    if (NeedsParser(value) && !ConvertedValue(a, value)) return false;
    w = PutVarint(w, col + 1);
    if (value.empty()) {
      w = PutVarint(w, kTagNull);
      continue;
    }
    // Decoded behind a one-byte tag, moved up for a longer one.
    std::size_t size = 0;
    if (!Base64Decode(value, w + 1, size, Base64Padding::kRequired)) {
      w = PutVarint(w, kTagInvalid);
      continue;
    }
    const std::size_t tag = size + kTagBytes, tag_size = VarintSize(tag);
    if (tag_size > 1) std::memmove(w + tag_size, w + 1, size);
    w = PutVarint(w, tag) + size;
  }
  *w++ = 0;
  out_.store->Commit(static_cast<std::size_t>(w - start));
  ++out_.sections.back().count_;
  return true;
}

bool ReadDefinitionStreamed(std::string_view packed, StreamedDefinition& out) {
  DefinitionStreamReader reader(out);
  if (reader.Run(packed)) return true;
  out = StreamedDefinition();
  return false;
}

}  // namespace lorvik
