// Marshalling and unmarshalling a 10 MB object graph in the marshalled object format, beside
// nlohmann-json writing the same typed graph to text and building it again from the text; prints
// the times and their ratio. Then the
// value tree alone on 5,000,000 small objects beside nlohmann-json's parser alone: time and peak
// memory, each side measured in a forked child of its own. The two sides of each alternate over
// six rounds; the median of the rounds' ratios is printed.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "bench/alternate.h"
#include "json/json_marshal.h"
#include "json/json_unmarshal.h"
#include "platform/os/unique_fd.h"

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

// The reference's own mapping of the same typed objects, with nlohmann-json's API: the kind as
// its name, as the marshalled format writes it.
const char* const kKindNames[] = {"kPoint", "kLine", "kArea"};

nlohmann::json ToJson(const TGraph& g) {
  nlohmann::json items = nlohmann::json::array();
  for (const auto& item : g.Items)
    items.push_back({{"Number", item->Number},
                     {"Value", item->Value},
                     {"Valid", item->Valid},
                     {"Kind", kKindNames[static_cast<int>(item->Kind)]},
                     {"Caption", item->Caption},
                     {"Hints", item->Hints}});
  return {{"Name", g.Name}, {"Items", std::move(items)}};
}

std::shared_ptr<TGraph> FromJson(const nlohmann::json& doc) {
  auto g = std::make_shared<TGraph>();
  doc.at("Name").get_to(g->Name);
  for (const nlohmann::json& j : doc.at("Items")) {
    auto item = std::make_shared<TItem>();
    j.at("Number").get_to(item->Number);
    j.at("Value").get_to(item->Value);
    j.at("Valid").get_to(item->Valid);
    const std::string kind = j.at("Kind").get<std::string>();
    for (int k = 0; k < 3; ++k)
      if (kind == kKindNames[k]) item->Kind = static_cast<TKind>(k);
    j.at("Caption").get_to(item->Caption);
    j.at("Hints").get_to(item->Hints);
    g->Items.push_back(std::move(item));
  }
  return g;
}

// The same fields of two graphs, item by item.
bool SameGraph(const TGraph& a, const TGraph& b) {
  if (a.Name != b.Name || a.Items.size() != b.Items.size()) return false;
  for (size_t i = 0; i < a.Items.size(); ++i) {
    const TItem &x = *a.Items[i], &y = *b.Items[i];
    if (x.Number != y.Number || x.Value != y.Value || x.Valid != y.Valid || x.Kind != y.Kind ||
        x.Caption != y.Caption || x.Hints != y.Hints)
      return false;
  }
  return true;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A line of /proc/self/status ("VmRSS", "VmHWM") in kB.
long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
  }
  return 0;
}

struct SideResult {
  double seconds = 0;
  long peak_kb = 0;  // peak resident set above the one the child started with
  bool ok = false;
};

// Runs `parse` (which parses, checks and frees) in a forked child. The child resets its peak
// resident set (a forked child starts with its parent's) and reports its time and the growth of
// the peak over the resident set it started with.
template <class F>
SideResult InChild(F&& parse) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  os::UniqueFd read_end(fds[0]), write_end(fds[1]);
  const pid_t pid = fork();
  if (pid == 0) {
    read_end.Reset();
    {
      std::ofstream clear("/proc/self/clear_refs");
      clear << "5";
    }
    const long start_kb = StatusKb("VmRSS");
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = parse();
    const double seconds = Seconds(t0);
    const double report[3] = {seconds, static_cast<double>(StatusKb("VmHWM") - start_kb), ok ? 1.0 : 0.0};
    const ssize_t written = write(write_end.Get(), report, sizeof report);
    _exit(written == static_cast<ssize_t>(sizeof report) ? 0 : 1);
  }
  write_end.Reset();
  double report[3] = {0, 0, 0};
  const ssize_t got = pid > 0 ? read(read_end.Get(), report, sizeof report) : -1;
  read_end.Reset();
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid || got != static_cast<ssize_t>(sizeof report)) return {};
  return {report[0], static_cast<long>(report[1]), report[2] != 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// The value tree against nlohmann-json's own parser on many small objects.
int SmallObjects() {
  constexpr size_t kCount = 5000000;
  std::string text = "[";
  text.reserve(kCount * 9 + 2);
  for (size_t i = 0; i < kCount; ++i) {
    if (i > 0) text += ",\n";
    text += R"({"k":1})";
  }
  text += "]";
  long ours_peak = 0, reference_peak = 0;
  int calls = 0;  // two a round
  const auto side = [&](auto fn, long& peak, const char* name) {
    SideResult r = InChild(fn);
    if (!r.ok) return -1.0;
    peak = std::max(peak, r.peak_kb);
    std::printf("  round %d, %s: %.3f s, peak %.1f MB above the child's start\n", calls++ / 2 + 1, name, r.seconds,
                r.peak_kb / 1024.0);
    return r.seconds;
  };
  const bench::Alternated t = bench::AlternateRounds(
      6,
      [&] {
        const double s = side(
            [&] {
              auto v = ParseJSONValue(text);
              const auto* a = JSONAs<TJSONArray>(v.get());
              return a && a->Count() == kCount;
            },
            ours_peak, "value tree");
        return s;
      },
      [&] {
        return side(
            [&] {
              auto doc = nlohmann::json::parse(text);
              return doc.size() == kCount;
            },
            reference_peak, "nlohmann");
      });
  if (t.ratio < 0) return 1;
  std::printf("small objects: %zu x {\"k\":1}, %.1f MB of text\n", kCount, text.size() / 1048576.0);
  std::printf("  value tree parse + free: %.3f s, peak %.1f MB; nlohmann parse + free: %.3f s, peak %.1f MB\n",
              t.ours, ours_peak / 1024.0, t.reference, reference_peak / 1024.0);
  bench::PrintRatio("  time ratio ", t, " (goal: within 1.5)");
  std::printf("  memory ratio %.2f (goal: within 3)\n", static_cast<double>(ours_peak) / reference_peak);
  return 0;
}

}  // namespace
}  // namespace lorvik

