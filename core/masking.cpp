// %XX masking, applied as ordered text replacements.
#include "core/masking.h"

namespace lorvik {

namespace {

struct Replacement {
  const char* from;
  const char* to;
};

// The order matters: "%" is masked first and unmasked last.
const Replacement kMask[] = {
    {"%", "%25"},  {"\"", "%22"}, {"'", "%27"},  {"(", "%28"},  {")", "%29"},  {",", "%2C"},
    {".", "%2E"},  {"/", "%2F"},  {":", "%3A"},  {";", "%3B"},  {"<", "%3C"},  {"=", "%3D"},
    {">", "%3E"},  {"@", "%40"},  {"[", "%5B"},  {"\\", "%5C"}, {"]", "%5D"},  {"{", "%7B"},
    {"|", "%7C"},  {"}", "%7D"},  {"\r\n", "%0D%0A"},
};

const Replacement kMaskNoEq[] = {
    {"%", "%25"},  {"\"", "%22"}, {"'", "%27"},  {"(", "%28"},  {")", "%29"},  {",", "%2C"},
    {".", "%2E"},  {"/", "%2F"},  {":", "%3A"},  {";", "%3B"},  {"<", "%3C"},  {">", "%3E"},
    {"@", "%40"},  {"[", "%5B"},  {"\\", "%5C"}, {"]", "%5D"},  {"{", "%7B"},  {"|", "%7C"},
    {"}", "%7D"},  {"\x04", "%04"}, {"\x05", "%05"}, {"\r\n", "%0D%0A"},
};

const Replacement kUnmask[] = {
    {"%22", "\""}, {"%27", "'"},  {"%28", "("},  {"%29", ")"},  {"%2C", ","},  {"%2E", "."},
    {"%2F", "/"},  {"%3A", ":"},  {"%3B", ";"},  {"%3C", "<"},  {"%3D", "="},  {"%3E", ">"},
    {"%40", "@"},  {"%5B", "["},  {"%5C", "\\"}, {"%5D", "]"},  {"%7B", "{"},  {"%7C", "|"},
    {"%7D", "}"},  {"%0D%0A", "\r\n"}, {"%04", "\x04"}, {"%05", "\x05"}, {"%25", "%"},
};

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  std::string out;
  size_t pos = 0;
  for (;;) {
    size_t hit = s.find(from, pos);
    if (hit == std::string::npos) break;
    out.append(s, pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
  }
  if (pos == 0) return;
  out.append(s, pos);
  s = std::move(out);
}

template <size_t N>
std::string Apply(std::string_view text, const Replacement (&table)[N]) {
  std::string s(text);
  for (const auto& r : table) ReplaceAll(s, r.from, r.to);
  return s;
}

}  // namespace

std::string MaskSpecialChars(std::string_view text) { return Apply(text, kMask); }
std::string MaskSpecialCharsNoEq(std::string_view text) { return Apply(text, kMaskNoEq); }
std::string UnmaskSpecialChars(std::string_view text) { return Apply(text, kUnmask); }

}  // namespace lorvik
