// Parser and evaluator of client-side filter expressions.
#include "platform/dac/filter_expr.h"
#include "platform/os/ascii.h"

#include <algorithm>
#include <cstdlib>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/dac/error.h"
#include "platform/os/number_text.h"
#include "platform/os/private_files.h"

namespace lorvik::dac {
namespace {

// Moves `i` past the digits, points and exponent of a number text.
void SkipNumber(const std::string& s, size_t& i) {
  while (i < s.size() && (os::IsAsciiDigit(s[i]) || s[i] == '.')) ++i;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && os::IsAsciiDigit(s[i])) ++i;
  }
}

enum class Tok { kEnd, kIdent, kQuotedIdent, kString, kNumber, kOp, kLParen, kRParen, kComma };

struct Token {
  Tok kind;
  std::string text;
};

std::vector<Token> Lex(const std::string& s) {
  std::vector<Token> out;
  size_t i = 0;
  auto fail = [&](const std::string& why) {
    throw DacError(ErrorKind::kOther, "Filter expression error: " + why + " in [" + s + "]");
  };
  // Reads from the opening character at i to its closing one; the closing character doubled
  // stands for itself, as SQL writes literals and delimited names.
  const auto delimited = [&](char close, const char* unclosed) {
    std::string v;
    for (++i;; ++i) {
      if (i >= s.size()) fail(unclosed);
      if (s[i] == close) {
        if (i + 1 >= s.size() || s[i + 1] != close) break;
        ++i;
      }
      v += s[i];
    }
    ++i;
    return v;
  };
  while (i < s.size()) {
    char c = s[i];
    if (os::IsAsciiSpace(c)) {
      ++i;
    } else if (c == '\'') {
      out.push_back({Tok::kString, delimited('\'', "unclosed text literal")});
    } else if (c == '[' || c == '"') {
      out.push_back({Tok::kQuotedIdent, delimited(c == '[' ? ']' : '"', "unclosed name")});
    } else if (os::IsAsciiDigit(c) ||
               (c == '.' && i + 1 < s.size() && os::IsAsciiDigit(s[i + 1]))) {
      size_t b = i;
      SkipNumber(s, i);
      out.push_back({Tok::kNumber, s.substr(b, i - b)});
    } else if (os::IsAsciiLetter(c) || c == '_' ||
               static_cast<unsigned char>(c) >= 0x80) {
      size_t b = i;
      while (i < s.size() && (os::IsAsciiAlnum(s[i]) || s[i] == '_' ||
                              s[i] == '$' || s[i] == '#' || s[i] == '.' ||
                              static_cast<unsigned char>(s[i]) >= 0x80))
        ++i;
      out.push_back({Tok::kIdent, s.substr(b, i - b)});
    } else if (c == '(') {
      out.push_back({Tok::kLParen, "("});
      ++i;
    } else if (c == ')') {
      out.push_back({Tok::kRParen, ")"});
      ++i;
    } else if (c == ',') {
      out.push_back({Tok::kComma, ","});
      ++i;
    } else if (c == '<' || c == '>' || c == '!' || c == '=') {
      // The whole run of operator characters is one operator, so "==" or "=<" is refused by
      // name instead of being read as a neighbour ("==" as ">=") or split in two.
      size_t b = i;
      while (i < s.size() && (s[i] == '<' || s[i] == '>' || s[i] == '!' || s[i] == '=')) ++i;
      const std::string op = s.substr(b, i - b);
      static const char* const kKnown[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
      if (std::none_of(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return op == k; }))
        fail("unknown operator '" + op + "'");
      out.push_back({Tok::kOp, op == "!=" ? "<>" : op});
    } else if (c == '-' || c == '+') {
      // Sign of a number.
      size_t b = i++;
      SkipNumber(s, i);
      if (i == b + 1) fail(std::string("unexpected '") + c + "'");
      out.push_back({Tok::kNumber, s.substr(b, i - b)});
    } else {
      fail(std::string("unexpected '") + c + "'");
    }
  }
  out.push_back({Tok::kEnd, ""});
  return out;
}

// Expression nodes.
struct Node {
  virtual ~Node() = default;
  virtual Value Eval(const std::vector<Value>& row, bool ci) const = 0;
  // The value itself where the node holds or names one, so a comparison copies no text.
  virtual const Value* Held(const std::vector<Value>&) const { return nullptr; }
};
using NodePtr = std::unique_ptr<Node>;

