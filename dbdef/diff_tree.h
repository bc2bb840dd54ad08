// The difference tree of a structure comparison: six fixed roots (missing tables, columns,
// unique indexes, foreign keys, sequences, triggers), node texts, and for column differences a
// copy of the column's pairing record. Saved as one node a line, one tab a level, UTF-8.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dbdef/field_map.h"

namespace lorvik {

// One node; owns its children and its pairing record copy. Not thread-safe.
class TDiffNode {
 public:
  explicit TDiffNode(std::string text, std::unique_ptr<CopyDataFields_Rec_t> data = nullptr)
      : Text(std::move(text)), Data(std::move(data)) {}

  // Appends a child and returns it (owned by this node).
  TDiffNode* Add(std::string text, std::unique_ptr<CopyDataFields_Rec_t> data = nullptr);
  // The first child with exactly this text, or null.
  [[nodiscard]] TDiffNode* FindChild(const std::string& text) const;
  [[nodiscard]] int Count() const { return static_cast<int>(Children.size()); }
  TDiffNode& operator[](int i) const { return *Children.at(static_cast<size_t>(i)); }

  std::string Text;
  std::unique_ptr<CopyDataFields_Rec_t> Data;
  std::vector<std::unique_ptr<TDiffNode>> Children;
};

// The column node of a NOT NULL the destination's column lacks, its type kept.
[[nodiscard]] inline std::string NotNullLostText(const std::string& Column) {
  return "Different field types : " + Column + " NOT NULL";
}

// Root positions of the difference tree.
enum TDiffRoot : int {
  drMissingTables = 0,
  drMissingColumns = 1,
  drMissingUniqueIndex = 2,
  drMissingForeignKey = 3,
  drMissingSequence = 4,
  drMissingTrigger = 5,
};

// The tree as the caller holds it: the roots in order. The comparison addresses roots 0 to 5 by
// position, so a tree handed to it must hold at least six.
class TDiffTree {
 public:
  // An empty tree without roots.
  TDiffTree() = default;
  // A tree with the six roots and their captions.
  [[nodiscard]] static TDiffTree WithStandardRoots();

  TDiffNode* AddRoot(std::string text);
  [[nodiscard]] int Count() const { return static_cast<int>(Roots.size()); }
  TDiffNode& operator[](int i) const { return *Roots.at(static_cast<size_t>(i)); }
  // Removes the children of the first six roots.
  void ClearRootChildren();
  // Number of nodes below the roots.
  [[nodiscard]] int DifferenceCount() const;

  // The tree as text: each node on its own line, indented with one tab per level.
  [[nodiscard]] std::string ToText() const;
  // Writes ToText() to a file (UTF-8, "\n" line ends). Throws std::runtime_error when the
  // file cannot be written.
  void SaveToFile(const std::string& FileName) const;

  std::vector<std::unique_ptr<TDiffNode>> Roots;
};

// Captions of the six roots, in order.
extern const char* const kDiffRootCaptions[6];

}  // namespace lorvik
