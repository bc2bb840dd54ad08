// The difference tree and its protocol file.
#include "dbdef/diff_tree.h"
#include "platform/os/private_files.h"

#include <fstream>
#include <stdexcept>

namespace lorvik {

const char* const kDiffRootCaptions[6] = {"Fehlende Tabellen",         "Fehlende Tabellenspalten",
                                          "Fehlender Unique Index",    "Fehlender Fremdschl\xC3\xBCssel",
                                          "Fehlende Sequence",         "Fehlender Trigger"};

TDiffNode* TDiffNode::Add(std::string text, std::unique_ptr<CopyDataFields_Rec_t> data) {
  Children.push_back(std::make_unique<TDiffNode>(std::move(text), std::move(data)));
  return Children.back().get();
}

TDiffNode* TDiffNode::FindChild(const std::string& text) const {
  for (const auto& c : Children)
    if (c->Text == text) return c.get();
  return nullptr;
}

TDiffTree TDiffTree::WithStandardRoots() {
  TDiffTree t;
  for (const char* caption : kDiffRootCaptions) t.AddRoot(caption);
  return t;
}

TDiffNode* TDiffTree::AddRoot(std::string text) {
  Roots.push_back(std::make_unique<TDiffNode>(std::move(text)));
  return Roots.back().get();
}

void TDiffTree::ClearRootChildren() {
  for (size_t i = 0; i < Roots.size() && i < 6; ++i) Roots[i]->Children.clear();
}

namespace {

[[nodiscard]] int CountBelow(const TDiffNode& n) {
  int c = 0;
  for (const auto& ch : n.Children) c += 1 + CountBelow(*ch);
  return c;
}

void Write(const TDiffNode& n, int level, std::string& out) {
  out.append(static_cast<size_t>(level), '\t');
  out += n.Text;
  out += '\n';
  for (const auto& ch : n.Children) Write(*ch, level + 1, out);
}

}  // namespace

int TDiffTree::DifferenceCount() const {
  int c = 0;
  for (const auto& r : Roots) c += CountBelow(*r);
  return c;
}

std::string TDiffTree::ToText() const {
  std::string out;
  for (const auto& r : Roots) Write(*r, 0, out);
  return out;
}

void TDiffTree::SaveToFile(const std::string& FileName) const {
  std::string error;
  if (!os::ReplaceFileContents(FileName, ToText(), &error)) throw std::runtime_error(error);
}

}  // namespace lorvik
