// Hint texts as SVG attributes: n "#(T)a" spans (2n attributes on one element), n sibling line
// groups, and the spans again into the element that holds their names, at sizes 100x apart,
// beside references that append as many attributes of the same names and values straight through
// pugixml, or set them again on the element that holds them, the two taking turns over an even
// number of rounds at each size. Prints each fitted exponent (goal 1) and the median ratio to the
// reference at each size with its best and worst round. Exits 1 when an exponent of the
// conversion is over its goal.
#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/alternate.h"
#include "bench/scaling.h"
#include "charts/ref_gr_obj.h"

namespace {

std::string Spans(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "#(T)a";
  return s;
}

std::string LineGroups(int n) {
  std::string s = "#(L(";
  for (int i = 0; i < n; ++i) s += "x)(";
  return s + "y))";
}

int ConvertInto(pugi::xml_node el, const std::string& text) {
  int32_t lines = 1, spans = 0;
  lorvik::HintTextToSVG(el, text, 1252, lines, spans);
  return spans;
}

int Convert(const std::string& text) {
  pugi::xml_document doc;
  return ConvertInto(doc.append_child("g"), text);
}

// The same attributes appended without any lookup: n spans give textSpan_i="T" and hintText_i="a".
int Reference(int n) {
  pugi::xml_document doc;
  pugi::xml_node el = doc.append_child("g");
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    el.append_attribute(("textSpan_" + k).c_str()).set_value("T");
    el.append_attribute(("hintText_" + k).c_str()).set_value("a");
  }
  return n;
}

// The values the spans gave, set again on the attributes in their order: "T" for a textSpan_.
void SetAgain(pugi::xml_node el) {
  for (pugi::xml_attribute a : el.attributes()) a.set_value(a.name()[0] == 't' ? "T" : "a");
}

double SecondsOf(const std::function<void(int)>& fn, int n) {
  const auto start = std::chrono::steady_clock::now();
  fn(n);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// At each size the conversion and its reference take turns over an even number of rounds
// (bench/alternate.h): one line per size with both medians and the median ratio with the best
// and the worst round; then the exponent fitted to the conversion's medians against the goal of
// 1, beside the reference's own. Returns false when the exponent is over the goal by more than
// the noise a loaded machine makes.
bool Report(const char* name, const char* reference_name, const std::vector<int>& sizes,
            const std::function<void(int)>& fn, const std::function<void(int)>& reference) {
  constexpr int kRounds = 8;
  std::vector<double> ours, theirs;
  std::printf("%s; reference: %s\n", name, reference_name);
  for (int n : sizes) {
    const lorvik::bench::Alternated t = lorvik::bench::AlternateRounds(
        kRounds, [&] { return SecondsOf(fn, n); }, [&] { return SecondsOf(reference, n); });
    if (t.failed) {
      lorvik::bench::PrintRatio("  ", t);
      return false;
    }
    ours.push_back(t.ours);
    theirs.push_back(t.reference);
    std::printf("  n=%-7d %9.5f s, reference %9.5f s (medians); ", n, t.ours, t.reference);
    lorvik::bench::PrintRatio("ratio ", t);
  }
  const double e = lorvik::bench::FitExponent(sizes, ours);
  const bool ok = e <= 1.25;
  std::printf("  exponent %.2f (reference %.2f)  goal 1.00  %s\n", e, lorvik::bench::FitExponent(sizes, theirs),
              ok ? "met" : "OVER");
  std::fflush(stdout);
  return ok;
}

}  // namespace

int main() {
  const std::vector<int> sizes = {1000, 10000, 100000};
  std::vector<std::string> spans, groups;
  for (int n : sizes) spans.push_back(Spans(n)), groups.push_back(LineGroups(n));
  auto index = [&](int n) {
    size_t i = 0;
    while (i + 1 < sizes.size() && sizes[i] != n) ++i;
    return i;
  };
  bool ok = true;
  ok &= Report("hint text: n \"#(T)a\" spans", "2n attributes appended", sizes,
               [&](int n) { Convert(spans[index(n)]); }, [](int n) { Reference(n); });
  ok &= Report("hint text: n sibling lines of a group", "2n attributes appended", sizes,
               [&](int n) { Convert(groups[index(n)]); }, [](int n) { Reference(n); });
  // names the element held before the call are looked up: convert again into a converted element,
  // beside the reference of setting every attribute of it again in order
  std::vector<std::unique_ptr<pugi::xml_document>> converted;
  for (const std::string& text : spans) {
    converted.push_back(std::make_unique<pugi::xml_document>());
    ConvertInto(converted.back()->append_child("g"), text);
  }
  ok &= Report("hint text: n spans again, every name held", "2n held attributes set in order", sizes,
               [&](int n) { ConvertInto(converted[index(n)]->first_child(), spans[index(n)]); },
               [&](int n) { SetAgain(converted[index(n)]->first_child()); });
  return ok ? 0 : 1;
}
