// SOAP envelopes of the QC contract: writing from the field tables, reading answers.
#include "services/qc_soap.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include "core/base64.h"
#include "platform/os/private_files.h"

namespace lorvik {

namespace {

// This is the SOAP 1.1 envelope namespace, bound to the prefix s in BeginEnvelope. The instance
// namespace below it is bound to i there, which is what lets Nil write i:nil anywhere inside the
// body.
constexpr char kSoapEnvelopeNs[] = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr char kInstanceNs[] = "http://www.w3.org/2001/XMLSchema-instance";

// Why XML 1.0 cannot carry `text` (a control character other than TAB, LF and CR, a NUL, U+FFFE or
// U+FFFF, bytes that are not well-formed UTF-8), or empty when it can.
std::string XmlUnfitText(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (u >= 0x80) {
      const size_t len = os::Utf8SequenceAt(text, i);
      if (len == 0)
        return std::string("text that is not valid UTF-8 (the byte 0x") + kHex[u >> 4] + kHex[u & 15] + " at offset " +
               std::to_string(i) + ")";
      // U+FFFE and U+FFFF are well-formed UTF-8 (EF BF BE and EF BF BF), so the sequence check
      // lets them pass and they need this test. Masking the third byte with 0xFE matches BE and BF
      // at once. Reading i + 1 and i + 2 stays in range because a valid sequence led by EF is
      // three bytes long.
      if (u == 0xEF && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
          (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE)
        return static_cast<unsigned char>(text[i + 2]) == 0xBE ? "the non-character U+FFFE" : "the non-character U+FFFF";
      // The loop's own ++i adds the last step: a three-byte sequence at offset 4 sets i to 6 here
      // and the next round looks at offset 7.
      i += len - 1;
      continue;
    }
    if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
      return std::string("the control character U+00") + kHex[u >> 4] + kHex[u & 15];
  }
  return {};
}

// Escapes `text` into `out`. Throws EQCServiceError naming `what` for a text XML cannot carry:
// a malformed request is never sent.
void AppendEscaped(std::string& out, std::string_view text, std::string_view what) {
  // The whole text is checked before the first character is appended, so a refused value leaves
  // `out` as it was.
  if (std::string unfit = XmlUnfitText(text); !unfit.empty())
    throw EQCServiceError("The request to the QC service is not sent: the value of " + std::string(what) +
                          " holds " + unfit + ", which XML cannot carry");
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // An XML parser turns a bare CR into LF when it reads, so a CR survives the trip only as a
      // character reference. TAB and LF go out unchanged.
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
}

// Kept as a template so that a float is formatted as a float: to_chars gives the shortest text
// that reads back to the same value, so 0.1f becomes "0.1", while the same value widened to double
// would become "0.10000000149011612". The result does not depend on the locale.
template <class F>
std::string RealText(F v) {
  // XML Schema spells these values NaN, INF and -INF, which differs from the "nan" and "inf" of
  // to_chars, so they are handled before it is called.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

// An element's text: kept in the element itself (parse_embed_pcdata), else in a text child.
const char* TextOf(pugi::xml_node e) {
  // value() yields an empty string when the element holds no embedded text, and then the text
  // child is asked. The pointer belongs to the parsed document and must not outlive it.
  const char* value = e.value();
  return *value ? value : e.text().get();
}

// Being noreturn lets a reader with a result type end in this call, as QCReadEnum does, without a
// return after it.
[[noreturn]] void BadValue(const TQCField& f, pugi::xml_node e, const char* type) {
  throw EQCServiceError(std::string("The QC service answered \"") + TextOf(e) + "\" for " +
                        QCLocalName(e.name()) + ", which is no " + type + " (" + f.Name + ")");
}

// Strips the four XML whitespace characters at both ends; whitespace alone gives an empty view,
// which the number and boolean parsers below then refuse. The result points into `v`, so it lives
// no longer than the text behind it.
std::string_view Trimmed(std::string_view v) {
  const auto first = v.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return v.substr(first, v.find_last_not_of(" \t\r\n") - first + 1);
}

template <class I>
bool ParseInteger(std::string_view text, I& out) {
  // from_chars accepts a leading minus but no plus, which XML Schema allows, so the plus is taken
  // off first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // The range check comes from the type of `out`: "40000" is read into an int32_t but refused for
  // an int16_t. Comparing result.ptr with the end refuses trailing characters, so "12x" fails
  // although from_chars would stop after 12 with success.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

template <class F>
bool ParseReal(std::string_view text, F& out) {
  // The special spellings are compared with exact case before from_chars gets the text. Finite
  // numbers follow the same rules as in ParseInteger: the whole text must be used and the value
  // must fit the type.
  if (text == "INF" || text == "+INF") out = INFINITY;
  else if (text == "-INF") out = -INFINITY;
  else if (text == "NaN") out = NAN;
  else {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
  }
  return true;
}

bool ParseBool(std::string_view text, bool& out) {
  if (text == "true" || text == "1") out = true;
  else if (text == "false" || text == "0") out = false;
  else return false;
  return true;
}

// Whether `name` starts with `length` characters of which the last is the ":" of a prefix (or
// `length` is 0).
bool HasPrefixOf(const char* name, size_t length) {
  // Looking for the terminator first keeps name[length - 1] inside the string. With length 3,
  // "ab:Id" passes, "x" is turned down at its terminator, and "abc:Id" fails because its third
  // character is no colon.
  for (size_t k = 0; k + 1 < length; ++k)
    if (name[k] == 0) return false;
  return length == 0 || name[length - 1] == ':';
}

}  // namespace

// Cuts at the last colon, so "a:Id" gives "Id" and a name without a colon comes back whole. The
// result points into `name`; nothing is copied.
const char* QCLocalName(const char* name) {
  const char* local = name;
  for (const char* p = name; *p; ++p)
    if (*p == ':') local = p + 1;
  return local;
}

// Matches by local name alone, whatever prefix or namespace the element has. Without a match it
// returns a null node, on which pugixml calls are harmless, so lookups can be chained without a
// test in between.
pugi::xml_node QCChild(pugi::xml_node parent, std::string_view local_name) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && local_name == QCLocalName(c.name())) return c;
  return {};
}

// ---- writer ----

TQCWriter::TQCWriter(std::string namespace_host) : host_(std::move(namespace_host)) {}

// The body element declares the QC namespace as its default one, and the fields written next stand
// in that context. The caller passes the same `body_element` to EndEnvelope, which closes the
// three elements opened here.
void TQCWriter::BeginEnvelope(const std::string& body_element) {
  out_ += "<s:Envelope xmlns:s=\"";
  out_ += kSoapEnvelopeNs;
  out_ += "\" xmlns:i=\"";
  out_ += kInstanceNs;
  out_ += "\"><s:Body><";
  out_ += body_element;
  out_ += " xmlns=\"";
  AppendEscaped(out_, QCAreaNamespace(TQCArea::QC, host_), "the namespace host");
  out_ += "\">";
  context_ = TQCArea::QC;
  // Each bit of declared_ stands for the area with that number, as Open computes it. The value is
  // set afresh with the envelope, so declarations from an earlier envelope do not count.
  declared_ = 1;
}

void TQCWriter::EndEnvelope(const std::string& body_element) {
  out_ += "</" + body_element + "></s:Body></s:Envelope>";
}

void TQCWriter::WriteFields(const TRemotable& object) { Fields(object); }

void TQCWriter::Fields(const TRemotable& object) {
  // Each table entry carries its own Write function, which gets the writer back as an argument.
  // Object and ArrayItem call Fields again for nested objects, so the recursion follows the object
  // tree, and the elements appear in table order.
  for (const TQCField& f : object.ClassInfo().Fields) f.Write(object, *this, f);
}

// Two areas are in play: the element's own name takes the prefix of context_, the area of the
// enclosing content, while `content_area` is the area of what goes inside. The prefix for the
// inside is declared on this tag unless an enclosing element has done so. The caller switches
// context_ after this call and switches it back before Close.
void TQCWriter::Open(const std::string& element, TQCArea content_area) {
  out_ += '<';
  const char* prefix = QCAreaPrefix(context_);
  if (*prefix) (out_ += prefix) += ':';
  out_ += element;
  const uint32_t bit = 1u << static_cast<int>(content_area);
  if ((declared_ & bit) == 0) {
    out_ += " xmlns:";
    out_ += QCAreaPrefix(content_area);
    out_ += "=\"";
    AppendEscaped(out_, QCAreaNamespace(content_area, host_), "the namespace host");
    out_ += '"';
    declared_ |= bit;
  }
  out_ += '>';
}

void TQCWriter::Close(const std::string& element) {
  out_ += "</";
  const char* prefix = QCAreaPrefix(context_);
  if (*prefix) (out_ += prefix) += ':';
  out_ += element;
  out_ += '>';
}

void TQCWriter::Nil(const std::string& element) {
  out_ += '<';
  const char* prefix = QCAreaPrefix(context_);
  if (*prefix) (out_ += prefix) += ':';
  out_ += element;
  out_ += " i:nil=\"true\"/>";
}

// An empty value is written as i:nil where the contract permits nil or demands the element. For an
// optional field that is not nillable nothing is written, so the element is missing from the
// request.
void TQCWriter::Absent(const TQCField& f) {
  if (f.Nillable() || (f.Flags & qcRequired) != 0) Nil(f.Element);
}

void TQCWriter::Simple(const std::string& element, const std::string& text) {
  const char* prefix = QCAreaPrefix(context_);
  out_ += '<';
  if (*prefix) (out_ += prefix) += ':';
  out_ += element;
  out_ += '>';
  // The element name doubles as the label in the error, so a value that XML cannot carry is
  // reported under the name of its element.
  AppendEscaped(out_, text, element);
  out_ += "</";
  if (*prefix) (out_ += prefix) += ':';
  out_ += element;
  out_ += '>';
}

void TQCWriter::Str(const TQCField& f, const TXSString& v) {
  if (v) Simple(f.Element, *v);
  else Absent(f);
}
void TQCWriter::DateTime(const TQCField& f, const TXSDateTime& v) {
  if (v) Simple(f.Element, XSDateTimeToText(*v));
  else Absent(f);
}
void TQCWriter::Int(const TQCField& f, int32_t v) { Simple(f.Element, std::to_string(v)); }
void TQCWriter::NInt(const TQCField& f, const TXSInteger& v) {
  if (v) Int(f, *v);
  else Absent(f);
}
void TQCWriter::Bool(const TQCField& f, bool v) { Simple(f.Element, v ? "true" : "false"); }
void TQCWriter::NBool(const TQCField& f, const TXSBoolean& v) {
  if (v) Bool(f, *v);
  else Absent(f);
}
void TQCWriter::Double(const TQCField& f, double v) { Simple(f.Element, RealText(v)); }
void TQCWriter::Float(const TQCField& f, float v) { Simple(f.Element, RealText(v)); }
void TQCWriter::Short(const TQCField& f, int16_t v) { Simple(f.Element, std::to_string(v)); }
void TQCWriter::Bytes(const TQCField& f, const std::string& v) { Simple(f.Element, Base64Encode(v)); }

void TQCWriter::Ints(const TQCField& f, const ArrayOfint& v) {
  // Both values are saved because the Arrays prefix may be declared on this very element. The
  // declaration goes out of scope with the end tag, so a later sibling has to declare it again;
  // without restoring declared_ that sibling would use an unbound prefix.
  const TQCArea outer = context_;
  const uint32_t declared = declared_;
  Open(f.Element, TQCArea::Arrays);
  context_ = TQCArea::Arrays;
  for (int32_t x : v) Simple("int", std::to_string(x));
  context_ = outer;
  Close(f.Element);
  declared_ = declared;
}

void TQCWriter::Strings(const TQCField& f, const ArrayOfstring& v) {
  const TQCArea outer = context_;
  const uint32_t declared = declared_;
  Open(f.Element, TQCArea::Arrays);
  context_ = TQCArea::Arrays;
  for (const std::string& x : v) Simple("string", x);
  // The context must be back at the outer area before Close, since the end tag needs the prefix
  // that Open wrote on the start tag.
  context_ = outer;
  Close(f.Element);
  declared_ = declared;
}

void TQCWriter::Enum(const TQCField& f, int32_t v, const TQCEnumInfo& info) {
  // The numeric value is an index into the table of XML names, so the range is checked before the
  // lookup. With three names, 0 to 2 are written and -1 or 3 throws.
  if (v < 0 || static_cast<size_t>(v) >= info.Values.size())
    throw EQCServiceError(std::string("No value ") + std::to_string(v) + " in the enumeration " + info.XmlName +
                          " (" + f.Name + ")");
  Simple(f.Element, info.Values[static_cast<size_t>(v)]);
}

void TQCWriter::Object(const TQCField& f, const TRemotable* v) {
  if (v == nullptr) return Absent(f);
  const TQCArea outer = context_;
  const uint32_t declared = declared_;
  // The area comes from the object's own class information, not from the field's, so the prefix of
  // the nested fields fits the object that is really written.
  const TQCArea area = v->ClassInfo().Area;
  Open(f.Element, area);
  context_ = area;
  Fields(*v);
  context_ = outer;
  Close(f.Element);
  declared_ = declared;
}

// Opens an array of objects and hands the previous state to the caller, who writes the items with
// ArrayItem and returns the same Scope to EndArray. In between, context_ is the area of the item
// class, which gives the item elements their prefix.
TQCWriter::Scope TQCWriter::BeginArray(const TQCField& f) {
  const Scope outer{context_, declared_};
  const TQCArea area = f.Class().Area;
  Open(f.Element, area);
  context_ = area;
  return outer;
}

void TQCWriter::ArrayItem(const TQCField& f, const TRemotable* v) {
  const char* item = f.Class().XmlName;
  // A null item still takes its place as a nil element, so the positions of the items after it do
  // not shift.
  if (v == nullptr) return Nil(item);
  const TQCArea area = v->ClassInfo().Area;
  Open(item, area);
  context_ = area;
  Fields(*v);
  // Back to the array's area before the end tag, as the item's start tag was written in that
  // context and its fields may have moved to another one.
  context_ = f.Class().Area;
  Close(item);
}

void TQCWriter::EndArray(const TQCField& f, const Scope& outer) {
  context_ = outer.context;
  Close(f.Element);
  declared_ = outer.declared;
}

// ---- reader ----

bool TQCReader::IsNil(pugi::xml_node e) {
  // The first attribute whose local name is nil decides, under any prefix. A value other than
  // "true" or "1" means not nil, and so does a missing attribute.
  for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute())
    if (std::strcmp(QCLocalName(a.name()), "nil") == 0) return std::strcmp(a.value(), "true") == 0 || std::strcmp(a.value(), "1") == 0;
  return false;
}

