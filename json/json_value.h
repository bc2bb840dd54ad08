// The JSON value tree of the marshalled object format: objects keep their members in the order
// they were added or read, numbers keep their text, and the writer is compact and hand-made.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lorvik {

// Base of values and pairs. Not thread-safe; a tree belongs to one thread at a time.
class TJSONAncestor {
 public:
  virtual ~TJSONAncestor() = default;
  // The class name ("TJSONObject", "TJSONPair", ...), used in error texts.
  virtual const char* ClassName() const = 0;
  // Compact JSON text (no white space).
  std::string ToString() const;
  virtual void AppendTo(std::string& out) const = 0;
};

class TJSONValue : public TJSONAncestor {
 public:
  virtual std::unique_ptr<TJSONValue> Clone() const = 0;
};

class TJSONString : public TJSONValue {
 public:
  explicit TJSONString(std::string value) : value_(std::move(value)) {}
  const char* ClassName() const override { return "TJSONString"; }
  void AppendTo(std::string& out) const override;
  std::unique_ptr<TJSONValue> Clone() const override;
  const std::string& Value() const { return value_; }

 private:
  std::string value_;
};

// A number held as its text, which is written unchanged (also a set literal such as [1,3]).
class TJSONNumber : public TJSONValue {
 public:
  explicit TJSONNumber(std::string text) : text_(std::move(text)) {}
  const char* ClassName() const override { return "TJSONNumber"; }
  void AppendTo(std::string& out) const override { out += text_; }
  std::unique_ptr<TJSONValue> Clone() const override;
  const std::string& Value() const { return text_; }

 private:
  std::string text_;
};

class TJSONTrue : public TJSONValue {
 public:
  const char* ClassName() const override { return "TJSONTrue"; }
  void AppendTo(std::string& out) const override { out += "true"; }
  std::unique_ptr<TJSONValue> Clone() const override;
};

class TJSONFalse : public TJSONValue {
 public:
  const char* ClassName() const override { return "TJSONFalse"; }
  void AppendTo(std::string& out) const override { out += "false"; }
  std::unique_ptr<TJSONValue> Clone() const override;
};

class TJSONNull : public TJSONValue {
 public:
  const char* ClassName() const override { return "TJSONNull"; }
  void AppendTo(std::string& out) const override { out += "null"; }
  std::unique_ptr<TJSONValue> Clone() const override;
};

// A member of an object: a name and a value, which may be missing while a tree is being built.
class TJSONPair : public TJSONAncestor {
 public:
  explicit TJSONPair(std::string name, std::unique_ptr<TJSONValue> value = nullptr)
      : name_(std::move(name)), value_(std::move(value)) {}
  const char* ClassName() const override { return "TJSONPair"; }
  void AppendTo(std::string& out) const override;
  const std::string& Name() const { return name_; }
  TJSONValue* Value() const { return value_.get(); }
  void SetValue(std::unique_ptr<TJSONValue> value) { value_ = std::move(value); }

 private:
  std::string name_;
  std::unique_ptr<TJSONValue> value_;
};

class TJSONObject : public TJSONValue {
 public:
  const char* ClassName() const override { return "TJSONObject"; }
  void AppendTo(std::string& out) const override;
  std::unique_ptr<TJSONValue> Clone() const override;

  // Appends a pair; returns it (owned by this object).
  TJSONPair* AddPair(std::unique_ptr<TJSONPair> pair);
  TJSONPair* AddPair(std::string name, std::unique_ptr<TJSONValue> value);
  size_t Count() const { return pairs_.size(); }
  TJSONPair* Pairs(size_t i) const { return pairs_[i].get(); }
  // The first pair of that name (case-sensitive), or nullptr.
  TJSONPair* Get(std::string_view name) const;
  // The value of the first pair of that name, or nullptr.
  TJSONValue* GetValue(std::string_view name) const;

 private:
  std::vector<std::unique_ptr<TJSONPair>> pairs_;
};

class TJSONArray : public TJSONValue {
 public:
  const char* ClassName() const override { return "TJSONArray"; }
  void AppendTo(std::string& out) const override;
  std::unique_ptr<TJSONValue> Clone() const override;

  TJSONValue* Add(std::unique_ptr<TJSONValue> value);
  size_t Count() const { return items_.size(); }
  TJSONValue* Items(size_t i) const { return items_[i].get(); }

 private:
  std::vector<std::unique_ptr<TJSONValue>> items_;
};

// Deepest nesting of arrays and objects that the parser accepts; deeper input is refused.
inline constexpr int kMaxJSONParseDepth = 512;

// Parses one JSON text (UTF-8). Returns nullptr for anything that is not exactly one valid JSON
// value, for invalid UTF-8 and for nesting deeper than kMaxJSONParseDepth. Numbers keep their text.
std::unique_ptr<TJSONValue> ParseJSONValue(std::string_view text);

// Appends `text` as a quoted JSON string: quote, backslash and control characters escaped,
// everything else (UTF-8) as it stands.
void AppendJSONString(std::string& out, std::string_view text);

}  // namespace lorvik
