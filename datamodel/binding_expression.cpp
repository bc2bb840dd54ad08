// A recursive-descent evaluator for the expressions that bound objects build.
#include "datamodel/binding_expression.h"


#include "core/format.h"
#include "datamodel/binding_methods.h"
#include "datamodel/binding_registry.h"
#include "platform/os/ascii.h"

namespace lorvik {
namespace {

// Evaluates while it parses, without building a tree: Comparison reads one or two Primary values,
// and Primary may enter Call, whose arguments are Comparisons again. All of them advance the
// shared cursor p_, so a Parser serves for one Run. Every argument of a call is evaluated,
// including the branch that IfThenElseInt does not choose.
class Parser {
 public:
  Parser(std::string_view text, const std::vector<TBindScope>& scopes) : t_(text), scopes_(scopes) {}

  TBindValue Run() {
    TBindValue v = Comparison();
    SkipBlanks();
    // Comparison handles a single operator, so the rest of "1 = 1 = 1" is still unread here and is
    // refused.
    if (p_ != t_.size()) Fail("unexpected text");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw TBindingError("Binding expression \"" + std::string(t_) + "\": " + what + " at " +
                        std::to_string(p_ + 1));
  }
  void SkipBlanks() {
    while (p_ < t_.size() && os::IsAsciiSpace(t_[p_])) ++p_;
  }
  bool Accept(std::string_view token) {
    SkipBlanks();
    // At the end of the text substr yields an empty view, which matches no token. Blanks stay
    // skipped even when the token is not there.
    if (t_.substr(p_, token.size()) != token) return false;
    p_ += token.size();
    return true;
  }
  static bool IsNameChar(char c) {
    return os::IsAsciiAlnum(c) || c == '_';
  }
  std::string Name() {
    SkipBlanks();
    const size_t start = p_;
    while (p_ < t_.size() && IsNameChar(t_[p_])) ++p_;
    if (start == p_) Fail("name expected");
    return std::string(t_.substr(start, p_ - start));
  }

  TBindValue Comparison() {
    TBindValue left = Primary();
    if (Accept("<>")) {
      TBindValue eq = BindValuesEqual(left, Primary());
      // An Empty comparison stays Empty; negating it would turn "no value" into True or False.
      return eq.IsEmpty() ? eq : TBindValue::Bool(eq.i == 0);
    }
    if (Accept("=")) return BindValuesEqual(left, Primary());
    return left;
  }

  TBindValue Primary() {
    SkipBlanks();
    if (p_ >= t_.size()) Fail("value expected");
    const char c = t_[p_];
    if (c == '"' || c == '\'') return Quoted(c);
    // Must come before Name, which accepts digits too and would take 25 for a name.
    if (c == '-' || c == '+' || os::IsAsciiDigit(c)) return Number();
    const std::string name = Name();
    // The parenthesis is tested before the constants and the scopes, so a name followed by "(" is
    // a method call in every case.
    if (Accept("(")) return Call(name);
    if (os::AsciiUpper(name) == "TRUE") return TBindValue::Bool(true);
    if (os::AsciiUpper(name) == "FALSE") return TBindValue::Bool(false);
    if (!Accept(".")) Fail("\".\" expected after " + name);
    const std::string property = Name();
    // The first scope with a matching name wins. The property name is passed on as written, so its
    // letter case is up to the scope's read.
    for (const TBindScope& scope : scopes_)
      if (os::AsciiUpper(scope.name) == os::AsciiUpper(name)) return scope.read(property);
    Fail("unknown scope " + name);
  }

  TBindValue Quoted(char quote) {
    ++p_;
    std::string s;
    while (true) {
      if (p_ >= t_.size()) Fail("unterminated text");
      if (t_[p_] == quote) {
        // A doubled quote stands for one quote character and does not end the text: 'it''s' yields
        // it's.
        if (p_ + 1 < t_.size() && t_[p_ + 1] == quote) {
          s += quote;
          p_ += 2;
          continue;
        }
        ++p_;
        return TBindValue::Str(std::move(s));
      }
      s += t_[p_++];
    }
  }

  TBindValue Number() {
    const size_t start = p_;
    if (t_[p_] == '-' || t_[p_] == '+') ++p_;
    bool isFloat = false;
    while (p_ < t_.size() && (os::IsAsciiDigit(t_[p_]) || t_[p_] == '.' ||
                              t_[p_] == 'e' || t_[p_] == 'E')) {
      if (!os::IsAsciiDigit(t_[p_])) isFloat = true;
      ++p_;
    }
    const std::string_view text = t_.substr(start, p_ - start);
    if (!isFloat) {
      int64_t v = 0;
      // The kind depends on the size: 2 becomes Integer, 3000000000 becomes Int64. This matters to
      // methods such as FindPosInList, which look for Integer but not for Int64. Digits that
      // TryStrToInt64 refuses go on to the float reading below.
      if (TryStrToInt64(text, v))
        return v >= INT32_MIN && v <= INT32_MAX ? TBindValue::Int(v) : TBindValue::Int64(v);
    }
    double d = 0;
    // Literals use the invariant settings, so an expression reads the same whatever the process
    // format settings are.
    if (!TryStrToFloat(text, d, FormatSettings::Invariant())) Fail("malformed number");
    return TBindValue::Float(d);
  }

  TBindValue Call(const std::string& name) {
    const TBindMethod method = BindingRegistry().FindMethod(name);
    if (method == nullptr) Fail("unknown method " + name);
    std::vector<TBindValue> args;
    // An empty list such as Round() passes no arguments; the method itself checks the count.
    if (!Accept(")")) {
      do {
        args.push_back(Comparison());
      } while (Accept(","));
      if (!Accept(")")) Fail("\")\" expected");
    }
    return method(args);
  }

  // The parser copies neither the text nor the scopes, so both must outlive it.
  std::string_view t_;
  const std::vector<TBindScope>& scopes_;
  size_t p_ = 0;
};

}  // namespace

TBindValue EvaluateBindingExpression(std::string_view expression,
                                     const std::vector<TBindScope>& scopes) {
  return Parser(expression, scopes).Run();
}

}  // namespace lorvik