void TQCReader::ReadObject(pugi::xml_node e, TRemotable& object) {
  if (++depth_ > max_depth_) {
    // The exception leaves the enclosing calls without their --depth_, so the counter is put back
    // to zero here.
    depth_ = 0;
    throw EQCServiceError("The answer of the QC service is nested deeper than " + std::to_string(max_depth_) +
                          " elements");
  }
  const std::vector<TQCField>& fields = object.ClassInfo().Fields;
  const size_t n = fields.size();
  // `cursor` is the index of the field expected next. With fields A, B, C and the cursor at B, an
  // element C is found by the search, the cursor becomes 3, and the next element starts again at
  // A. Fields without an element keep the value they had.
  size_t cursor = 0;  // the wire order makes the next field the likely one
  for (pugi::xml_node c = e.first_child(); c && n > 0; c = c.next_sibling()) {
    const char* full = c.name();
    if (*full == 0) continue;  // text: the answer is read without comments, PIs or declarations
    if (cursor == n) cursor = 0;
    // The likely field first, behind the prefix its siblings had: its element is the name's local
    // part when the name ends with it after that prefix's ":" (the contract's element names hold
    // no ":"), compared without measuring the name first.
    if (const TQCField& guess = fields[cursor];
        HasPrefixOf(full, prefix_) && std::strcmp(full + prefix_, guess.Element.c_str()) == 0) {
      guess.Read(object, guess, c, *this);
      ++cursor;
      continue;
    }
    size_t start = 0, length = 0;
    for (; full[length]; ++length)
      if (full[length] == ':') start = length + 1;
    prefix_ = start;
    const char* name = full + start;
    const size_t name_length = length - start;
    size_t i = cursor;
    // Goes once round the table from the cursor, so order does not matter for the result, only for
    // the speed. An element that no field names is passed over and the cursor stays where it is. A
    // repeated element is read again into the same field.
    for (size_t k = 0; k < n; ++k, ++i) {
      if (i == n) i = 0;
      const std::string& element = fields[i].Element;
      if (element.size() == name_length && std::memcmp(element.data(), name, name_length) == 0) {
        fields[i].Read(object, fields[i], c, *this);
        cursor = i + 1;
        break;
      }
    }
  }
  --depth_;
}

