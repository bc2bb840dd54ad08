// Parsing and saving XML documents through pugixml.
#include "platform/xml/xml_document.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <sstream>

namespace lorvik {

void LocateOffset(std::string_view text, std::size_t offset, std::size_t& line, std::size_t& column) {
  if (offset > text.size()) offset = text.size();
  line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  column = offset - line_start + 1;
}

namespace {

// Document memory comes from 2 MB blocks the kernel may back with huge pages: parsing a large
// definition otherwise spends much of its time faulting in its nodes 4 KB at a time. Every piece
// carries the block it lives in; a block goes back when its last piece does.
class DocumentMemory {
 public:
  static void* Allocate(std::size_t size) {
    std::size_t need = (size + kHeader + kHeader - 1) & ~(kHeader - 1);
    if (need > kBlockSize / 4) {
      char* p = static_cast<char*>(std::malloc(size + kHeader));
      if (!p) return nullptr;
      *reinterpret_cast<Block**>(p) = nullptr;
      return p + kHeader;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!current_ || current_->used + need > kBlockSize) {
      if (current_ && current_->live == 0) {
        current_->used = kHeader;
      } else {
        void* m = spares_ > 0 ? spare_[--spares_] : std::aligned_alloc(kBlockSize, kBlockSize);
        if (!m) return nullptr;
        ::madvise(m, kBlockSize, MADV_HUGEPAGE);  // a hint only; plain pages work as well
        current_ = static_cast<Block*>(m);
        current_->live = 0;
        current_->used = kHeader;
      }
    }
    char* p = reinterpret_cast<char*>(current_) + current_->used;
    current_->used += need;
    ++current_->live;
    *reinterpret_cast<Block**>(p) = current_;
    return p + kHeader;
  }

  static void Deallocate(void* ptr) {
    if (!ptr) return;
    char* p = static_cast<char*>(ptr) - kHeader;
    Block* block = *reinterpret_cast<Block**>(p);
    if (!block) {
      std::free(p);
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (--block->live > 0) return;
    if (block == current_)
      block->used = kHeader;
    else if (spares_ < kSpareBlocks)
      spare_[spares_++] = block;
    else
      std::free(block);
  }

 private:
  struct Block {
    std::size_t live;  // pieces handed out and not yet returned
    std::size_t used;  // bytes taken from the start of the block, this header included
  };
  static constexpr std::size_t kBlockSize = std::size_t{2} << 20;
  static constexpr std::size_t kHeader = 16;  // keeps every piece 16-byte aligned
  static_assert(sizeof(Block) <= kHeader);

  static inline std::mutex mutex_;
  static inline Block* current_ = nullptr;
  // Emptied blocks kept for the next document: a large one parsed again and again would
  // otherwise have its blocks faulted in anew each time.
  static constexpr std::size_t kSpareBlocks = 2;
  static inline Block* spare_[kSpareBlocks] = {};
  static inline std::size_t spares_ = 0;
};

// Installed before main, so no document holds memory from the default functions when they change.
const bool kDocumentMemoryInstalled = [] {
  pugi::set_memory_management_functions(DocumentMemory::Allocate, DocumentMemory::Deallocate);
  return true;
}();

// Attribute values keep their white space as written (line breaks of SQL texts included).
constexpr unsigned kParseOptions = (pugi::parse_default | pugi::parse_declaration) & ~pugi::parse_wconv_attribute;

bool Report(pugi::xml_document& doc, const pugi::xml_parse_result& r, std::string_view text, XmlParseError* error) {
  if (r) return true;
  doc.reset();
  if (error) {
    error->reason = r.description();
    error->code = static_cast<int>(r.status);
    // The parser can report an offset at or past the end of a text that stops inside a tag.
    error->offset = r.offset < 0 ? 0 : std::min(static_cast<std::size_t>(r.offset), text.size());
    LocateOffset(text, error->offset, error->line, error->column);
    std::size_t end = text.find('\n', error->offset);
    error->source_line =
        std::string(text.substr(error->offset, end == std::string_view::npos ? end : end - error->offset));
    if (!error->source_line.empty() && error->source_line.back() == '\r') error->source_line.pop_back();
  }
  return false;
}

}  // namespace

bool ParseXml(pugi::xml_document& doc, std::string_view text, XmlParseError* error) {
  doc.reset();
  if (text.empty()) return true;
  return Report(doc, doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8), text, error);
}

bool ParseXmlInPlace(pugi::xml_document& doc, char* text, std::size_t size, XmlParseError* error) {
  doc.reset();
  if (size == 0) return true;
  // The parser writes into the text, so the error position is reported on a copy of the line.
  std::string_view view(text, size);
  pugi::xml_parse_result r = doc.load_buffer_inplace(text, size, kParseOptions, pugi::encoding_utf8);
  return Report(doc, r, view, error);
}

void EnsureXmlDeclaration(pugi::xml_document& doc) {
  pugi::xml_node first = doc.first_child();
  if (first.type() == pugi::node_declaration) return;
  pugi::xml_node decl = doc.prepend_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
}

std::string SaveXml(const pugi::xml_document& doc, bool indent) {
  std::ostringstream out;
  unsigned flags = indent ? pugi::format_indent : pugi::format_raw;
  doc.save(out, "\t", flags, pugi::encoding_utf8);
  return out.str();
}

}  // namespace lorvik