int main() {
  using namespace lorvik;
  using Clock = std::chrono::steady_clock;
  // First, while this process is still small.
  if (SmallObjects() != 0) return 1;
  auto graph = MakeGraph(10u << 20);
  TItem::StaticClassInfo();
  std::string text, reference_text;
  bool same = true;
  const auto ours_side = [&] {
    auto t0 = Clock::now();
    TJSONMarshal m;
    m.CreateTypeUnitDict();
    text = m.MarshalToString(graph.get());
    const double t_marshal = Seconds(t0);
    auto parsed = ParseJSONValue(text);
    const double t_parse = Seconds(t0);
    TJSONUnMarshal u;
    u.CreateTypeUnitDict();
    auto back = u.Unmarshal(parsed.get());
    parsed.reset();
    const auto* graph_back = static_cast<TGraph*>(back.get());
    same = same && graph_back != nullptr && graph_back->Items.size() == graph->Items.size();
    back.reset();  // freed inside the clock, as the reference frees its objects
    const double t_ours = Seconds(t0);
    std::printf("  ours: marshal %.3f, parse %.3f, unmarshal and free %.3f\n", t_marshal, t_parse - t_marshal,
                t_ours - t_parse);
    return t_ours;
  };
  // The reference does the same with nlohmann-json: the typed graph to a document and its text,
  // the text parsed, and a typed graph of new objects built from the document; every tree and
  // object it made freed inside its clock, only the text kept.
  const auto reference_side = [&] {
    const auto t0 = Clock::now();
    reference_text = ToJson(*graph).dump();
    const double t_write = Seconds(t0);
    double t_parse = 0;
    {
      const auto doc = nlohmann::json::parse(reference_text);
      t_parse = Seconds(t0);
      const auto back = FromJson(doc);
      same = same && back->Items.size() == graph->Items.size();
    }
    const double t_ref = Seconds(t0);
    std::printf("  reference: write %.3f, parse %.3f, build objects and free %.3f\n", t_write, t_parse - t_write,
                t_ref - t_parse);
    return t_ref;
  };
  // both sides read back the graph they wrote, before either is timed
  {
    TJSONMarshal m;
    m.CreateTypeUnitDict();
    auto parsed = ParseJSONValue(m.MarshalToString(graph.get()));
    TJSONUnMarshal u;
    u.CreateTypeUnitDict();
    auto back = u.Unmarshal(parsed.get());
    const auto* ours_back = static_cast<TGraph*>(back.get());
    if (ours_back == nullptr || !SameGraph(*ours_back, *graph) ||
        !SameGraph(*FromJson(nlohmann::json::parse(ToJson(*graph).dump())), *graph)) {
      std::fprintf(stderr, "a side does not read back the graph it wrote\n");
      return 1;
    }
  }
  const bench::Alternated t = bench::AlternateRounds(6, ours_side, reference_side);
  if (!same) return 1;
  std::printf("graph: %zu objects; text: ours %.1f MB, reference %.1f MB\n", graph->Items.size() + 1,
              text.size() / 1048576.0, reference_text.size() / 1048576.0);
  std::printf("both sides: typed graph to text, text parsed, new typed graph built, all freed; ours "
              "TJSONMarshal + ParseJSONValue + TJSONUnMarshal %.3f s, nlohmann-json to_json/dump + parse + "
              "typed objects %.3f s (medians); ",
              t.ours, t.reference);
  bench::PrintRatio("ratio ", t, " (goal: within 2)");
  return 0;
}
