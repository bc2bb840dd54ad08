// JSON value tree: compact writer and a recursive-descent reader.
#include "json/json_value.h"

#include "core/text_utils.h"


namespace lorvik {

// Turns a tree of JSON values into compact text and builds such a tree from text. Writing is a
// recursion over AppendTo: containers add their punctuation and pass the same output string to
// their members, so ToString starts with one empty buffer. Reading goes through ParseJSONValue,
// whose Reader moves one cursor forward and returns null up through the recursion at the first
// error. Both directions share Utf8SequenceLength, but the writer replaces malformed bytes while
// the reader rejects the text.
std::string TJSONAncestor::ToString() const {
  std::string out;
  AppendTo(out);
  return out;
}

namespace {

// Length of the well-formed UTF-8 sequence at the start of `s` (shortest form, no surrogates,
// at most U+10FFFF), or 0 when it is not one.
size_t Utf8SequenceLength(std::string_view s) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return 1;
  size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // C0 and C1 are left out because they could only start an overlong form of an ASCII character.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    // After E0 a second byte below A0 would encode a value under U+0800, which fits in two bytes.
    if (b0 == 0xE0) lo = 0xA0;
    // ED A0 would begin U+D800, the first surrogate, so the second byte stops at 9F.
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    // The same shortest-form rule for four bytes: F0 90 begins U+10000, and anything lower fits in
    // three.
    if (b0 == 0xF0) lo = 0x90;
    // F4 8F BF BF is U+10FFFF, the last code point.
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Must come before s[1] and the loop below, which index up to len - 1.
  if (s.size() < len) return 0;
  const auto b1 = static_cast<unsigned char>(s[1]);
  if (b1 < lo || b1 > hi) return 0;
  for (size_t k = 2; k < len; ++k) {
    if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return 0;
  }
  return len;
}

}  // namespace

// Unescaped characters are not copied one at a time: `plain` marks where the pending run starts,
// and the run is flushed only when a character needs replacing, and once more at the end. Each
// branch that flushes must also move `plain` past the current character, or it would be written
// twice.
void AppendJSONString(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  size_t plain = 0;  // start of the run of characters that need no escape
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
      // Bytes that are not UTF-8 would make the output no JSON: each becomes U+FFFD.
      const size_t len = Utf8SequenceLength(text.substr(i));
      if (len > 0) {
        // The loop's own ++i supplies the last step. The sequence stays in the pending run, so
        // `plain` is not touched.
        i += len - 1;
        continue;
      }
      out.append(text.data() + plain, i - plain);
      // Only one byte is dropped, and scanning resumes at the next. A text ending in the cut-off
      // sequence E2 82 therefore gives two replacement characters.
      plain = i + 1;
      out += "\xEF\xBF\xBD";
      continue;
    }
    if (u >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20) {
          out += "\\u00";
          out += kHex[u >> 4];
          out += kHex[u & 15];
        }
    }
  }
  out.append(text.data() + plain, text.size() - plain);
  out += '"';
}

void TJSONString::AppendTo(std::string& out) const { AppendJSONString(out, value_); }
std::unique_ptr<TJSONValue> TJSONString::Clone() const { return std::make_unique<TJSONString>(value_); }
std::unique_ptr<TJSONValue> TJSONNumber::Clone() const { return std::make_unique<TJSONNumber>(text_); }
std::unique_ptr<TJSONValue> TJSONTrue::Clone() const { return std::make_unique<TJSONTrue>(); }
std::unique_ptr<TJSONValue> TJSONFalse::Clone() const { return std::make_unique<TJSONFalse>(); }
std::unique_ptr<TJSONValue> TJSONNull::Clone() const { return std::make_unique<TJSONNull>(); }

void TJSONPair::AppendTo(std::string& out) const {
  AppendJSONString(out, name_);
  out += ':';
  if (value_) {
    value_->AppendTo(out);
  } else {
    out += "null";
  }
}

void TJSONObject::AppendTo(std::string& out) const {
  out += '{';
  for (size_t i = 0; i < pairs_.size(); ++i) {
    if (i > 0) out += ',';
    pairs_[i].AppendTo(out);
  }
  out += '}';
}

std::unique_ptr<TJSONValue> TJSONObject::Clone() const {
  auto copy = std::make_unique<TJSONObject>();
  // A pair without a value stays without one in the copy, though both print as null.
  for (const auto& p : pairs_) copy->AddPair(p.Name(), p.Value() ? p.Value()->Clone() : nullptr);
  return copy;
}

// Takes the contents out of the passed pair, which must not be null; the emptied holder is freed
// on return. The result points at the stored pair, not at the one handed in.
TJSONPair* TJSONObject::AddPair(std::unique_ptr<TJSONPair> pair) { return AddPair(std::move(*pair)); }