bool QCRead(TQCReader&, const TQCField&, pugi::xml_node e, TXSString& v) {
  if (TQCReader::IsNil(e)) v.reset();
  else v = TextOf(e);
  return true;
}

bool QCRead(TQCReader&, const TQCField& f, pugi::xml_node e, TXSDateTime& v) {
  if (TQCReader::IsNil(e)) {
    v.reset();
    return true;
  }
  TXSDateTimeValue x;
  if (!XSDateTimeFromText(Trimmed(TextOf(e)), x)) BadValue(f, e, "xs:dateTime");
  v = x;
  return true;
}

bool QCRead(TQCReader&, const TQCField& f, pugi::xml_node e, int32_t& v) {
  // A plain number has no empty state, so nil is reported through the result and `v` keeps its
  // value. The other readers of plain values and QCReadEnum do the same.
  if (TQCReader::IsNil(e)) return false;
  if (!ParseInteger(Trimmed(TextOf(e)), v)) BadValue(f, e, "xs:int");
  return true;
}

bool QCRead(TQCReader& r, const TQCField& f, pugi::xml_node e, TXSInteger& v) {
  if (TQCReader::IsNil(e)) {
    v.reset();
    return true;
  }
  int32_t x = 0;
  // The result can be ignored: nil, the one case that returns false, has been dealt with above,
  // and a bad text throws.
  QCRead(r, f, e, x);
  v = x;
  return true;
}