struct Const : Node {
  Value v;
  explicit Const(Value x) : v(std::move(x)) {}
  Value Eval(const std::vector<Value>&, bool) const override { return v; }
  const Value* Held(const std::vector<Value>&) const override { return &v; }
};

struct FieldRef : Node {
  int index;
  explicit FieldRef(int i) : index(i) {}
  Value Eval(const std::vector<Value>& row, bool) const override {
    return static_cast<size_t>(index) < row.size() ? row[index] : Value();
  }
  const Value* Held(const std::vector<Value>& row) const override {
    return static_cast<size_t>(index) < row.size() ? &row[index] : nullptr;
  }
};

bool Truthy(const Value& v) { return !v.IsNull() && v.type() == ValueType::kBool && *v.Get<bool>(); }

// A run of ANDs or ORs is one node, so a long condition list does not nest.
struct Logic : Node {
  bool is_and;
  std::vector<NodePtr> terms;
  Value Eval(const std::vector<Value>& row, bool ci) const override {
    for (const NodePtr& t : terms) {
      bool x = Truthy(t->Eval(row, ci));
      if (is_and != x) return Value(x);
    }
    return Value(is_and);
  }
};

struct Not : Node {
  NodePtr a;
  Value Eval(const std::vector<Value>& row, bool ci) const override {
    return Value(!Truthy(a->Eval(row, ci)));
  }
};