TJSONPair* TJSONObject::AddPair(TJSONPair&& pair) {
  pairs_.push_back(std::move(pair));
  return &pairs_.back();
}

TJSONPair* TJSONObject::AddPair(std::string name, std::unique_ptr<TJSONValue> value) {
  pairs_.emplace_back(std::move(name), std::move(value));
  return &pairs_.back();
}

// Linear search in insertion order. AddPair does not check for duplicates, so with {"a":1,"a":2}
// the first pair is found and the second is reachable only by other means.
TJSONPair* TJSONObject::Get(std::string_view name) const {
  for (const auto& p : pairs_) {
    if (p.Name() == name) return const_cast<TJSONPair*>(&p);
  }
  return nullptr;
}

TJSONValue* TJSONObject::GetValue(std::string_view name) const {
  TJSONPair* p = Get(name);
  // Null means either that the name is absent or that its pair holds no value; call Get to tell
  // them apart.
  return p ? p->Value() : nullptr;
}

void TJSONArray::AppendTo(std::string& out) const {
  out += '[';
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i > 0) out += ',';
    items_[i]->AppendTo(out);
  }
  out += ']';
}

std::unique_ptr<TJSONValue> TJSONArray::Clone() const {
  auto copy = std::make_unique<TJSONArray>();
  // Unlike pairs in an object, array items are dereferenced unchecked here and in AppendTo, so a
  // null pointer must not be added; JSON null is a TJSONNull.
  for (const auto& v : items_) copy->Add(v->Clone());
  return copy;
}

TJSONValue* TJSONArray::Add(std::unique_ptr<TJSONValue> value) {
  items_.push_back(std::move(value));
  return items_.back().get();
}

namespace {

// Recursive-descent reader of one JSON text. Numbers keep their text; besides the JSON number
// forms it takes NAN, INF and -INF, which the writer uses for those doubles. Containers get
// exactly the room their members need: members are gathered on shared stacks first.
class Reader {
 public:
  explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  std::unique_ptr<TJSONValue> ParseDocument() {
    auto v = Value(0);
    if (!v) return nullptr;
    SkipBlanks();
    // Anything but blanks after the value fails the whole text, which also catches leftovers such
    // as the second digit of "01".
    return p_ == end_ ? std::move(v) : nullptr;
  }