bool QCRead(TQCReader&, const TQCField& f, pugi::xml_node e, bool& v) {
  if (TQCReader::IsNil(e)) return false;
  if (!ParseBool(Trimmed(TextOf(e)), v)) BadValue(f, e, "xs:boolean");
  return true;
}

bool QCRead(TQCReader& r, const TQCField& f, pugi::xml_node e, TXSBoolean& v) {
  if (TQCReader::IsNil(e)) {
    v.reset();
    return true;
  }
  bool x = false;
  QCRead(r, f, e, x);
  v = x;
  return true;
}

bool QCRead(TQCReader&, const TQCField& f, pugi::xml_node e, double& v) {
  if (TQCReader::IsNil(e)) return false;
  if (!ParseReal(Trimmed(TextOf(e)), v)) BadValue(f, e, "xs:double");
  return true;
}

bool QCRead(TQCReader&, const TQCField& f, pugi::xml_node e, float& v) {
  if (TQCReader::IsNil(e)) return false;
  if (!ParseReal(Trimmed(TextOf(e)), v)) BadValue(f, e, "xs:float");
  return true;
}

bool QCRead(TQCReader&, const TQCField& f, pugi::xml_node e, int16_t& v) {
  if (TQCReader::IsNil(e)) return false;
  if (!ParseInteger(Trimmed(TextOf(e)), v)) BadValue(f, e, "xs:short");
  return true;
}

bool QCRead(TQCReader&, const TQCField& f, pugi::xml_node e, std::string& v) {
  v.clear();
  if (TQCReader::IsNil(e)) return true;
  if (!Base64Decode(TextOf(e), v)) BadValue(f, e, "base64 text");
  return true;
}