std::string FileNameOf(const std::string& path) {
  size_t p = path.find_last_of("/\\");
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string FolderOf(const std::string& path) {
  size_t p = path.find_last_of("/\\");
  return p == std::string::npos ? std::string() : path.substr(0, p);
}

struct Func : Node {
  std::string name;  // upper case
  std::vector<NodePtr> args;
  Value Eval(const std::vector<Value>& row, bool ci) const override {
    Value a = args[0]->Eval(row, ci);
    if (name == "CMPFILENAME" || name == "CMPFILEPATH") {
      Value b = args[1]->Eval(row, ci);
      if (a.IsNull() || b.IsNull()) return Value(false);
      auto part = name == "CMPFILENAME" ? FileNameOf : FolderOf;
      return Value(os::EqualsFoldCase(part(a.AsString()), part(b.AsString())));
    }
    if (a.IsNull()) return a;
    if (name == "UPPER") return Value(os::UpperCase(a.AsString()));
    if (name == "LOWER") return Value(os::LowerCase(a.AsString()));
    std::string s = a.AsString();  // TRIM
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return Value(std::string());
    return Value(s.substr(b, s.find_last_not_of(' ') - b + 1));
  }
};

struct Compare : Node {
  enum class Op { kEq, kNe, kLt, kGt, kLe, kGe, kLike };
  Op op = Op::kEq;
  bool negate = false;
  NodePtr a, b;
  static Op OpOf(const std::string& text) {
    if (text == "=") return Op::kEq;
    if (text == "<>") return Op::kNe;
    if (text == "<") return Op::kLt;
    if (text == ">") return Op::kGt;
    if (text == "<=") return Op::kLe;
    if (text == ">=") return Op::kGe;
    throw DacError(ErrorKind::kOther, "Filter expression error: unknown operator '" + text + "'");
  }
  Value Eval(const std::vector<Value>& row, bool ci) const override {
    Value xv, yv;
    const Value* x = a->Held(row);
    if (!x) x = &(xv = a->Eval(row, ci));
    const Value* y = b->Held(row);
    if (!y) y = &(yv = b->Eval(row, ci));
    if (x->IsNull() || y->IsNull()) return Value(false);
    bool r;
    if (op == Op::kLike) {
      r = LikeMatch(x->AsString(), y->AsString(), ci);
    } else {
      int c = CompareValues(*x, *y, ci);
      switch (op) {
        case Op::kEq: r = c == 0; break;
        case Op::kNe: r = c != 0; break;
        case Op::kLt: r = c < 0; break;
        case Op::kGt: r = c > 0; break;
        case Op::kLe: r = c <= 0; break;
        default: r = c >= 0; break;
      }
    }
    return Value(negate ? !r : r);
  }
};

struct IsNull : Node {
  bool negate = false;
  NodePtr a;
  Value Eval(const std::vector<Value>& row, bool ci) const override {
    bool r = a->Eval(row, ci).IsNull();
    return Value(negate ? !r : r);
  }
};

struct In : Node {
  bool negate = false;
  NodePtr a;
  std::vector<NodePtr> list;
  Value Eval(const std::vector<Value>& row, bool ci) const override {
    Value x = a->Eval(row, ci);
    if (x.IsNull()) return Value(false);
    bool found = false;
    for (const auto& n : list) {
      Value y = n->Eval(row, ci);
      if (!y.IsNull() && CompareValues(x, y, ci) == 0) {
        found = true;
        break;
      }
    }
    return Value(negate ? !found : found);
  }
};

class Parser {
 public:
  Parser(const std::string& text, const FilterExpr::FieldResolver& resolve)
      : text_(text), toks_(Lex(text)), resolve_(resolve) {}

  NodePtr ParseAll() {
    NodePtr n = Or();
    if (Peek().kind != Tok::kEnd) Fail("unexpected '" + Peek().text + "'");
    return n;
  }

 private:
  const Token& Peek() const { return toks_[pos_]; }
  bool IsWord(const char* w) const {
    return Peek().kind == Tok::kIdent && os::EqualsNoCase(Peek().text, w);
  }
  bool IsWordAt(size_t k, const char* w) const {
    return pos_ + k < toks_.size() && toks_[pos_ + k].kind == Tok::kIdent &&
           os::EqualsNoCase(toks_[pos_ + k].text, w);
  }
  [[noreturn]] void Fail(const std::string& why) const {
    throw DacError(ErrorKind::kOther, "Filter expression error: " + why + " in [" + text_ + "]");
  }
  void Expect(Tok kind, const char* what) {
    if (Peek().kind != kind) Fail(std::string("expected ") + what);
    ++pos_;
  }

  // Parentheses, NOT and function calls nest; the depth is capped so that neither parsing nor
  // evaluating a hostile text can exhaust the stack.
  static constexpr int kMaxDepth = 200;
  struct Nest {
    explicit Nest(Parser& p) : p_(p) {
      if (++p_.depth_ > kMaxDepth) p_.Fail("nested more than " + std::to_string(kMaxDepth) + " levels deep");
    }
    ~Nest() { --p_.depth_; }
    Parser& p_;
  };

  NodePtr Or() {
    Nest nest(*this);
    NodePtr n = And();
    if (!IsWord("OR")) return n;
    auto l = std::make_unique<Logic>();
    l->is_and = false;
    l->terms.push_back(std::move(n));
    while (IsWord("OR")) {
      ++pos_;
      l->terms.push_back(And());
    }
    return l;
  }
  NodePtr And() {
    NodePtr n = NotExpr();
    if (!IsWord("AND")) return n;
    auto l = std::make_unique<Logic>();
    l->is_and = true;
    l->terms.push_back(std::move(n));
    while (IsWord("AND")) {
      ++pos_;
      l->terms.push_back(NotExpr());
    }
    return l;
  }
  NodePtr NotExpr() {
    if (IsWord("NOT")) {
      Nest nest(*this);
      ++pos_;
      auto n = std::make_unique<Not>();
      n->a = NotExpr();
      return n;
    }
    return Comparison();
  }
  NodePtr Comparison() {
    NodePtr a = Operand();
    if (Peek().kind == Tok::kOp) {
      auto c = std::make_unique<Compare>();
      c->op = Compare::OpOf(toks_[pos_++].text);
      c->a = std::move(a);
      c->b = Operand();
      return c;
    }
    bool negate = false;
    if (IsWord("NOT") && (IsWordAt(1, "LIKE") || IsWordAt(1, "IN"))) {
      negate = true;
      ++pos_;
    }
    if (IsWord("LIKE")) {
      ++pos_;
      auto c = std::make_unique<Compare>();
      c->op = Compare::Op::kLike;
      c->negate = negate;
      c->a = std::move(a);
      c->b = Operand();
      return c;
    }
    if (IsWord("IN")) {
      ++pos_;
      auto in = std::make_unique<In>();
      in->negate = negate;
      in->a = std::move(a);
      Expect(Tok::kLParen, "'('");
      for (;;) {
        in->list.push_back(Operand());
        if (Peek().kind == Tok::kComma) {
          ++pos_;
          continue;
        }
        break;
      }
      Expect(Tok::kRParen, "')'");
      return in;
    }
    if (IsWord("IS")) {
      ++pos_;
      auto n = std::make_unique<IsNull>();
      if (IsWord("NOT")) {
        n->negate = true;
        ++pos_;
      }
      if (!IsWord("NULL")) Fail("expected NULL after IS");
      ++pos_;
      n->a = std::move(a);
      return n;
    }
    return a;
  }
  // A whole number text read by the system's number reader: an integer when it has neither point
  // nor exponent and fits 64 bits, else a real; anything else fails.
  Value NumberValue(const std::string& text) {
    if (text.find_first_of(".eE") == std::string::npos)
      if (const std::optional<int64_t> i = os::ReadInt64(text)) return Value(*i);
    const std::optional<double> d = os::ParseDouble(text);
    if (!d) Fail("bad number '" + text + "'");
    return Value(*d);
  }
  NodePtr Operand() {
    const Token t = Peek();
    switch (t.kind) {
      case Tok::kString:
        ++pos_;
        return std::make_unique<Const>(Value(t.text));
      case Tok::kNumber: {
        ++pos_;
        return std::make_unique<Const>(NumberValue(t.text));
      }
      case Tok::kLParen: {
        ++pos_;
        NodePtr n = Or();
        Expect(Tok::kRParen, "')'");
        return n;
      }
      case Tok::kQuotedIdent:
        ++pos_;
        return Field(t.text);
      case Tok::kIdent: {
        ++pos_;
        std::string up = os::AsciiUpper(t.text);
        if (Peek().kind == Tok::kLParen) {
          static const char* kFuncs[] = {"UPPER", "LOWER", "TRIM", "CMPFILENAME", "CMPFILEPATH"};
          if (std::none_of(std::begin(kFuncs), std::end(kFuncs),
                           [&](const char* f) { return up == f; }))
            Fail("unknown function " + t.text);
          ++pos_;
          auto f = std::make_unique<Func>();
          f->name = up;
          f->args.push_back(Or());
          if (up.rfind("CMPFILE", 0) == 0) {
            Expect(Tok::kComma, "','");
            f->args.push_back(Or());
          }
          Expect(Tok::kRParen, "')'");
          return f;
        }
        if (up == "NULL") return std::make_unique<Const>(Value());
        if (up == "TRUE") return std::make_unique<Const>(Value(true));
        if (up == "FALSE") return std::make_unique<Const>(Value(false));
        return Field(t.text);
      }
      default:
        Fail(t.kind == Tok::kEnd ? "unexpected end" : "unexpected '" + t.text + "'");
    }
  }
  NodePtr Field(const std::string& name) {
    int idx = resolve_(name);
    if (idx < 0) Fail("unknown field " + name);
    return std::make_unique<FieldRef>(idx);
  }

  std::string text_;
  std::vector<Token> toks_;
  size_t pos_ = 0;
  int depth_ = 0;
  const FilterExpr::FieldResolver& resolve_;
};

class ParsedFilter : public FilterExpr {
 public:
  explicit ParsedFilter(NodePtr root) : root_(std::move(root)) {}
  bool Matches(const std::vector<Value>& row, bool ci) const override {
    return Truthy(root_->Eval(row, ci));
  }

 private:
  NodePtr root_;
};

// LIKE by the parts between "%": the first part is anchored at the start, the last at the end,
// and each part between them is taken at its leftmost place after the one before (leftmost is
// never worse for what follows). A part without "_" is found with a failure table, so such
// patterns cost text length plus pattern length; a part holding "_" is tried place by place.
class LikePattern {
 public:
  LikePattern(const std::string& text, const std::string& pattern, bool ci) : t_(text), ci_(ci) {
    // Views into the pattern: a filter runs this once per row, so nothing is copied.
    const std::string_view p(pattern);
    size_t start = 0;
    for (;;) {
      const size_t pct = p.find('%', start);
      parts_.push_back(p.substr(start, pct == std::string::npos ? std::string::npos : pct - start));
      if (pct == std::string::npos) break;
      start = pct + 1;
    }
  }

  bool Match() {
    if (parts_.size() == 1) return MatchHere(parts_[0], 0) == t_.size();
    size_t pos = MatchHere(parts_.front(), 0);
    if (pos == kNone) return false;
    for (size_t i = 1; i + 1 < parts_.size(); ++i) {
      pos = Find(parts_[i], pos);
      if (pos == kNone) return false;
    }
    // The last part ends the text; its start is found from the end, characters counted by "_".
    const std::string_view last = parts_.back();
    for (size_t from = t_.size() + 1; from-- > pos;) {
      if (!IsCharacterStart(t_, from)) continue;
      const size_t end = MatchHere(last, from);
      if (end == t_.size()) return true;
      if (t_.size() - from > 4 * last.size() + 4) break;  // longer than any match of the part
    }
    return false;
  }

 private:
  static constexpr size_t kNone = std::string::npos;

  // A byte that starts no well-formed sequence is a character of its own.
  size_t NextChar(size_t k) const { return k + std::max<size_t>(os::Utf8SequenceAt(t_, k), 1); }
  bool Same(char a, char b) const {
    return ci_ ? os::AsciiUpperChar(a) == os::AsciiUpperChar(b) : a == b;
  }

  // The end of `part` matched at `at` (a character's start), or kNone. Equal bytes are equal
  // characters when each run of them also ends between characters of the text: a stray byte of
  // the pattern then never matches the first byte of a letter.
  size_t MatchHere(std::string_view part, size_t at) const {
    for (size_t i = 0; i < part.size(); ++i) {
      if (at >= t_.size()) return kNone;
      if (part[i] == '_') {
        at = NextChar(at);
        continue;
      }
      if (!Same(t_[at], part[i])) return kNone;
      ++at;
      if ((i + 1 == part.size() || part[i + 1] == '_') && !IsCharacterStart(t_, at)) return kNone;
    }
    return at;
  }

  // The end of the leftmost match of `part` starting at or after `from`, or kNone.
  size_t Find(std::string_view part, size_t from) const {
    if (part.empty()) return from;
    if (part.find('_') != std::string::npos) {
      for (size_t at = from; at < t_.size(); at = NextChar(at))
        if (size_t end = MatchHere(part, at); end != kNone) return end;
      return kNone;
    }
    // Knuth-Morris-Pratt over bytes: a literal part of valid text starts on a character.
    std::vector<size_t> fail(part.size(), 0);
    for (size_t i = 1, k = 0; i < part.size(); ++i) {
      while (k > 0 && !Same(part[i], part[k])) k = fail[k - 1];
      if (Same(part[i], part[k])) ++k;
      fail[i] = k;
    }
    for (size_t i = from, k = 0; i < t_.size(); ++i) {
      while (k > 0 && !Same(t_[i], part[k])) k = fail[k - 1];
      if (Same(t_[i], part[k])) ++k;
      if (k == part.size()) {
        if (IsCharacterStart(t_, i + 1 - k) && IsCharacterStart(t_, i + 1)) return i + 1;
        k = fail[k - 1];
      }
    }
    return kNone;
  }

  const std::string& t_;
  bool ci_;
  std::vector<std::string_view> parts_;
};

bool LikeAt(const std::string& t, const std::string& p, bool ci) { return LikePattern(t, p, ci).Match(); }

}  // namespace

