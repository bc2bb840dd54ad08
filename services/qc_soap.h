// The one generic writer and reader of the QC contract: document/literal SOAP 1.1 envelopes
// written as text from the field tables, answers read with pugixml (no DTD, depth and size
// limits) back into the contract classes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "services/qc_types.h"

namespace lorvik {

inline constexpr int kQCMaxAnswerDepth = 256;

// Writes a request envelope. Every writing call throws EQCServiceError for a text XML 1.0 cannot
// carry (a control character other than TAB, LF and CR, a NUL, U+FFFE, U+FFFF), so that such a
// request is never sent. Not thread-safe.
class TQCWriter {
 public:
  explicit TQCWriter(std::string namespace_host = kQCDefaultNamespaceHost);

  // The envelope around one body element in the service namespace.
  void BeginEnvelope(const std::string& body_element);
  void EndEnvelope(const std::string& body_element);
  // The fields of a QC-area object as children of the current element.
  void WriteFields(const TRemotable& object);
  const std::string& Text() const { return out_; }

  void Str(const TQCField& f, const TXSString& v);
  void DateTime(const TQCField& f, const TXSDateTime& v);
  void Int(const TQCField& f, int32_t v);
  void NInt(const TQCField& f, const TXSInteger& v);
  void Bool(const TQCField& f, bool v);
  void NBool(const TQCField& f, const TXSBoolean& v);
  void Double(const TQCField& f, double v);
  void Float(const TQCField& f, float v);
  void Short(const TQCField& f, int16_t v);
  void Bytes(const TQCField& f, const std::string& v);
  void Ints(const TQCField& f, const ArrayOfint& v);
  void Strings(const TQCField& f, const ArrayOfstring& v);
  void Enum(const TQCField& f, int32_t v, const TQCEnumInfo& info);
  void Object(const TQCField& f, const TRemotable* v);
  struct Scope {
    TQCArea context;
    uint32_t declared;
  };
  Scope BeginArray(const TQCField& f);
  void ArrayItem(const TQCField& f, const TRemotable* v);
  void EndArray(const TQCField& f, const Scope& outer);

 private:
  void Open(const std::string& element, TQCArea content_area);  // declares the area when new
  void Close(const std::string& element);
  void Nil(const std::string& element);
  void Absent(const TQCField& f);  // nil when nillable or required, else nothing
  void Simple(const std::string& element, const std::string& text);
  void Fields(const TRemotable& object);

  std::string host_;
  std::string out_;
  TQCArea context_ = TQCArea::QC;  // area of the elements being written
  uint32_t declared_ = 1;          // areas with a prefix in scope (QC is the default namespace)
};

// An answer read straight from its text, start tag by end tag, without a document tree: the
// common answer (elements, attributes, text with the five named escapes, an XML declaration at
// the start) only. Whatever else the text holds (a document type, comments, processing
// instructions, CDATA, character references, text beside child elements, nesting near the
// depth limit, a fault, a wrong or missing element, a value that does not read, any fault of
// form) throws TQCStream::Unread: the caller then reads the answer through the document, which
// accepts or refuses it with its own words. Never changes the text.
class TQCStream {
 public:
  struct Unread {};
  TQCStream(std::string_view text, int max_depth) : text_(text), max_depth_(max_depth) {}

  // Moves to the start tag of the result element `result` of the answer element `response`
  // (Envelope, Body, response); false when the answer element has no such child.
  bool FindResult(std::string_view response, std::string_view result);
  // Reads past the end of the document (the rest must be of the common form too).
  void Finish();

  // The element at hand: its local name, a nil attribute, whether it closed itself.
  std::string_view Name() const { return name_; }
  bool Nil() const { return nil_; }
  // Moves to the next child element of the innermost open element; false (past its end tag)
  // when it has no further one. Text between children is passed over, as the document reader does.
  bool NextChild();
  // The text of the element at hand, escapes read, through its end tag ("" for whitespace alone).
  std::string_view Text();
  // Passes over the element at hand with all it holds.
  void Skip();
  // Inside the element at hand: true when it holds content (it did not close itself).
  bool Open() const { return !empty_; }
  // True when the element at hand is nil (then passed over).
  bool NilPassed() {
    if (!nil_) return false;
    Skip();
    return true;
  }
  // True when child elements may follow: not nil (passed over), not closed by itself.
  bool ItemsFollow() { return !NilPassed() && Open(); }

 private:
  [[noreturn]] static void Fail() { throw Unread{}; }
  void StartTag();  // at "<" of a start tag
  void EndTag();    // at "</" of the innermost open element's end tag
  void SkipSpace();
  std::string_view TextUpToTag();  // the text before the next "<" (which must not end the text)

