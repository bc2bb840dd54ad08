// Streamed reading of a packed definition: the text is inflated piece by piece, the rows of
// each table's ROWS section are kept aside with their values already Base64-decoded, and only
// the rest (fields, indexes, constraints, procedures) is left for the XML document. A
// definition of several hundred thousand rows then never exists as a whole text or as a tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lorvik {

// One column value of a row: absent or empty attribute (null), an attribute that is not valid
// Base64 (invalid), or its decoded bytes.
struct RowCell {
  bool null = true;
  bool invalid = false;
  std::string_view bytes;
};

// The rows of all sections of a definition, one after the other, in large blocks.
class RowStore {
 public:
  RowStore() = default;
  RowStore(const RowStore&) = delete;
  RowStore& operator=(const RowStore&) = delete;

 private:
  friend class StreamedRows;
  friend class DefinitionStreamReader;
  struct Free {
    void operator()(char* p) const;
  };
  struct Block {
    std::unique_ptr<char, Free> data;
    std::size_t size = 0;
    std::size_t capacity = 0;
  };
  // Room for a row of up to room bytes at the end of the store; Commit keeps what was used.
  [[nodiscard]] char* Reserve(std::size_t room);
  void Commit(std::size_t used);

  std::vector<Block> blocks_;
};

// The rows of one ROWS section, in the order of the file.
class StreamedRows {
 public:
  [[nodiscard]] int count() const { return count_; }

  // Walks the rows in order; for each row, cells holds the first value of every "c<n>"
  // attribute with n below cells.size() and null cells for the others. The views stay valid
  // as long as the store.
  class Cursor {
   public:
    explicit Cursor(const StreamedRows& rows)
        : store_(rows.store_), block_(rows.block_), offset_(rows.offset_), left_(rows.count_) {}
    [[nodiscard]] bool Next(std::vector<RowCell>& cells);

   private:
    const RowStore* store_;
    std::size_t block_;
    std::size_t offset_;
    int left_;
  };

 private:
  friend class DefinitionStreamReader;
  const RowStore* store_ = nullptr;
  std::size_t block_ = 0;   // where the first row starts
  std::size_t offset_ = 0;
  int count_ = 0;
};

// The result of a streamed read: the definition text without the contents of the table row
// sections (their start and end tags stay), and the rows of those sections in document order
// (the ROWS children of the children of the root's first TABLES element).
struct StreamedDefinition {
  std::string skeleton;
  std::unique_ptr<RowStore> store = std::make_unique<RowStore>();
  std::vector<StreamedRows> sections;
};

// The column number of a row attribute named "c<n>" (plain decimal digits, no leading zero).
[[nodiscard]] bool RowColumnIndex(std::string_view name, std::size_t& index);

// Unpacks and splits packed definition text. Returns false when the text does not unpack or
// holds anything this reader does not take exactly as the XML parser would (comments or text
// among rows, a document type, mismatched tags, ...): the caller then reads it the whole way.
[[nodiscard]] bool ReadDefinitionStreamed(std::string_view packed, StreamedDefinition& out);

}  // namespace lorvik