bool QCRead(TQCReader& r, const TQCField& f, pugi::xml_node e, ArrayOfint& v) {
  v.clear();
  if (TQCReader::IsNil(e)) return true;
  for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    int32_t x = 0;
    // A nil item has no counterpart in a list of plain integers, so it counts as a bad value
    // instead of becoming 0 or being dropped.
    if (!QCRead(r, f, c, x)) BadValue(f, c, "xs:int");
    v.push_back(x);
  }
  return true;
}

bool QCRead(TQCReader&, const TQCField&, pugi::xml_node e, ArrayOfstring& v) {
  v.clear();
  if (TQCReader::IsNil(e)) return true;
  for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) v.emplace_back(TextOf(c));
  return true;
}

bool QCReadEnum(const TQCField& f, pugi::xml_node e, int32_t& v, const TQCEnumInfo& info) {
  if (TQCReader::IsNil(e)) return false;
  const std::string_view text = Trimmed(TextOf(e));
  for (size_t i = 0; i < info.Values.size(); ++i) {
    // The position in the table is the numeric value, the reverse of what TQCWriter::Enum writes.
    // The comparison is exact, and a name outside the table is an error.
    if (text == info.Values[i]) {
      v = static_cast<int32_t>(i);
      return true;
    }
  }
  BadValue(f, e, info.XmlName);
}

// ---- answers read as a stream ----

namespace {

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// The first character of a name (1) and the further ones (2), as the document reader takes them.
constexpr std::array<uint8_t, 256> kNameClass = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
    t[static_cast<size_t>(c)] = start ? 3 : (c >= '0' && c <= '9') || c == '-' || c == '.' ? 2 : 0;
  }
  return t;
}();
bool IsNameStart(char c) { return (kNameClass[static_cast<unsigned char>(c)] & 1) != 0; }
bool IsNameChar(char c) { return kNameClass[static_cast<unsigned char>(c)] != 0; }

// Whether the bytes hold `c`.
bool Holds(std::string_view bytes, char c) { return std::memchr(bytes.data(), c, bytes.size()) != nullptr; }

}  // namespace

void TQCStream::SkipSpace() {
  while (at_ < text_.size() && IsXmlSpace(text_[at_])) ++at_;
}

void TQCStream::StartTag() {
  // at "<", a name's first character after it
  const char* const data = text_.data();
  const char* const end = data + text_.size();
  const char* p = data + at_ + 1;
  // The code after a Fail() relies on it not returning: here p would be read past the end of the
  // text, and further down a null `close` would be used.
  if (p >= end || !IsNameStart(*p)) Fail();
  const char* const begin = p;
  const char* local = p;
  for (; p < end && IsNameChar(*p); ++p)
    if (*p == ':') local = p + 1;
  const std::string_view full(begin, static_cast<size_t>(p - begin));
  // name_ is the local part, for matching fields, while open_ keeps the full name with its prefix,
  // for comparing with the end tag. Both are views into text_, so that buffer must stay unchanged
  // while the stream is in use.
  name_ = std::string_view(local, static_cast<size_t>(p - local));
  // The element's depth counts from the document element at 0: near the limit the document
  // reader decides (text kept in an element counts one deeper).
  if (static_cast<int>(open_.size()) + 1 >= max_depth_) Fail();
  nil_ = false;
  at_ = static_cast<size_t>(p - data);
  if (p < end && *p == '>') {  // the common start tag, without attributes
    ++at_;
    empty_ = false;
    open_.push_back(full);
    return;
  }
  bool nil_seen = false;
  const auto space = [&] {
    while (p < end && IsXmlSpace(*p)) ++p;
  };
  for (;;) {
    if (p >= end) Fail();
    if (*p == '>') {
      ++p;
      empty_ = false;
      break;
    }
    if (*p == '/') {
      if (p + 1 >= end || p[1] != '>') Fail();
      p += 2;
      empty_ = true;
      break;
    }
    if (!IsXmlSpace(*p)) Fail();
    space();
    if (p >= end) Fail();
    // Blanks may stand before the closing ">" or "/>"; the top of the loop deals with both.
    if (*p == '>' || *p == '/') continue;
    // an attribute: name = "value"
    if (!IsNameStart(*p)) Fail();
    const char* attribute_local = p;
    for (; p < end && IsNameChar(*p); ++p)
      if (*p == ':') attribute_local = p + 1;
    const std::string_view local_name(attribute_local, static_cast<size_t>(p - attribute_local));
    space();
    if (p >= end || *p != '=') Fail();
    ++p;
    space();
    if (p >= end || (*p != '"' && *p != '\'')) Fail();
    const char quote = *p++;
    const auto* close = static_cast<const char*>(std::memchr(p, quote, static_cast<size_t>(end - p)));
    if (close == nullptr) Fail();
    const std::string_view value(p, static_cast<size_t>(close - p));
    // XML forbids a bare "<" in an attribute value, so finding one means the tag is malformed.
    if (Holds(value, '<')) Fail();
    p = close + 1;
    if (p >= end || IsNameStart(*p)) Fail();
    // The first attribute named nil decides, as the document reader's test does (escapes in
    // its value are the document reader's to read).
    if (!nil_seen && local_name == "nil") {
      if (Holds(value, '&')) Fail();
      nil_seen = true;
      nil_ = value == "true" || value == "1";
    }
  }
  at_ = static_cast<size_t>(p - data);
  // An element closed by "/>" has no end tag to come, so it is not pushed. empty_, nil_ and name_
  // describe the start tag read last and are overwritten by the next one.
  if (!empty_) open_.push_back(full);
}

