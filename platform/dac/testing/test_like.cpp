// LIKE as each server documents it: Oracle's "%" and "_" over exact letters (NLS_COMP=BINARY),
// SQL Server's "%", "_", "[set]", "[^set]" and ranges, letters compared case-blind as its usual
// collations do; on both an ESCAPE character makes the character after it a plain one.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/dac/testing/test_server_state.h"
#include "platform/os/private_files.h"

namespace lorvik::dac::test_server {
namespace {

// A byte that starts no well-formed sequence is a character of its own, above every code point.
std::vector<char32_t> CodePoints(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const size_t n = b < 0x80 ? 1 : os::Utf8SequenceAt(s, i);
    if (n == 0) {
      out.push_back(0x110000 + b);
      ++i;
      continue;
    }
    char32_t c = n == 1 ? b : b & (0xFFu >> (n + 1));
    for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    out.push_back(c);
    i += n;
  }
  return out;
}

struct Element {
  enum Kind { kRun, kOne, kLetter, kSet } kind = kLetter;
  char32_t letter = 0;
  std::vector<std::pair<char32_t, char32_t>> ranges;  // of a set
  bool negated = false;
};

bool IsAscii(char32_t c) { return c < 0x80; }

Element Of(Element::Kind kind) {
  Element e;
  e.kind = kind;
  return e;
}

// The ESCAPE clause's character: one character, else the server's error.
char32_t EscapeOf(const std::string& escape, bool oracle) {
  const std::vector<char32_t> e = CodePoints(escape);
  if (e.size() == 1) return e[0];
  if (oracle)
    throw DacError(ErrorKind::kOther, "ORA-01425: escape character must be character string of length 1", 1425,
                   "22019");
  throw DacError(ErrorKind::kOther,
                 "The invalid escape character \"" + escape + "\" was specified in a LIKE predicate.", 506, "22019");
}

// Null: a pattern SQL Server reads as invalid (an escape character last), which matches nothing.
// Oracle refuses an escape before anything but "%", "_" and itself, and one last (ORA-01424);
// SQL Server takes any character after it as a plain one.
std::optional<std::vector<Element>> ReadPattern(const std::vector<char32_t>& p, bool oracle, const std::string& pattern,
                                                std::optional<char32_t> escape) {
  const bool sets = !oracle;
  std::vector<Element> out;
  for (size_t i = 0; i < p.size(); ++i) {
    if (escape && p[i] == *escape) {
      const bool last = i + 1 == p.size();
      if (oracle && (last || (p[i + 1] != U'%' && p[i + 1] != U'_' && p[i + 1] != *escape)))
        throw DacError(ErrorKind::kOther, "ORA-01424: missing or illegal character following the escape character", 1424,
                       "22025");
      if (last) return std::nullopt;
      Element letter = Of(Element::kLetter);
      letter.letter = p[++i];
      out.push_back(std::move(letter));
    } else if (p[i] == U'%') {
      out.push_back(Of(Element::kRun));
    } else if (p[i] == U'_') {
      out.push_back(Of(Element::kOne));
    } else if (p[i] == U'[' && sets) {
      Element set = Of(Element::kSet);
      size_t k = i + 1;
      if (k < p.size() && p[k] == U'^') {
        set.negated = true;
        ++k;
      }
      for (; k < p.size() && p[k] != U']'; ++k) {
        if (escape && p[k] == *escape) {  // "^", "-" or "]" escaped in a set: itself
          if (k + 1 >= p.size()) throw TestServerState::NotModelled("a LIKE set: " + pattern);
          ++k;
          set.ranges.emplace_back(p[k], p[k]);
          continue;
        }
        if (k + 2 < p.size() && p[k + 1] == U'-' && p[k + 2] != U']') {
          // A range orders by the collation; only ASCII ends are modelled (by code point).
          if (!IsAscii(p[k]) || !IsAscii(p[k + 2]))
            throw TestServerState::NotModelled("a LIKE range beyond ASCII: " + pattern);
          set.ranges.emplace_back(p[k], p[k + 2]);
          k += 2;
        } else {
          set.ranges.emplace_back(p[k], p[k]);
        }
      }
      if (k >= p.size() || set.ranges.empty()) throw TestServerState::NotModelled("a LIKE set: " + pattern);
      out.push_back(std::move(set));
      i = k;
    } else {
      Element letter = Of(Element::kLetter);
      letter.letter = p[i];
      out.push_back(std::move(letter));
    }
  }
  return out;
}

// The pattern as read, kept for the next call: a query matches each row against the same one.
struct ReadLike {
  std::string pattern;
  bool oracle = false;
  std::optional<std::string> escape;
  std::optional<std::vector<Element>> elements;
  bool plain = false;  // letters only: matched letter by letter
};

const ReadLike& Read(const std::string& pattern, bool oracle, const std::optional<std::string>& escape) {
  thread_local ReadLike last;
  thread_local bool filled = false;
  if (filled && last.pattern == pattern && last.oracle == oracle && last.escape == escape) return last;
  ReadLike read;
  read.elements = ReadPattern(CodePoints(pattern), oracle, pattern,
                              escape ? std::optional<char32_t>(EscapeOf(*escape, oracle)) : std::nullopt);
  read.plain = read.elements && std::all_of(read.elements->begin(), read.elements->end(),
                                            [](const Element& e) { return e.kind == Element::kLetter; });
  read.pattern = pattern;
  read.oracle = oracle;
  read.escape = escape;
  last = std::move(read);
  filled = true;
  return last;
}

}  // namespace

