// Hint texts as SVG attributes: n "#(T)a" spans (2n attributes on one element), n sibling line
// groups, and the spans again into the element that holds their names, at sizes 100x apart,
// beside references that append as many attributes of the same names and values straight through
// pugixml, or set them again on the element that holds them. Prints each fitted exponent (goal 1)
// and the ratio to the reference at each size. Exits 1 when an exponent of the conversion is over
// its goal.
#include <pugixml.hpp>

#include <cstdio>
#include <functional>
#include <memory>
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

// Seconds at each size, the best of several runs (the machine is shared), one line per size with
// its ratio to the reference where one is given, then the fitted exponent against the goal of 1.
// Returns false when the exponent is over the goal by more than the noise a loaded machine makes.
bool Report(const char* name, const std::vector<int>& sizes, const std::function<void(int)>& fn,
            std::vector<double>* seconds_out, const std::vector<double>* reference) {
  constexpr int kRounds = 7;
  std::vector<double> seconds;
  for (size_t i = 0; i < sizes.size(); ++i) {
    seconds.push_back(lorvik::bench::SecondsFor(fn, sizes[i], kRounds));
    std::printf("%-44s n=%-7d %9.5f s", name, sizes[i], seconds.back());
    if (reference) std::printf("  x%.2f of the reference", seconds.back() / (*reference)[i]);
    std::printf("\n");
  }
  const double e = lorvik::bench::FitExponent(sizes, seconds);
  const bool ok = e <= 1.25;
  std::printf("%-44s exponent %.2f  goal 1.00  %s\n", name, e, ok ? "met" : "OVER");
  std::fflush(stdout);
  if (seconds_out) *seconds_out = seconds;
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
  // first the reference, whose curve shows what the machine's caches make of linear work
  std::vector<double> ref;
  (void)Report("reference: 2n attributes appended", sizes, [](int n) { Reference(n); }, &ref, nullptr);
  bool ok = true;
  ok &= Report("hint text: n \"#(T)a\" spans", sizes, [&](int n) { Convert(spans[index(n)]); }, nullptr, &ref);
  ok &= Report("hint text: n sibling lines of a group", sizes, [&](int n) { Convert(groups[index(n)]); }, nullptr,
               &ref);
  // names the element held before the call are looked up: convert again into a converted element,
  // beside the reference of setting every attribute of it again in order
  std::vector<std::unique_ptr<pugi::xml_document>> converted;
  for (const std::string& text : spans) {
    converted.push_back(std::make_unique<pugi::xml_document>());
    ConvertInto(converted.back()->append_child("g"), text);
  }
  std::vector<double> ref_held;
  (void)Report("reference: 2n held attributes set in order", sizes,
               [&](int n) { SetAgain(converted[index(n)]->first_child()); }, &ref_held, nullptr);
  ok &= Report("hint text: n spans again, every name held", sizes,
               [&](int n) { ConvertInto(converted[index(n)]->first_child(), spans[index(n)]); }, nullptr,
               &ref_held);
  return ok ? 0 : 1;
}