void TQCStream::EndTag() {
  // at "</"
  const std::string_view name = open_.back();
  const size_t after = at_ + 2 + name.size();
  // The length test comes first: it keeps memcmp inside the text and ensures that a character
  // follows the name.
  if (after >= text_.size() || std::memcmp(text_.data() + at_ + 2, name.data(), name.size()) != 0) Fail();
  at_ = after;
  if (text_[at_] != '>') {
    // The comparison above covers just the length of the open name. With "a" open, "</ab>" matches
    // up to there, and the "b" that follows shows that it is another name.
    if (IsNameChar(text_[at_])) Fail();
    SkipSpace();
    if (at_ >= text_.size() || text_[at_] != '>') Fail();
  }
  ++at_;
  open_.pop_back();
}

std::string_view TQCStream::TextUpToTag() {
  // No NUL anywhere (FindResult looked), so the text ends at the next "<".
  size_t tag = at_;
  if (tag >= text_.size() || text_[tag] != '<') tag = text_.find('<', at_);
  // The character after "<" must exist as well, because NextChild and Text look at text_[at_ + 1]
  // without a test of their own.
  if (tag == std::string_view::npos || tag + 1 >= text_.size()) Fail();
  const std::string_view raw = text_.substr(at_, tag - at_);
  at_ = tag;
  return raw;
}

// On true the child's start tag has been read, and the caller must consume the child with Text,
// Skip or a loop of its own before calling again; otherwise the next call walks into the child. On
// false the end tag of the parent has been consumed. Not to be called for an element with empty_
// set: it has no content, so the call would go on in its parent.
bool TQCStream::NextChild() {
  (void)TextUpToTag();  // text between children: passed over
  const char next = text_[at_ + 1];
  if (next == '/') {
    EndTag();
    return false;
  }
  if (next == '!' || next == '?') Fail();  // comments, CDATA, instructions
  StartTag();
  return true;
}

// Reads the content and the end tag in one go. The view points into text_ when there is nothing to
// decode, else into decoded_, which the next text with escapes overwrites, so a caller that keeps
// the value has to copy it.
std::string_view TQCStream::Text() {
  if (empty_) return {};
  const std::string_view raw = TextUpToTag();
  if (text_[at_ + 1] != '/') Fail();  // child elements, comments, CDATA
  EndTag();
  size_t first = 0;
  while (first < raw.size() && IsXmlSpace(raw[first])) ++first;
  if (first == raw.size()) return {};  // whitespace alone makes no text node
  // The usual case: without an ampersand the raw bytes are the value and nothing is copied.
  if (!Holds(raw, '&')) return raw;
  decoded_.clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      decoded_ += raw[i];
      continue;
    }
    static constexpr std::pair<std::string_view, char> kEscapes[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    bool known = false;
    for (const auto& [escape, c] : kEscapes) {
      if (raw.substr(i, escape.size()) == escape) {
        decoded_ += c;
        // Moves to the last character of the escape and the loop adds one: for "a&lt;b" the escape
        // starts at 1, i becomes 4, and "b" at 5 comes next, giving "a<b".
        i += escape.size() - 1;
        known = true;
        break;
      }
    }
    if (!known) Fail();  // character references and the rest: the document reader's rules
  }
  return decoded_;
}

void TQCStream::Skip() {
  if (empty_) return;
  while (NextChild()) Skip();
}

// On true the stream stands just after the start tag of the result element, ready to be read. On
// false the response came without such an element. Whatever does not fit the expected shape, a
// fault included, ends in Fail().
bool TQCStream::FindResult(std::string_view response, std::string_view result) {
  if (Holds(text_, 0)) Fail();  // a NUL ends the document reader's text
  // an XML declaration at the very start, then the document element
  if (text_.substr(0, 5) == "<?xml" && text_.size() > 5 && IsXmlSpace(text_[5])) {
    const size_t end = text_.find("?>");
    if (end == std::string_view::npos) Fail();
    at_ = end + 2;
  }
  SkipSpace();
  // Only whitespace may come before the document element here: a byte order mark fails this test,
  // and a comment or a document type fails in StartTag, since "!" starts no name.
  if (at_ >= text_.size() || text_[at_] != '<') Fail();
  StartTag();
  if (name_ != "Envelope" || empty_) Fail();
  for (;;) {  // the first Body among the envelope's children
    if (!NextChild()) Fail();
    if (name_ == "Body") break;
    Skip();
  }
  // empty_ still belongs to the Body tag at this point, so it has to be tested before NextChild
  // reads another start tag.
  if (empty_ || !NextChild()) Fail();  // an empty body
  if (name_ != response) Fail();       // a fault, or another answer
  if (empty_) return false;
  while (NextChild()) {
    if (name_ == result) return true;
    Skip();
  }
  return false;
}