std::shared_ptr<const FilterExpr> FilterExpr::Parse(const std::string& text,
                                                    const FieldResolver& resolve) {
  Parser p(text, resolve);
  return std::make_shared<ParsedFilter>(p.ParseAll());
}

bool IsCharacterStart(std::string_view text, size_t at) {
  if (at == 0 || at >= text.size()) return true;
  if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return true;  // no continuation byte
  // Only a well-formed sequence starting at most three bytes before can cover `at`; its lead byte
  // is never inside another sequence.
  for (size_t from = at > 3 ? at - 3 : 0; from < at; ++from)
    if (os::Utf8SequenceAt(text, from) > at - from) return false;
  return true;
}

bool StartsWithCharacters(std::string_view text, std::string_view start) {
  return text.starts_with(start) && IsCharacterStart(text, start.size());
}

bool LikeMatch(const std::string& text, const std::string& pattern, bool case_insensitive) {
  // Case-blind LIKE follows the layer's one case rule, as "=" does; ASCII texts fold alike
  // byte by byte, so only others are folded whole (the wildcards fold to themselves).
  const auto ascii = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  if (case_insensitive && !(ascii(text) && ascii(pattern)))
    return LikeAt(os::FoldCase(text), os::FoldCase(pattern), false);
  return LikeAt(text, pattern, case_insensitive);
}

bool LikeMatchAsciiBlind(const std::string& text, const std::string& pattern) {
  return LikeAt(text, pattern, true);
}

}  // namespace lorvik::dac
