// Marshalling and unmarshalling a 10 MB object graph in the marshalled object format, beside
// nlohmann-json parsing and dumping the same text; prints the times and their ratio.
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "json/json_marshal.h"
#include "json/json_unmarshal.h"

namespace lorvik {
namespace {

enum class TKind : uint8_t { kPoint, kLine, kArea };

}  // namespace
template <> struct TypeOfImpl<TKind> {
  static const TTypeInfo* Get() { return MakeEnumType<TKind>("LorvikBench", "TKind", {"kPoint", "kLine", "kArea"}); }
};
namespace {

class TItem : public TObject {
 public:
  int32_t Number = 0;
  double Value = 0;
  bool Valid = false;
  TKind Kind = TKind::kPoint;
  std::string Caption;
  std::vector<int32_t> Hints;
  LORVIK_CLASS_INFO()
};
const TTypeInfo* TItem::StaticClassInfo() {
  return MakeClassType<TItem, TObject>("LorvikBench", "TItem", [] {
    return std::vector<TFieldInfo>{Field<&TItem::Number>("Number"), Field<&TItem::Value>("Value"),
                                   Field<&TItem::Valid>("Valid"),   Field<&TItem::Kind>("Kind"),
                                   Field<&TItem::Caption>("Caption"), Field<&TItem::Hints>("Hints")};
  });
}

class TGraph : public TObject {
 public:
  std::string Name;
  std::vector<std::shared_ptr<TItem>> Items;
  LORVIK_CLASS_INFO()
};
const TTypeInfo* TGraph::StaticClassInfo() {
  return MakeClassType<TGraph, TObject>("LorvikBench", "TGraph", [] {
    return std::vector<TFieldInfo>{Field<&TGraph::Name>("Name"), Field<&TGraph::Items>("Items")};
  });
}

std::shared_ptr<TGraph> MakeGraph(size_t target_bytes) {
  auto g = std::make_shared<TGraph>();
  g->Name = "benchmark graph";
  size_t estimate = 0;
  for (int i = 0; estimate < target_bytes; ++i) {
    auto item = std::make_shared<TItem>();
    item->Number = i;
    item->Value = i * 0.125 + 1e-3;
    item->Valid = i % 3 != 0;
    item->Kind = static_cast<TKind>(i % 3);
    item->Caption = "Item number " + std::to_string(i);
    for (int k = 0; k < 8; ++k) item->Hints.push_back(i * 8 + k);
    g->Items.push_back(item);
    estimate += 200;
  }
  return g;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace
}  // namespace lorvik

int main() {
  using namespace lorvik;
  using Clock = std::chrono::steady_clock;
  auto graph = MakeGraph(10u << 20);
  TItem::StaticClassInfo();
  std::string text;
  double ours = 1e9, reference = 1e9;
  for (int round = 0; round < 5; ++round) {
    auto t0 = Clock::now();
    TJSONMarshal m;
    m.CreateTypeUnitDict();
    text = m.MarshalToString(graph.get());
    const double t_marshal = Seconds(t0);
    const double t_write = t_marshal;
    auto parsed = ParseJSONValue(text);
    const double t_parse = Seconds(t0);
    TJSONUnMarshal u;
    u.CreateTypeUnitDict();
    auto back = u.Unmarshal(parsed.get());
    parsed.reset();
    const double t_ours = Seconds(t0);
    std::printf("  marshal %.3f, parse %.3f, unmarshal %.3f\n", t_marshal, t_parse - t_write, t_ours - t_parse);
    if (static_cast<TGraph*>(back.get())->Items.size() != graph->Items.size()) return 1;

    // The reference parses, dumps and frees its tree, as the path above frees its parse tree.
    t0 = Clock::now();
    std::string dumped;
    {
      auto doc = nlohmann::json::parse(text);
      dumped = doc.dump();
    }
    const double t_ref = Seconds(t0);
    if (dumped.size() < text.size() / 2) return 1;
    ours = std::min(ours, t_ours);
    reference = std::min(reference, t_ref);
  }
  std::printf("json text: %.1f MB, %zu objects\n", text.size() / 1048576.0, graph->Items.size() + 1);
  std::printf("marshal + unmarshal: %.3f s; nlohmann parse + dump: %.3f s; ratio %.2f (goal: within 2)\n", ours,
              reference, ours / reference);
  return 0;
}