  std::string_view text_;
  size_t at_ = 0;
  int max_depth_;
  std::vector<std::string_view> open_;  // names of the open elements, outermost first
  std::string_view name_;               // local name of the element at hand
  bool nil_ = false;
  bool empty_ = false;
  std::string decoded_;  // a text with escapes, read
};

class TQCReader {
 public:
  explicit TQCReader(int max_depth = kQCMaxAnswerDepth) : max_depth_(max_depth) {}
  // Reads the child elements of `e` into the fields of `object`; unknown elements are passed over.
  void ReadObject(pugi::xml_node e, TRemotable& object);
  // The same from the stream's element at hand (throws TQCStream::Unread where it cannot).
  void ReadObject(TQCStream& s, TRemotable& object);
  static bool IsNil(pugi::xml_node e);
  int max_depth() const { return max_depth_; }

 private:
  int depth_ = 0;
  int max_depth_;
  size_t prefix_ = 0;  // the length of the last element name's prefix with its ":"
};

// The local part of an element name ("a:Part" -> "Part").
const char* QCLocalName(const char* name);
// The first child element of that local name, or an empty node.
pugi::xml_node QCChild(pugi::xml_node parent, std::string_view local_name);

// Writing a member or parameter; overloaded on its C++ type.
inline void QCWrite(TQCWriter& w, const TQCField& f, const TXSString& v) { w.Str(f, v); }
inline void QCWrite(TQCWriter& w, const TQCField& f, const TXSDateTime& v) { w.DateTime(f, v); }
inline void QCWrite(TQCWriter& w, const TQCField& f, const int32_t& v) { w.Int(f, v); }
inline void QCWrite(TQCWriter& w, const TQCField& f, const TXSInteger& v) { w.NInt(f, v); }
inline void QCWrite(TQCWriter& w, const TQCField& f, const bool& v) { w.Bool(f, v); }
inline void QCWrite(TQCWriter& w, const TQCField& f, const TXSBoolean& v) { w.NBool(f, v); }
inline void QCWrite(TQCWriter& w, const TQCField& f, const double& v) { w.Double(f, v); }
inline void QCWrite(TQCWriter& w, const TQCField& f, const float& v) { w.Float(f, v); }
inline void QCWrite(TQCWriter& w, const TQCField& f, const int16_t& v) { w.Short(f, v); }
inline void QCWrite(TQCWriter& w, const TQCField& f, const std::string& v) { w.Bytes(f, v); }
inline void QCWrite(TQCWriter& w, const TQCField& f, const ArrayOfint& v) { w.Ints(f, v); }
inline void QCWrite(TQCWriter& w, const TQCField& f, const ArrayOfstring& v) { w.Strings(f, v); }
template <class E>
  requires std::is_enum_v<E>
void QCWrite(TQCWriter& w, const TQCField& f, const E& v) {
  w.Enum(f, static_cast<int32_t>(v), QCEnumInfoOf<E>());
}
template <class T>
void QCWrite(TQCWriter& w, const TQCField& f, const std::unique_ptr<T>& v) {
  w.Object(f, v.get());
}
template <class T>
  requires std::is_base_of_v<TRemotable, T>
void QCWrite(TQCWriter& w, const TQCField& f, const T* const& v) {
  w.Object(f, v);
}
template <class T>
  requires std::is_base_of_v<TRemotable, T>
void QCWrite(TQCWriter& w, const TQCField& f, T* const& v) {
  w.Object(f, v);
}
template <class T>
void QCWrite(TQCWriter& w, const TQCField& f, const std::vector<std::unique_ptr<T>>& v) {
  const TQCWriter::Scope outer = w.BeginArray(f);
  for (const auto& item : v) w.ArrayItem(f, item.get());
  w.EndArray(f, outer);
}

// Reading an element into a member; true when the member counts as specified afterwards (a
// nil element leaves a plain number or enumeration unspecified). Throws EQCServiceError for a
// value that does not read as its type.
bool QCRead(TQCReader& r, const TQCField& f, pugi::xml_node e, TXSString& v);
bool QCRead(TQCReader& r, const TQCField& f, pugi::xml_node e, TXSDateTime& v);
bool QCRead(TQCReader& r, const TQCField& f, pugi::xml_node e, int32_t& v);
bool QCRead(TQCReader& r, const TQCField& f, pugi::xml_node e, TXSInteger& v);
bool QCRead(TQCReader& r, const TQCField& f, pugi::xml_node e, bool& v);
bool QCRead(TQCReader& r, const TQCField& f, pugi::xml_node e, TXSBoolean& v);
bool QCRead(TQCReader& r, const TQCField& f, pugi::xml_node e, double& v);
bool QCRead(TQCReader& r, const TQCField& f, pugi::xml_node e, float& v);
bool QCRead(TQCReader& r, const TQCField& f, pugi::xml_node e, int16_t& v);
bool QCRead(TQCReader& r, const TQCField& f, pugi::xml_node e, std::string& v);
bool QCRead(TQCReader& r, const TQCField& f, pugi::xml_node e, ArrayOfint& v);
bool QCRead(TQCReader& r, const TQCField& f, pugi::xml_node e, ArrayOfstring& v);
bool QCReadEnum(const TQCField& f, pugi::xml_node e, int32_t& v, const TQCEnumInfo& info);
template <class E>
  requires std::is_enum_v<E>
bool QCRead(TQCReader&, const TQCField& f, pugi::xml_node e, E& v) {
  int32_t x = 0;
  if (!QCReadEnum(f, e, x, QCEnumInfoOf<E>())) return false;
  v = static_cast<E>(x);
  return true;
}
// Whether the element is nil (a nil element of a stream is passed over).
inline bool QCNil(pugi::xml_node e) { return TQCReader::IsNil(e); }
inline bool QCNil(TQCStream& e) { return e.NilPassed(); }
// An object from a node or the stream's element at hand; nil gives none.
template <class T, class Node>
bool QCReadObject(TQCReader& r, Node& e, std::unique_ptr<T>& v) {
  if (QCNil(e)) {
    v.reset();
    return true;
  }
  auto object = std::make_unique<T>();
  r.ReadObject(e, *object);
  v = std::move(object);
  return true;
}
template <class T>
bool QCRead(TQCReader& r, const TQCField&, pugi::xml_node e, std::unique_ptr<T>& v) {
  return QCReadObject(r, e, v);
}
template <class T>
bool QCRead(TQCReader& r, const TQCField& f, pugi::xml_node e, std::vector<std::unique_ptr<T>>& v) {
  v.clear();
  if (TQCReader::IsNil(e)) return true;
  size_t count = 0;  // room for every child; text between items is rare
  for (pugi::xml_node item = e.first_child(); item; item = item.next_sibling()) ++count;
  v.reserve(count);
  for (pugi::xml_node item = e.first_child(); item; item = item.next_sibling()) {
    if (*item.name() == 0) continue;  // text between the items
    std::unique_ptr<T> object;
    QCRead(r, f, item, object);
    v.push_back(std::move(object));
  }
  return true;
}

// Reading from the stream's element at hand, as the overloads above read a node; a value that
// does not read throws TQCStream::Unread (the document reader then gives its error).
bool QCRead(TQCReader& r, const TQCField& f, TQCStream& e, TXSString& v);
bool QCRead(TQCReader& r, const TQCField& f, TQCStream& e, TXSDateTime& v);
bool QCRead(TQCReader& r, const TQCField& f, TQCStream& e, int32_t& v);
bool QCRead(TQCReader& r, const TQCField& f, TQCStream& e, TXSInteger& v);
bool QCRead(TQCReader& r, const TQCField& f, TQCStream& e, bool& v);
bool QCRead(TQCReader& r, const TQCField& f, TQCStream& e, TXSBoolean& v);
bool QCRead(TQCReader& r, const TQCField& f, TQCStream& e, double& v);
bool QCRead(TQCReader& r, const TQCField& f, TQCStream& e, float& v);
bool QCRead(TQCReader& r, const TQCField& f, TQCStream& e, int16_t& v);
bool QCRead(TQCReader& r, const TQCField& f, TQCStream& e, std::string& v);
bool QCRead(TQCReader& r, const TQCField& f, TQCStream& e, ArrayOfint& v);
bool QCRead(TQCReader& r, const TQCField& f, TQCStream& e, ArrayOfstring& v);
bool QCReadEnum(const TQCField& f, TQCStream& e, int32_t& v, const TQCEnumInfo& info);
template <class E>
  requires std::is_enum_v<E>
bool QCRead(TQCReader&, const TQCField& f, TQCStream& e, E& v) {
  int32_t x = 0;
  if (!QCReadEnum(f, e, x, QCEnumInfoOf<E>())) return false;
  v = static_cast<E>(x);
  return true;
}
template <class T>
bool QCRead(TQCReader& r, const TQCField&, TQCStream& e, std::unique_ptr<T>& v) {
  return QCReadObject(r, e, v);
}
template <class T>
bool QCRead(TQCReader& r, const TQCField& f, TQCStream& e, std::vector<std::unique_ptr<T>>& v) {
  v.clear();
  if (!e.ItemsFollow()) return true;
  while (e.NextChild()) {
    std::unique_ptr<T> object;
    QCRead(r, f, e, object);
    v.push_back(std::move(object));
  }
  return true;
}

// The body element of a SOAP answer. Throws EQCServiceError for text that is not XML, a DTD,
// nesting deeper than `max_depth`, a missing envelope or body, and a SOAP fault (with the
// server's code and text).
pugi::xml_node QCParseAnswer(std::string& text, pugi::xml_document& doc, int max_depth = kQCMaxAnswerDepth);

}  // namespace lorvik
