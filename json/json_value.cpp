// JSON value tree: compact writer and a parser on nlohmann-json's SAX interface.
#include "json/json_value.h"

#include <nlohmann/json.hpp>

namespace lorvik {

std::string TJSONAncestor::ToString() const {
  std::string out;
  AppendTo(out);
  return out;
}

void AppendJSONString(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  size_t plain = 0;  // start of the run of characters that need no escape
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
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
  for (const auto& p : pairs_) copy->AddPair(p.Name(), p.Value() ? p.Value()->Clone() : nullptr);
  return copy;
}

TJSONPair* TJSONObject::AddPair(std::unique_ptr<TJSONPair> pair) {
  if (pairs_.empty()) pairs_.reserve(8);
  pairs_.push_back(std::move(*pair));
  return &pairs_.back();
}

TJSONPair* TJSONObject::AddPair(std::string name, std::unique_ptr<TJSONValue> value) {
  if (pairs_.empty()) pairs_.reserve(8);
  pairs_.emplace_back(std::move(name), std::move(value));
  return &pairs_.back();
}

TJSONPair* TJSONObject::Get(std::string_view name) const {
  for (const auto& p : pairs_) {
    if (p.Name() == name) return const_cast<TJSONPair*>(&p);
  }
  return nullptr;
}

TJSONValue* TJSONObject::GetValue(std::string_view name) const {
  TJSONPair* p = Get(name);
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
  for (const auto& v : items_) copy->Add(v->Clone());
  return copy;
}

TJSONValue* TJSONArray::Add(std::unique_ptr<TJSONValue> value) {
  if (items_.empty()) items_.reserve(8);
  items_.push_back(std::move(value));
  return items_.back().get();
}

namespace {

// Builds the tree from SAX events; containers under construction stay on a stack.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::unique_ptr<TJSONValue> root;

  bool null() override { return Put(std::make_unique<TJSONNull>()); }
  bool boolean(bool val) override {
    if (val) return Put(std::make_unique<TJSONTrue>());
    return Put(std::make_unique<TJSONFalse>());
  }
  bool number_integer(number_integer_t val) override {
    return Put(std::make_unique<TJSONNumber>(std::to_string(val)));
  }
  bool number_unsigned(number_unsigned_t val) override {
    return Put(std::make_unique<TJSONNumber>(std::to_string(val)));
  }
  bool number_float(number_float_t, const string_t& raw) override {
    return Put(std::make_unique<TJSONNumber>(raw));
  }
  bool string(string_t& val) override { return Put(std::make_unique<TJSONString>(std::move(val))); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Open(std::make_unique<TJSONObject>()); }
  bool key(string_t& val) override {
    key_ = std::move(val);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(std::make_unique<TJSONArray>()); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  // Adds `v` to the open container (or makes it the root); returns the placed value.
  TJSONValue* Place(std::unique_ptr<TJSONValue> v) {
    if (stack_.empty()) {
      root = std::move(v);
      return root.get();
    }
    TJSONValue* top = stack_.back();
    if (top->Kind() == TJSONKind::kObject) {
      return static_cast<TJSONObject*>(top)->AddPair(std::move(key_), std::move(v))->Value();
    }
    return static_cast<TJSONArray*>(top)->Add(std::move(v));
  }
  bool Put(std::unique_ptr<TJSONValue> v) {
    Place(std::move(v));
    return true;
  }
  bool Open(std::unique_ptr<TJSONValue> v) {
    if (static_cast<int>(stack_.size()) >= kMaxJSONParseDepth) return false;
    stack_.push_back(Place(std::move(v)));
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }

  std::vector<TJSONValue*> stack_;
  std::string key_;
};

}  // namespace

std::unique_ptr<TJSONValue> ParseJSONValue(std::string_view text) {
  TreeBuilder builder;
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) return nullptr;
  return std::move(builder.root);
}

}  // namespace lorvik