void TQCStream::Finish() {
  // Each inner loop passes over the remaining children of the innermost open element and consumes
  // its end tag, which takes one name off open_. This checks the rest of the answer too, so a
  // malformed or cut-off tail shows up here, after the values have been read.
  while (!open_.empty())
    while (NextChild()) Skip();
  SkipSpace();
  if (at_ != text_.size()) Fail();
}

// The stream counterpart of the reader above, with the same search from the cursor. It throws
// Unread where the other one throws an error with a message.
void TQCReader::ReadObject(TQCStream& s, TRemotable& object) {
  if (++depth_ > max_depth_) {
    depth_ = 0;
    throw TQCStream::Unread{};
  }
  const std::vector<TQCField>& fields = object.ClassInfo().Fields;
  const size_t n = fields.size();
  size_t cursor = 0;  // the wire order makes the next field the likely one
  if (s.Open()) {
    while (s.NextChild()) {
      if (n == 0) {
        s.Skip();
        continue;
      }
      if (cursor == n) cursor = 0;
      const std::string_view name = s.Name();
      size_t i = cursor;
      bool read = false;
      for (size_t k = 0; k < n; ++k, ++i) {
        if (i == n) i = 0;
        if (fields[i].Element == name) {
          fields[i].ReadStream(object, fields[i], s, *this);
          cursor = i + 1;
          read = true;
          break;
        }
      }
      // An unknown element has to be consumed as well, or the next NextChild would take its
      // children for fields of this object.
      if (!read) s.Skip();
    }
  }
  --depth_;
}

namespace {

// The trimmed text of a simple value, or nothing for nil (passed over).
std::optional<std::string_view> SimpleText(TQCStream& e) {
  if (e.NilPassed()) return std::nullopt;
  return Trimmed(e.Text());
}

}  // namespace

bool QCRead(TQCReader&, const TQCField&, TQCStream& e, TXSString& v) {
  if (e.NilPassed()) v.reset();
  else v = std::string(e.Text());
  return true;
}

bool QCRead(TQCReader&, const TQCField&, TQCStream& e, TXSDateTime& v) {
  const auto text = SimpleText(e);
  if (!text) {
    v.reset();
    return true;
  }
  TXSDateTimeValue x;
  if (!XSDateTimeFromText(*text, x)) throw TQCStream::Unread{};
  v = x;
  return true;
}

namespace {

// `parse` brings the rules for the type, so integers, reals and booleans share one path. False
// means nil and leaves `v` alone; a text that does not parse gives up on the stream.
template <class T, class Parse>
bool ReadNumber(TQCStream& e, T& v, Parse parse) {
  const auto text = SimpleText(e);
  if (!text) return false;
  if (!parse(*text, v)) throw TQCStream::Unread{};
  return true;
}

template <class T, class Parse>
bool ReadNillable(TQCStream& e, std::optional<T>& v, Parse parse) {
  T x{};
  // False from ReadNumber can only mean nil here, so it clears the optional; bad text has thrown
  // by then.
  if (ReadNumber(e, x, parse)) v = x;
  else v.reset();
  return true;
}

}  // namespace

bool QCRead(TQCReader&, const TQCField&, TQCStream& e, int32_t& v) { return ReadNumber(e, v, ParseInteger<int32_t>); }
bool QCRead(TQCReader&, const TQCField&, TQCStream& e, TXSInteger& v) {
  return ReadNillable(e, v, ParseInteger<int32_t>);
}
bool QCRead(TQCReader&, const TQCField&, TQCStream& e, bool& v) { return ReadNumber(e, v, ParseBool); }
bool QCRead(TQCReader&, const TQCField&, TQCStream& e, TXSBoolean& v) { return ReadNillable(e, v, ParseBool); }
bool QCRead(TQCReader&, const TQCField&, TQCStream& e, double& v) { return ReadNumber(e, v, ParseReal<double>); }
bool QCRead(TQCReader&, const TQCField&, TQCStream& e, float& v) { return ReadNumber(e, v, ParseReal<float>); }
bool QCRead(TQCReader&, const TQCField&, TQCStream& e, int16_t& v) { return ReadNumber(e, v, ParseInteger<int16_t>); }

bool QCRead(TQCReader&, const TQCField&, TQCStream& e, std::string& v) {
  v.clear();
  if (e.NilPassed()) return true;
  if (!Base64Decode(e.Text(), v)) throw TQCStream::Unread{};
  return true;
}

bool QCRead(TQCReader& r, const TQCField& f, TQCStream& e, ArrayOfint& v) {
  v.clear();
  if (!e.ItemsFollow()) return true;
  while (e.NextChild()) {
    int32_t x = 0;
    // As in the document version, a nil item is not accepted, because a plain int cannot express
    // it.
    if (!QCRead(r, f, e, x)) throw TQCStream::Unread{};
    v.push_back(x);
  }
  return true;
}

bool QCRead(TQCReader&, const TQCField&, TQCStream& e, ArrayOfstring& v) {
  v.clear();
  if (!e.ItemsFollow()) return true;
  while (e.NextChild()) v.emplace_back(e.Text());
  return true;
}