bool ServerLike(const std::string& text, const std::string& pattern, bool oracle,
                const std::optional<std::string>& escape) {
  const ReadLike& read = Read(pattern, oracle, escape);
  if (!read.elements) return false;
  const std::vector<Element>& p = *read.elements;
  const std::vector<char32_t> t = CodePoints(text);
  const auto same = [oracle](char32_t a, char32_t b) {
    return a == b || (!oracle && os::FoldCaseChar(a) == os::FoldCaseChar(b));
  };
  const auto in_set = [&](const Element& e, char32_t c) {
    bool hit = false;
    for (const auto& [lo, hi] : e.ranges) {
      if (lo == hi) {
        hit = hit || same(c, lo);
      } else if (!IsAscii(c)) {
        // The collation places such a letter among the ASCII ones (ä within a-z): not modelled.
        throw TestServerState::NotModelled("a LIKE range over a character beyond ASCII: " + pattern);
      } else {
        const char32_t f = os::AsciiLowerChar32(c);
        hit = hit || (c >= lo && c <= hi) ||
              (f >= os::AsciiLowerChar32(lo) && f <= os::AsciiLowerChar32(hi));
      }
    }
    return hit != e.negated;
  };
  if (read.plain) {
    // No wildcard: equal letter by letter, by the same rule.
    if (t.size() != p.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
      if (!same(t[i], p[i].letter)) return false;
    return true;
  }
  // matched[j]: the pattern's first j elements match the text read so far.
  std::vector<char> matched(p.size() + 1, 0);
  matched[0] = 1;
  for (size_t j = 0; j < p.size() && p[j].kind == Element::kRun; ++j) matched[j + 1] = 1;
  std::vector<char> next(p.size() + 1, 0);
  for (char32_t c : t) {
    std::fill(next.begin(), next.end(), 0);
    for (size_t j = 0; j < p.size(); ++j) {
      const Element& e = p[j];
      if (e.kind == Element::kRun) {
        next[j + 1] = next[j + 1] || matched[j + 1] || next[j];
        continue;
      }
      if (!matched[j]) continue;
      if (e.kind == Element::kOne || (e.kind == Element::kLetter && same(c, e.letter)) ||
          (e.kind == Element::kSet && in_set(e, c)))
        next[j + 1] = 1;
    }
    // A run after a match may match nothing.
    for (size_t j = 0; j < p.size(); ++j)
      if (p[j].kind == Element::kRun && next[j]) next[j + 1] = 1;
    matched.swap(next);
  }
  return matched[p.size()] != 0;
}

}  // namespace lorvik::dac::test_server
