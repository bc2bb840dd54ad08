// The JSON value tree of the marshalled object format: objects keep their members in the order
// they were added or read, numbers keep their text, and the writer is compact and hand-made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lorvik {

// Base of values and pairs. Not thread-safe; a tree belongs to one thread at a time.
enum class TJSONKind : uint8_t { kString, kNumber, kTrue, kFalse, kNull, kPair, kObject, kArray };

class TJSONAncestor {
 public:
  explicit TJSONAncestor(TJSONKind kind) : kind_(kind) {}
  virtual ~TJSONAncestor() = default;
  TJSONKind Kind() const { return kind_; }
  // The class name ("TJSONObject", "TJSONPair", ...), used in error texts.
  virtual const char* ClassName() const = 0;
  // Compact JSON text (no white space).
  std::string ToString() const;
  virtual void AppendTo(std::string& out) const = 0;

 private:
  TJSONKind kind_;
};

class TJSONValue : public TJSONAncestor {
 public:
  using TJSONAncestor::TJSONAncestor;
  virtual std::unique_ptr<TJSONValue> Clone() const = 0;
};

class TJSONString : public TJSONValue {
 public:
  explicit TJSONString(std::string value) : TJSONValue(TJSONKind::kString), value_(std::move(value)) {}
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
  explicit TJSONNumber(std::string text) : TJSONValue(TJSONKind::kNumber), text_(std::move(text)) {}
  const char* ClassName() const override { return "TJSONNumber"; }
  void AppendTo(std::string& out) const override { out += text_; }
  std::unique_ptr<TJSONValue> Clone() const override;
  const std::string& Value() const { return text_; }

 private:
  std::string text_;
};

class TJSONTrue : public TJSONValue {
 public:
  TJSONTrue() : TJSONValue(TJSONKind::kTrue) {}
  const char* ClassName() const override { return "TJSONTrue"; }
  void AppendTo(std::string& out) const override { out += "true"; }
  std::unique_ptr<TJSONValue> Clone() const override;
};

class TJSONFalse : public TJSONValue {
 public:
  TJSONFalse() : TJSONValue(TJSONKind::kFalse) {}
  const char* ClassName() const override { return "TJSONFalse"; }
  void AppendTo(std::string& out) const override { out += "false"; }
  std::unique_ptr<TJSONValue> Clone() const override;
};

class TJSONNull : public TJSONValue {
 public:
  TJSONNull() : TJSONValue(TJSONKind::kNull) {}
  const char* ClassName() const override { return "TJSONNull"; }
  void AppendTo(std::string& out) const override { out += "null"; }
  std::unique_ptr<TJSONValue> Clone() const override;
};

// A member of an object: a name and a value, which may be missing while a tree is being built.
class TJSONPair : public TJSONAncestor {
 public:
  explicit TJSONPair(std::string name, std::unique_ptr<TJSONValue> value = nullptr)
      : TJSONAncestor(TJSONKind::kPair), name_(std::move(name)), value_(std::move(value)) {}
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
  TJSONObject() : TJSONValue(TJSONKind::kObject) {}
  const char* ClassName() const override { return "TJSONObject"; }
  void AppendTo(std::string& out) const override;
  std::unique_ptr<TJSONValue> Clone() const override;

  // Appends a pair; returns it (owned by this object, valid until the next pair is added).
  TJSONPair* AddPair(std::unique_ptr<TJSONPair> pair);
  TJSONPair* AddPair(TJSONPair&& pair);
  TJSONPair* AddPair(std::string name, std::unique_ptr<TJSONValue> value);
  // Room for n pairs in all, so that adding them does not reallocate.
  void Reserve(size_t n) { pairs_.reserve(n); }
  size_t Count() const { return pairs_.size(); }
  // The pair at i; valid until the next pair is added.
  TJSONPair* Pairs(size_t i) const { return const_cast<TJSONPair*>(&pairs_[i]); }
  // The first pair of that name (case-sensitive), or nullptr.
  TJSONPair* Get(std::string_view name) const;
  // The value of the first pair of that name, or nullptr.
  TJSONValue* GetValue(std::string_view name) const;

 private:
  std::vector<TJSONPair> pairs_;
};

class TJSONArray : public TJSONValue {
 public:
  TJSONArray() : TJSONValue(TJSONKind::kArray) {}
  const char* ClassName() const override { return "TJSONArray"; }
  void AppendTo(std::string& out) const override;
  std::unique_ptr<TJSONValue> Clone() const override;

  TJSONValue* Add(std::unique_ptr<TJSONValue> value);
  // Room for n values in all, so that adding them does not reallocate.
  void Reserve(size_t n) { items_.reserve(n); }
  size_t Count() const { return items_.size(); }
  TJSONValue* Items(size_t i) const { return items_[i].get(); }

 private:
  std::vector<std::unique_ptr<TJSONValue>> items_;
};

// The value as T (TJSONObject, TJSONString, ...), or nullptr when it is of another kind.
template <class T>
const T* JSONAs(const TJSONValue* v) {
  if (!v) return nullptr;
  TJSONKind k = v->Kind();
  if constexpr (std::is_same_v<T, TJSONObject>) return k == TJSONKind::kObject ? static_cast<const T*>(v) : nullptr;
  else if constexpr (std::is_same_v<T, TJSONArray>) return k == TJSONKind::kArray ? static_cast<const T*>(v) : nullptr;
  else if constexpr (std::is_same_v<T, TJSONString>) return k == TJSONKind::kString ? static_cast<const T*>(v) : nullptr;
  else if constexpr (std::is_same_v<T, TJSONNumber>) return k == TJSONKind::kNumber ? static_cast<const T*>(v) : nullptr;
  else if constexpr (std::is_same_v<T, TJSONTrue>) return k == TJSONKind::kTrue ? static_cast<const T*>(v) : nullptr;
  else if constexpr (std::is_same_v<T, TJSONFalse>) return k == TJSONKind::kFalse ? static_cast<const T*>(v) : nullptr;
  else return k == TJSONKind::kNull ? static_cast<const T*>(v) : nullptr;
}

// Deepest nesting of arrays and objects that the parser accepts; deeper input is refused.
inline constexpr int kMaxJSONParseDepth = 512;

// Parses one JSON text (UTF-8). Returns nullptr for anything that is not exactly one valid JSON
// value, for invalid UTF-8 and for nesting deeper than kMaxJSONParseDepth. Numbers keep their text
// ("-0" stays "-0"); the bare words NAN, INF and -INF, which the writer uses for those doubles,
// are read as numbers of that text.
std::unique_ptr<TJSONValue> ParseJSONValue(std::string_view text);

// Appends `text` as a quoted JSON string: quote, backslash and control characters escaped,
// well-formed UTF-8 as it stands; each byte that is not part of well-formed UTF-8 becomes U+FFFD.
void AppendJSONString(std::string& out, std::string_view text);

}  // namespace lorvik