bool QCReadEnum(const TQCField&, TQCStream& e, int32_t& v, const TQCEnumInfo& info) {
  const auto text = SimpleText(e);
  if (!text) return false;
  for (size_t i = 0; i < info.Values.size(); ++i) {
    if (*text == info.Values[i]) {
      v = static_cast<int32_t>(i);
      return true;
    }
  }
  throw TQCStream::Unread{};
}

// ---- answers ----

namespace {

// Whether some node lies deeper than the limit (the document's children at depth 0). pugixml's
// walk runs without recursion, inside the library, one call per node. Text kept in its element
// (parse_embed_pcdata) counts as the node one deeper that it would otherwise be; such text points
// into the parsed buffer, an absent value does not.
class DepthWalker : public pugi::xml_tree_walker {
 public:
  DepthWalker(int limit, const char* buffer, size_t size) : limit_(limit), begin_(buffer), end_(buffer + size) {}
  bool for_each(pugi::xml_node& node) override {
    const int d = depth();
    // Neither this node nor text embedded in it, one level deeper, can reach the limit. With a
    // limit of 3 the nodes at depths 0 and 1 return here, an element at depth 2 is too deep only
    // if it holds text, and any node at depth 3 is too deep.
    if (d + 1 < limit_) return true;
    if (d >= limit_ || HasEmbeddedText(node)) {
      deep_ = true;
      return false;
    }
    return true;
  }
  bool Deep() const { return deep_; }

 private:
  bool HasEmbeddedText(pugi::xml_node node) const {
    if (node.type() != pugi::node_element) return false;
    const char* value = node.value();
    // std::less gives a total order even for pointers into different objects, where the plain <
    // operator promises none. The empty string of an absent value lies outside the buffer, so that
    // matters here.
    const std::less<const char*> before;
    return !before(value, begin_) && before(value, end_);
  }
  int limit_;
  const char* begin_;
  const char* end_;
  bool deep_ = false;
};

// `buffer` must be the string that `doc` was parsed from in place, as the test for embedded text
// compares addresses with it.
bool TooDeep(pugi::xml_document& doc, int limit, const std::string& buffer) {
  DepthWalker walker(limit, buffer.data(), buffer.size());
  doc.traverse(walker);
  return walker.Deep();
}

}  // namespace

// Parses in place: pugixml writes into `text` and the nodes point into it, so `text` must stay
// alive and unchanged as long as `doc` is used. The returned node is the first element in the SOAP
// body and is valid as long as `doc` is.
pugi::xml_node QCParseAnswer(std::string& text, pugi::xml_document& doc, int max_depth) {
  const pugi::xml_parse_result parsed =
      doc.load_buffer_inplace(text.data(), text.size(), pugi::parse_cdata | pugi::parse_escapes | pugi::parse_doctype | pugi::parse_embed_pcdata,
                              pugi::encoding_utf8);
  if (!parsed)
    throw EQCServiceError(std::string("The answer of the QC service is no XML: ") + parsed.description() +
                          " at offset " + std::to_string(parsed.offset));
  // parse_doctype is among the flags so that a declaration becomes a node that can be refused
  // here; without the flag pugixml would skip it silently.
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_doctype)
      throw EQCServiceError("The answer of the QC service carries a document type declaration, which is not read");
  // This comes before the fields are read, and traverse does not recurse, so a very deep answer is
  // refused without using much stack.
  if (TooDeep(doc, max_depth, text))
    throw EQCServiceError("The answer of the QC service is nested deeper than " + std::to_string(max_depth) +
                          " elements");
  const pugi::xml_node envelope = doc.document_element();
  if (std::strcmp(QCLocalName(envelope.name()), "Envelope") != 0)
    throw EQCServiceError(std::string("The answer of the QC service is no SOAP envelope but <") + envelope.name() + ">");
  const pugi::xml_node body = QCChild(envelope, "Body");
  pugi::xml_node first;
  for (pugi::xml_node c = body.first_child(); c && !first; c = c.next_sibling())
    if (c.type() == pugi::node_element) first = c;
  if (!first) throw EQCServiceError("The answer of the QC service has an empty SOAP body");
  if (std::strcmp(QCLocalName(first.name()), "Fault") == 0) {
    // SOAP 1.1 faultcode/faultstring, SOAP 1.2 Code/Value and Reason/Text.
    std::string code(Trimmed(QCChild(first, "faultcode").text().get()));
    std::string reason(Trimmed(QCChild(first, "faultstring").text().get()));
    // The SOAP 1.2 places are tried when the 1.1 ones gave nothing. A missing element on the way
    // yields a null node and so an empty text, and a fault without a code is reported without the
    // bracketed part.
    if (code.empty()) code = Trimmed(QCChild(QCChild(first, "Code"), "Value").text().get());
    if (reason.empty()) reason = Trimmed(QCChild(QCChild(first, "Reason"), "Text").text().get());
    throw EQCServiceFault("The QC service answered with a fault" + (code.empty() ? std::string() : " [" + code + "]") +
                          ": " + reason);
  }
  return first;
}

}  // namespace lorvik
