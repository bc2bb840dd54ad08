// Hint texts as SVG attributes: n "#(T)a" spans (2n attributes on one element) and n sibling line
// groups, each at sizes 100x apart, beside the reference of appending as many attributes of the
// same names and values straight through pugixml. Prints each fitted exponent (goal 1) and the
// ratio to the reference at the largest size. Exits 1 when an exponent of the conversion is over
// its goal.
#include <pugixml.hpp>

#include <cstdio>
#include <string>
#include <vector>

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

int Convert(const std::string& text) {
  pugi::xml_document doc;
  pugi::xml_node el = doc.append_child("g");
  int32_t lines = 1, spans = 0;
  lorvik::HintTextToSVG(el, text, 1252, lines, spans);
  return spans;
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

}  // namespace

int main() {
  using lorvik::bench::ReportScaling;
  using lorvik::bench::SecondsFor;
  const std::vector<int> sizes = {1000, 10000, 100000};
  std::vector<std::string> spans, groups;
  for (int n : sizes) spans.push_back(Spans(n)), groups.push_back(LineGroups(n));
  auto at = [&](const std::vector<std::string>& texts, int n) -> const std::string& {
    for (size_t i = 0; i < sizes.size(); ++i)
      if (sizes[i] == n) return texts[i];
    return texts.front();
  };
  bool ok = true;
  ok &= ReportScaling("hint text: n \"#(T)a\" spans", sizes, [&](int n) { Convert(at(spans, n)); }, 1.0);
  ok &= ReportScaling("hint text: n sibling lines of a group", sizes, [&](int n) { Convert(at(groups, n)); }, 1.0);
  // the reference's own growth, for comparison (pugixml's; not a goal of ours)
  (void)ReportScaling("reference: 2n attributes appended", sizes, [](int n) { Reference(n); }, 1.0);
  const int big = sizes.back();
  const double ours = SecondsFor([&](int n) { Convert(at(spans, n)); }, big);
  const double ref = SecondsFor(Reference, big);
  std::printf("n=%d spans: %.4f s, reference %.4f s, ratio %.2f\n", big, ours, ref, ours / ref);
  return ok ? 0 : 1;
}