 private:
  void SkipBlanks() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }
  // Moves the cursor only on a full match. It does not look at what follows the word: for "nullx"
  // it accepts null, and the caller then fails on the x.
  bool Literal(std::string_view word) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }
  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  // `depth` counts the containers already open around this value. On success the cursor stands
  // just after the value; a null result means a syntax error, never a JSON null.
  std::unique_ptr<TJSONValue> Value(int depth) {
    SkipBlanks();
    if (p_ == end_) return nullptr;
    switch (*p_) {
      case '{': return Object(depth + 1);
      case '[': return Array(depth + 1);
      case '"': {
        std::string s;
        if (!String(s)) return nullptr;
        return std::make_unique<TJSONString>(std::move(s));
      }
      case 't': return Literal("true") ? std::make_unique<TJSONTrue>() : nullptr;
      case 'f': return Literal("false") ? std::make_unique<TJSONFalse>() : nullptr;
      case 'n': return Literal("null") ? std::make_unique<TJSONNull>() : nullptr;
      case 'N': return Literal("NAN") ? std::make_unique<TJSONNumber>("NAN") : nullptr;
      case 'I': return Literal("INF") ? std::make_unique<TJSONNumber>("INF") : nullptr;
      default: return Number();
    }
  }

  std::unique_ptr<TJSONValue> Number() {
    const char* start = p_;
    if (p_ < end_ && *p_ == '-') {
      ++p_;
      if (Literal("INF")) return std::make_unique<TJSONNumber>("-INF");
    }
    if (p_ == end_ || !Digit(*p_)) return nullptr;
    // A leading zero ends the integer part, so no further digits are taken after it.
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ < end_ && Digit(*p_)) ++p_;
    }
    if (p_ < end_ && *p_ == '.') {
      ++p_;
      if (p_ == end_ || !Digit(*p_)) return nullptr;
      while (p_ < end_ && Digit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !Digit(*p_)) return nullptr;
      while (p_ < end_ && Digit(*p_)) ++p_;
    }
    return std::make_unique<TJSONNumber>(std::string(start, p_));
  }

  // Four hex digits of a \u escape.
  bool Hex4(uint32_t& out) {
    // Checked once up front so that the loop can read four characters without testing for the end.
    if (end_ - p_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      out <<= 4;
      if (Digit(c)) out |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') out |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') out |= static_cast<uint32_t>(c - 'A' + 10);
      else return false;
    }
    return true;
  }

  // A quoted string at p_: escapes decoded, raw bytes valid UTF-8, no raw control characters.
  bool String(std::string& s) {
    // Callers have already seen the quote at p_, so it is skipped unchecked.
    ++p_;  // opening quote
    for (;;) {
      const char* run = p_;
      while (p_ < end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20) {
        if (static_cast<unsigned char>(*p_) < 0x80) {
          ++p_;
          continue;
        }
        const size_t len = Utf8SequenceLength(std::string_view(p_, static_cast<size_t>(end_ - p_)));
        if (len == 0) return false;
        p_ += len;
      }
      s.append(run, p_);
      if (p_ == end_) return false;
      const char c = *p_++;
      if (c == '"') return true;
      if (c != '\\') return false;  // a raw control character
      if (p_ == end_) return false;
      switch (*p_++) {
        case '"': s += '"'; break;
        case '\\': s += '\\'; break;
        case '/': s += '/'; break;
        case 'b': s += '\b'; break;
        case 'f': s += '\f'; break;
        case 'n': s += '\n'; break;
        case 'r': s += '\r'; break;
        case 't': s += '\t'; break;
        case 'u': {
          uint32_t cp = 0;
          if (!Hex4(cp)) return false;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a lone low surrogate
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t low = 0;
            // A high surrogate counts only with an escaped low one directly behind it.
            if (!Literal("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(s, cp);
          break;
        }
        default: return false;
      }
    }
  }

  std::unique_ptr<TJSONValue> Object(int depth) {
    // The outermost container arrives with depth 1, so exactly kMaxJSONParseDepth levels are
    // accepted. The limit bounds the recursion, and with it the call stack used by hostile or
    // broken nesting.
    if (depth > kMaxJSONParseDepth) return nullptr;
    ++p_;
    // Members from `base` upward belong to this object; those below belong to enclosing ones still
    // being read. In {"a":1,"b":{"c":2}} the inner object starts at base 1, above "a", because "b"
    // is pushed only once its value is complete.
    const size_t base = pairs_.size();
    SkipBlanks();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return std::make_unique<TJSONObject>();
    }
    for (;;) {
      SkipBlanks();
      std::string name;
      // Also reached after a comma, so a trailing comma as in {"a":1,} fails here.
      if (p_ == end_ || *p_ != '"' || !String(name)) return nullptr;
      SkipBlanks();
      if (p_ == end_ || *p_ != ':') return nullptr;
      ++p_;
      auto v = Value(depth);
      // Members already gathered stay on the stack, which does no harm: the error ends the whole
      // parse and the Reader goes with it.
      if (!v) return nullptr;
      pairs_.emplace_back(std::move(name), std::move(v));
      SkipBlanks();
      if (p_ == end_) return nullptr;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != '}') return nullptr;
      ++p_;
      break;
    }
    auto obj = std::make_unique<TJSONObject>();
    obj->Reserve(pairs_.size() - base);
    for (size_t i = base; i < pairs_.size(); ++i) obj->AddPair(std::move(pairs_[i]));
    // Removes the moved-from entries so that the enclosing object finds the stack as it left it.
    pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(base), pairs_.end());
    return obj;
  }

  std::unique_ptr<TJSONValue> Array(int depth) {
    if (depth > kMaxJSONParseDepth) return nullptr;
    ++p_;
    // Same scheme as in Object, on a separate stack, so arrays and objects can nest in each other
    // without mixing members.
    const size_t base = items_.size();
    SkipBlanks();
    if (p_ < end_ && *p_ == ']') {
      ++p_;
      return std::make_unique<TJSONArray>();
    }
    for (;;) {
      auto v = Value(depth);
      // Rejects a trailing comma too: for [1,] Value meets the bracket, falls through to Number
      // and gets null.
      if (!v) return nullptr;
      items_.push_back(std::move(v));
      SkipBlanks();
      if (p_ == end_) return nullptr;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != ']') return nullptr;
      ++p_;
      break;
    }
    auto arr = std::make_unique<TJSONArray>();
    arr->Reserve(items_.size() - base);
    for (size_t i = base; i < items_.size(); ++i) arr->Add(std::move(items_[i]));
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(base), items_.end());
    return arr;
  }

  const char* p_;
  const char* end_;
  std::vector<TJSONPair> pairs_;
  std::vector<std::unique_ptr<TJSONValue>> items_;
};

}  // namespace

// Returns null for any malformed text, including an empty or blank one, with no error position.
// Each call uses its own Reader, so no state carries over.
std::unique_ptr<TJSONValue> ParseJSONValue(std::string_view text) {
  Reader reader(text);
  return reader.ParseDocument();
}

}  // namespace lorvik
