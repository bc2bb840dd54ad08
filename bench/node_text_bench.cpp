// K-field texts of tree nodes: for every characteristic node of a generated tree (500 parts of 20
// characteristics each, part records in a file-backed store) GetKFeldTextOfNode of 20 part
// fields, beside the standard library doing the same: the part's record read from the store file
// once per part, then each field's text written by std::to_chars or std::codecvt. Both sides hand
// every text to the caller in a string of its own, and give the same texts (checked before
// timing). An extra row sets the project's own hand-made path beside it (the part's records read
// once, one KFeldOperation per field). Each pair in alternating rounds; prints the median time per
// field of each side and the median of the rounds' ratios, with the worst round.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/alternate.h"
#include "bench/std_texts.h"
#include "core/kfield_types.h"
#include "datamodel/kernel_data.h"
#include "datamodel/kernel_records.h"
#include "datamodel/tmg_list.h"
#include "datamodel/tq_nodes.h"
#include "kfields/kfeld_operation.h"
#include "kfields/node_access.h"
#include "kfields/part_fields.h"

namespace {

using namespace lorvik;

constexpr int kParts = 500;
constexpr int kChars = 20;
constexpr int kRounds = 6;
volatile size_t g_sink = 0;

TTMGNode* Add(TTMGNode* parent, uint8_t typ, int32_t teil, int32_t merkmal) {
  TMG_rec_t r;
  r.ElementTyp = typ;
  r.Teil_Nr = teil;
  r.Merkmal_Nr = merkmal;
  r.TeilNrDataAbs = teil;
  TTMGNode* n = parent->CreateNode(&r, 0, nullptr);
  parent->AddNode(n);
  return n;
}

// A part field's text as the standard library writes it: a text from UTF-16, a number by
// std::to_chars; "?" for a kind this benchmark does not store.
std::string StdFieldText(const FieldDef& row, teil_rec_t* rec) {
  const void* at = row.field(rec);
  const auto number = [](auto value) {
    char buf[40];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
  };
  switch (row.type) {
    case kKFTypeText: {
      const auto* units = static_cast<const char16_t*>(at);
      return bench::StdUtf8({units, static_cast<size_t>(std::find(units, units + row.chars, u'\0') - units)});
    }
    case kKFTypeSmallInt: return number(*static_cast<const int16_t*>(at));
    case kKFTypeShortInt: return number(*static_cast<const int8_t*>(at));
    case kKFTypeInteger: return number(*static_cast<const int32_t*>(at));
    case kKFTypeWord: return number(*static_cast<const uint16_t*>(at));
    case kKFTypeInteger8: return number(*static_cast<const int64_t*>(at));
    case kKFTypeByte: return number(*static_cast<const uint8_t*>(at));
    case kKFTypeDouble: return bench::StdDouble(*static_cast<const double*>(at));
    default: return "?";
  }
}

template <class Fn>
double Seconds(Fn fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  StartKFieldServices();
  // 20 part fields with values of their own: the first text and number rows of the range
  std::vector<int32_t> fields;
  std::vector<const FieldDef*> rows;
  for (const FieldDef* row : PartFieldRows())
    if ((row->rule == KRule::Text || row->rule == KRule::Number) && fields.size() < 20) {
      fields.push_back(row->k);
      rows.push_back(row);
    }

  // the stores: part n holds texts and numbers of its own
  const std::string folder = (std::filesystem::temp_directory_path() / "lorvik_node_bench_XXXXXX").string();
  std::string tmpl = folder;
  if (::mkdtemp(tmpl.data()) == nullptr) return 1;
  kernel_data_rec_t kernel;
  kernel.P_teil_rec_file = std::make_unique<teil_rec_file_t>();
  kernel.P_teil_rec_file->memoryMode = kStoreTypedFile;
  kernel.P_teil_rec_file->TmpFile.Reset(::open((tmpl + "/teil.tmp").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  auto teil = std::make_unique<teil_rec_t>();
  for (int32_t p = 1; p <= kParts; ++p) {
    InitTeilRec(teil.get());
    for (int32_t k : fields) {
      KFeldArgs a;
      a.teil = teil.get();
      a.KFeldNr = k;
      a.Flags = kKFValue;
      a.Direction = 1;
      KeyInfo_t info;
      info.FieldValue = std::to_string(p * 10 + k % 7);
      a.KeyInfo = &info;
      KFeldOperation(a);
    }
    if (::pwrite(kernel.P_teil_rec_file->TmpFile.Get(), teil.get(), sizeof(teil_rec_t),
                 static_cast<off_t>((p - 1) * sizeof(teil_rec_t))) != ssize_t{sizeof(teil_rec_t)})
      return 1;
  }

  // the tree
  TMG_rec_t rootRec;
  rootRec.ElementTyp = kElementRoot;
  TTMGNode root(&rootRec, 0, nullptr);
  TMGList_rec_t list;
  list.RootNode = &root;
  kernel.P_TMGList = &list;
  std::vector<TTMGNode*> parts;
  std::vector<TTMGNode*> chars;
  for (int32_t p = 1; p <= kParts; ++p) {
    TTMGNode* part = Add(&root, kElementTeil, p, 0);
    parts.push_back(part);
    for (int32_t m = 1; m <= kChars; ++m) chars.push_back(Add(part, kElementMerkmal, p, m));
  }

  // by hand: the part's records read once, one KFeldOperation per field of each characteristic,
  // its text handed to the caller's string as GetKFeldTextOfNode hands it; `each` sees every text
  auto walk_by_hand = [&](auto each) {
    auto rec = std::make_unique<teil_rec_t>();
    std::string text;
    for (TTMGNode* part : parts) {
      TNodeDataBuffers b;
      b.Teil = rec.get();
      if (ReadNodeDataRecords("bench", &kernel, part, b) != 0) std::abort();
      for (int m = 0; m < kChars; ++m)
        for (int32_t k : fields) {
          KeyInfo_t info;
          KFeldArgs a;
          a.teil = rec.get();
          a.Teil_Nr = part->PTMGData->Teil_Nr;
          a.KFeldNr = k;
          a.Flags = kKFValue;
          a.KeyInfo = &info;
          a.kernel = &kernel;
          KFeldOperation(a);
          text = info.FieldValue;
          each(text);
        }
    }
  };
  auto by_hand = [&] { walk_by_hand([](const std::string& text) { g_sink = g_sink + text.size(); }); };
  // the standard library's side: the part's record read from the store file once per part, each
  // field's value found by its place in the record and its text written by the standard library
  // into the caller's string
  const int store = kernel.P_teil_rec_file->TmpFile.Get();
  auto walk_std = [&](auto each) {
    auto rec = std::make_unique<teil_rec_t>();
    std::string text;
    for (int32_t p = 1; p <= kParts; ++p) {
      if (::pread(store, rec.get(), sizeof(teil_rec_t), static_cast<off_t>((p - 1) * sizeof(teil_rec_t))) !=
          ssize_t{sizeof(teil_rec_t)})
        std::abort();
      for (int m = 0; m < kChars; ++m)
        for (const FieldDef* row : rows) {
          text = StdFieldText(*row, rec.get());
          each(text);
        }
    }
  };
  auto standard = [&] { walk_std([](const std::string& text) { g_sink = g_sink + text.size(); }); };
  auto walk_nodes = [&](auto each) {
    ++kernel.LoadGeneration;  // every round reads anew, as the hand-made walk does
    std::string text;
    for (TTMGNode* c : chars)
      for (int32_t k : fields) {
        GetKFeldTextOfNode(&kernel, nullptr, nullptr, nullptr, 0, c, k, 0, text);
        each(text);
      }
  };
  auto through_nodes = [&] { walk_nodes([](const std::string& text) { g_sink = g_sink + text.size(); }); };
  // the three give the same texts, in the same order, before any is timed
  {
    std::vector<std::string> ours, theirs, std_texts;
    walk_nodes([&](const std::string& text) { ours.push_back(text); });
    walk_by_hand([&](const std::string& text) { theirs.push_back(text); });
    walk_std([&](const std::string& text) { std_texts.push_back(text); });
    if (ours != theirs || ours.empty() || ours[12345 % ours.size()].empty()) {
      std::fprintf(stderr, "the node texts differ from the texts got by hand\n");
      return 2;
    }
    for (size_t i = 0; i < ours.size(); ++i)
      if (ours[i] != std_texts[i]) {
        std::fprintf(stderr, "K%d: the node text %s, the standard library's %s\n", fields[i % fields.size()],
                     ours[i].c_str(), std_texts[i].c_str());
        return 2;
      }
  }
  by_hand();
  standard();
  through_nodes();  // warm-up
  namespace lb = lorvik::bench;
  const lb::Alternated t =
      lb::AlternateRounds(kRounds, [&] { return Seconds(through_nodes); }, [&] { return Seconds(standard); });
  const lb::Alternated hand =
      lb::AlternateRounds(kRounds, [&] { return Seconds(through_nodes); }, [&] { return Seconds(by_hand); });
  const double n = double(kParts) * kChars * static_cast<double>(fields.size());
  std::printf("%d parts x %d characteristics x %zu part fields, %d rounds\n", kParts, kChars, fields.size(), kRounds);
  std::printf("both sides: each part's record read from the store file once, then the text of every field of every "
              "characteristic in a string of its own; ours GetKFeldTextOfNode, reference pread + std::to_chars / "
              "std::codecvt\n");
  std::printf("%-34s %10.1f ns per field (median)\n", "GetKFeldTextOfNode", t.ours * 1e9 / n);
  std::printf("%-34s %10.1f ns per field (median)\n", "standard library", t.reference * 1e9 / n);
  lb::PrintRatio("ratio                              ", t);
  std::printf("extra, the project's paths against each other: by hand (read once, KFeldOperation) %.1f ns per "
              "field; ",
              hand.reference * 1e9 / n);
  lb::PrintRatio("ratio ", hand, " (goal: within 1.2)");
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
  return 0;
}
