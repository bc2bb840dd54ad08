// The contract classes' field tables, the type registry and the xs:dateTime texts.
#include "services/qc_types.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "services/qc_soap.h"

namespace lorvik {

namespace {

// The nillable kinds ni32 and nbln share the type name of their plain counterparts, since nil is
// not part of the type. TypeName handles obj, ref, arr and enm before it calls here, so the empty
// string is left for the kind none.
const char* XsTypeName(TQCKind k) {
  switch (k) {
    case TQCKind::str: return "xs:string";
    case TQCKind::dt: return "xs:dateTime";
    case TQCKind::i32:
    case TQCKind::ni32: return "xs:int";
    case TQCKind::bln:
    case TQCKind::nbln: return "xs:boolean";
    case TQCKind::dbl: return "xs:double";
    case TQCKind::flt: return "xs:float";
    case TQCKind::i16: return "xs:short";
    case TQCKind::b64: return "xs:base64Binary";
    case TQCKind::stream: return "StreamBody";
    case TQCKind::ints: return "ArrayOfint";
    case TQCKind::strs: return "ArrayOfstring";
    default: return "";
  }
}

}  // namespace

// Class and Enum are function pointers that are null for kinds without a class or enumeration, so
// Kind must pick the branch before either is called. An array is named after its item's XML name:
// items of MLValue give "ArrayOfMLValue".
std::string TQCField::TypeName() const {
  switch (Kind) {
    case TQCKind::obj:
    case TQCKind::ref: return Class().XmlName;
    case TQCKind::arr: return std::string("ArrayOf") + Class().XmlName;
    case TQCKind::enm: return Enum().XmlName;
    default: return XsTypeName(Kind);
  }
}

// For an array this is the area of the item class, not of the class that holds the field.
TQCArea TQCField::ContentArea() const {
  switch (Kind) {
    case TQCKind::obj:
    case TQCKind::ref:
    case TQCKind::arr: return Class().Area;
    case TQCKind::enm: return Enum().Area;
    case TQCKind::ints:
    case TQCKind::strs: return TQCArea::Arrays;
    case TQCKind::stream: return TQCArea::Message;
    default: return TQCArea::QC;
  }
}

// Values is ordered by the enumerators' numeric values, so the texts must keep the order of the
// declaration in the header: Trend::Rising is 1 and its text stands at index 1.
template <>
const TQCEnumInfo& QCEnumInfoOf<qc::CharacteristicKind>() {
  static const TQCEnumInfo info{"CharacteristicKind", "CharacteristicKind", TQCArea::Service,
                                {"Process", "Product"}};
  return info;
}
template <>
const TQCEnumInfo& QCEnumInfoOf<qc::Trend>() {
  static const TQCEnumInfo info{"Trend", "Trend", TQCArea::CoreIFP, {"Undefined", "Rising", "Falling"}};
  return info;
}
template <>
const TQCEnumInfo& QCEnumInfoOf<qc::InspectionOrder_EInspectionOrderStatus>() {
  static const TQCEnumInfo info{
      "InspectionOrder_EInspectionOrderStatus", "InspectionOrder.EInspectionOrderStatus", TQCArea::Service,
      {"New", "Break", "Stop", "Unmount", "Running", "LastPart", "SetupCompleted", "Error", "Unknown"}};
  return info;
}

// The downcast holds because qc::Part derives from this specialisation. It needs the complete
// class, which does not exist yet where the header declares the specialisation.
bool TQCClassExtras<qc::Part>::SamePart(const qc::Part* NewPart) const {
  return NewPart != nullptr && NewPart->FPartID == static_cast<const qc::Part&>(*this).FPartID;
}

// A text that is empty here leaves the target's text alone, so copying from a blank part changes
// nothing but the PartID, which becomes 0. Because the texts bypass their setters, a copied text
// is written out later only if the target had already marked it specified.
void TQCClassExtras<qc::Part>::CopyPart(qc::Part* NewPart) const {
  if (NewPart == nullptr) return;
  const auto& self = static_cast<const qc::Part&>(*this);
  // A text the target has no holder for gets one, left unspecified like the others.
  for (auto member : {&qc::Part::FDescription, &qc::Part::FDrawingIndex, &qc::Part::FDrawingNumber,
                      &qc::Part::FNumber})
    if (self.*member) NewPart->*member = *(self.*member);
  NewPart->SetPartID(self.FPartID);
}

// Both are defined here because destroying the unique_ptr needs the complete ControlPlan, which is
// merely forward declared where the header declares the holder.
TQCClassExtras<qc::PartManufactoring>::TQCClassExtras() = default;
TQCClassExtras<qc::PartManufactoring>::~TQCClassExtras() = default;

// Field table rows: the stored test and the marking after a read follow the row's flags.
#define QC_STORED_O(c, P) c.F##P##_Specified
// The flag letters are pasted onto the macro name, so a class row can use O, ON or R; another
// letter has no macro here and does not compile.
#define QC_STORED_ON(c, P) c.F##P##_Specified
// A required member is written whatever it holds, so an unassigned control plan goes out as nil
// instead of being left out.
#define QC_STORED_R(c, P) true
#define QC_MARK_O(c, P) c.F##P##_Specified = true;
#define QC_MARK_ON(c, P) c.F##P##_Specified = true;
// Empty because an R property has no specified flag to set.
#define QC_MARK_R(c, P)

// Reading a member; the one object not owned by its holder is kept alive beside it.
#define QC_READ_ANY(c, P, Fl, r, f, e) \
  if (QCRead(r, f, e, c.F##P)) {       \
    QC_MARK_##Fl(c, P)                  \
  }
// QC_FIELD pastes the kind onto QC_READ_, so each kind needs its own name even where the reading
// is the same. The overload of QCRead picks the conversion from the member's type and from the
// source, a document node or a stream.
#define QC_READ_str QC_READ_ANY
#define QC_READ_dt QC_READ_ANY
#define QC_READ_i32 QC_READ_ANY
#define QC_READ_ni32 QC_READ_ANY
#define QC_READ_bln QC_READ_ANY
#define QC_READ_nbln QC_READ_ANY
#define QC_READ_dbl QC_READ_ANY
#define QC_READ_flt QC_READ_ANY
#define QC_READ_i16 QC_READ_ANY
#define QC_READ_b64 QC_READ_ANY
#define QC_READ_stream QC_READ_ANY
#define QC_READ_ints QC_READ_ANY
#define QC_READ_strs QC_READ_ANY
#define QC_READ_obj QC_READ_ANY
#define QC_READ_arr QC_READ_ANY
#define QC_READ_enm QC_READ_ANY
// The raw pointer is taken after the read, because the read may put a new object into the holder;
// if the holder stays empty the pointer becomes null. The class must have an FReceived member for
// the property, which comes from its TQCClassExtras.
#define QC_READ_ref(c, P, Fl, r, f, e) \
  c.FReceived##P.reset();             \
  QCRead(r, f, e, c.FReceived##P);    \
  c.F##P = c.FReceived##P.get();      \
  QC_MARK_##Fl(c, P)

// The initialisers follow the member order of TQCField, and QC_CLASSREF fills two of them, Class
// and Enum. The lambdas capture nothing, so they convert to plain function pointers. Their casts
// to Self are unchecked: a row may be used only with an object of the class whose table holds it.
#define QC_FIELD(P, E, K, T, Fl)                                                        \
  TQCField{#P, E, TQCKind::K, QC_FLAGS_##Fl,                                            \
           [](const TRemotable& o, TQCWriter& w, const TQCField& f) {                  \
             const auto& c = static_cast<const Self&>(o);                              \
             if (QC_STORED_##Fl(c, P)) QCWrite(w, f, c.F##P);                           \
           },                                                                          \
           [](TRemotable& o, const TQCField& f, pugi::xml_node e, TQCReader& r) {      \
             auto& c = static_cast<Self&>(o);                                          \
             QC_READ_##K(c, P, Fl, r, f, e)                                             \
           },                                                                          \
           QC_CLASSREF_##K(T),                                                         \
           [](TRemotable& o, const TQCField& f, TQCStream& e, TQCReader& r) {          \
             auto& c = static_cast<Self&>(o);                                          \
             QC_READ_##K(c, P, Fl, r, f, e)                                             \
           }},

// The table is built on the first call and then shared. Rows store the address of another class's
// StaticClassInfo without calling it, so classes that refer to each other, or to themselves, do
// not recurse while their tables are built.
#define QC_DEFINE_CLASS(Name, Xml, Area)                                                        \
  qc::Name::~Name() = default;                                                                 \
  const TQCClassInfo& qc::Name::StaticClassInfo() {                                            \
    using Self = qc::Name;                                                                     \
    static const TQCClassInfo info{#Name, Xml, TQCArea::Area, {QC_PROPS_##Name(QC_FIELD)},     \
                                   []() -> std::unique_ptr<TRemotable> { return std::make_unique<Self>(); }}; \
    return info;                                                                               \
  }

QC_DATA_CLASSES(QC_DEFINE_CLASS)
QC_MESSAGE_CLASSES(QC_DEFINE_CLASS)

const std::vector<const TQCClassInfo*>& QCDataClasses() {
// The macro stays defined past this function because QCMessageClasses expands it too.
#define QC_INFO_ROW(Name, Xml, Area) &qc::Name::StaticClassInfo(),
  static const std::vector<const TQCClassInfo*> list{QC_DATA_CLASSES(QC_INFO_ROW)};
  return list;
}

const std::vector<const TQCClassInfo*>& QCMessageClasses() {
  static const std::vector<const TQCClassInfo*> list{QC_MESSAGE_CLASSES(QC_INFO_ROW)};
  return list;
#undef QC_INFO_ROW
}

const std::vector<TQCArrayInfo>& QCArrays() {
  static const std::vector<TQCArrayInfo> list = [] {
    std::vector<TQCArrayInfo> l;
// Items are listed under the class's XML name, which can differ from the C++ name: qc::Document2
// is "Document" on the wire.
#define QC_ARRAY_ROW(Name, Elem, Area) l.push_back({#Name, qc::Elem::StaticClassInfo().XmlName, TQCArea::Area});
    QC_ARRAYS(QC_ARRAY_ROW)
#undef QC_ARRAY_ROW
    l.push_back({"ArrayOfint", "int", TQCArea::Arrays});
    // Arrays of plain values have no contract class to take a name from, so they are appended by
    // hand after the class arrays.
    l.push_back({"ArrayOfstring", "string", TQCArea::Arrays});
    return l;
  }();
  return list;
}

// Enumerations have no list macro: a new one needs its QCEnumInfoOf specialisation and an entry
// here.
const std::vector<const TQCEnumInfo*>& QCEnums() {
  static const std::vector<const TQCEnumInfo*> list{&QCEnumInfoOf<qc::CharacteristicKind>(),
                                                    &QCEnumInfoOf<qc::Trend>(),
                                                    &QCEnumInfoOf<qc::InspectionOrder_EInspectionOrderStatus>()};
  return list;
}

// The name alone is not enough: "Document" is qc::Document in the QC area and qc::Document2 in
// Service.
const TQCClassInfo* FindQCClass(TQCArea area, std::string_view xml_name) {
  for (const auto* list : {&QCDataClasses(), &QCMessageClasses()})
    for (const TQCClassInfo* c : *list)
      if (c->Area == area && xml_name == c->XmlName) return c;
  return nullptr;
}

// The host is joined as it stands, so it must bring its own trailing slash. It affects the QC area
// and no other.
std::string QCAreaNamespace(TQCArea area, const std::string& namespace_host) {
  static constexpr char kContract[] = "http://schemas.datacontract.org/2004/07/";
  switch (area) {
    case TQCArea::QC: return namespace_host + "QC";
    case TQCArea::Service: return std::string(kContract) + "Iqs.CAQ.Service";
    case TQCArea::Analyse: return std::string(kContract) + "Iqs.CAQ.Service.Analyse";
    case TQCArea::Audit: return std::string(kContract) + "Iqs.CAQ.Service.Audit";
    case TQCArea::DC: return std::string(kContract) + "Iqs.CAQ.Service.DC";
    case TQCArea::CoreIFP: return std::string(kContract) + "Iqs.CAQ.Core.IFP";
    case TQCArea::System: return std::string(kContract) + "System";
    case TQCArea::Arrays: return "http://schemas.microsoft.com/2003/10/Serialization/Arrays";
    case TQCArea::Message: return "http://schemas.microsoft.com/Message";
  }
  return {};
}

const char* QCAreaPrefix(TQCArea area) {
  // Indexed by the numeric value of TQCArea, so the order must match the enumeration: Arrays is 7
  // and gets "g". If kQCAreaCount grows without a new entry here, the added slot is a null
  // pointer.
  static constexpr const char* kPrefixes[kQCAreaCount] = {"", "a", "b", "c", "d", "e", "f", "g", "h"};
  return kPrefixes[static_cast<int>(area)];
}

// The date and time are written as stored; the offset is appended to them, not applied.
std::string XSDateTimeToText(const TXSDateTimeValue& v) {
  const DateTimeParts p = DecodeDateTime(v.Value);
  char buffer[48];
  int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                        p.minute, p.second);
  // Three digits with leading zeros, so 5 ms gives ".005" and a parsed ".5" comes back as ".500".
  if (p.ms != 0) n += std::snprintf(buffer + n, sizeof buffer - n, ".%03d", p.ms);
  if (v.HasOffset) {
    if (v.OffsetMinutes == 0) {
      std::snprintf(buffer + n, sizeof buffer - n, "Z");
    } else {
      // The sign is written apart from the digits, so that it survives when the hours are 0: -30
      // gives "-00:30", and -330 gives "-05:30".
      const int m = std::abs(v.OffsetMinutes);
      std::snprintf(buffer + n, sizeof buffer - n, "%c%02d:%02d", v.OffsetMinutes < 0 ? '-' : '+', m / 60, m % 60);
    }
  }
  return buffer;
}

// Works by fixed positions up to the seconds, then takes an optional fraction and an optional zone
// that must end the text.
bool XSDateTimeFromText(std::string_view text, TXSDateTimeValue& v) {
  auto digits = [&](size_t pos, size_t count, int& out) {
    if (pos + count > text.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  int year, month, day, hour, minute, second;
  // The order of the tests matters: the length is checked before text[4] and the later positions
  // are indexed.
  if (!digits(0, 4, year) || text.size() < 19 || text[4] != '-' || !digits(5, 2, month) || text[7] != '-' ||
      !digits(8, 2, day) || text[10] != 'T' || !digits(11, 2, hour) || text[13] != ':' || !digits(14, 2, minute) ||
      text[16] != ':' || !digits(17, 2, second))
    return false;
  size_t pos = 19;
  double fraction = 0;
  if (pos < text.size() && text[pos] == '.') {
    double scale = 0.1;
    size_t start = ++pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      fraction += (text[pos++] - '0') * scale;
      scale /= 10;
    }
    // A point with no digit after it is refused.
    if (pos == start) return false;
  }
  TXSDateTimeValue out;
  if (pos < text.size()) {
    if (text[pos] == 'Z' && pos + 1 == text.size()) {
      // The zone sign needs exactly six characters to the end, which also keeps text[pos + 3] in
      // range; "+5" is refused.
      out.HasOffset = true;
    } else if ((text[pos] == '+' || text[pos] == '-') && pos + 6 == text.size() && text[pos + 3] == ':') {
      int oh, om;
      if (!digits(pos + 1, 2, oh) || !digits(pos + 4, 2, om) || oh > 14 || om > 59) return false;
      out.HasOffset = true;
      // "-05:30" gives (5 * 60 + 30) * -1 = -330.
      out.OffsetMinutes = (oh * 60 + om) * (text[pos] == '-' ? -1 : 1);
    } else {
      return false;
    }
  }
  // Rounding can reach 1000: ".9996" gives 999.6, hence 1000. The milliseconds are therefore kept
  // out of TryEncodeTime and added to the finished value, where they carry into the next second.
  int ms = static_cast<int>(std::lround(fraction * 1000));
  TDateTime date, time;
  // "2024-05-06T24:00:00" becomes 2024-05-07T00:00:00: the hour is encoded as 0 and the date moves
  // on by one day.
  const bool end_of_day = hour == 24 && minute == 0 && second == 0 && ms == 0;  // the next midnight
  if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(end_of_day ? 0 : hour, minute, second, 0, time))
    return false;
  if (end_of_day) date += 1;
  // 86400000 is the number of milliseconds in a day. For a date below 0 the time of day counts
  // away from zero, so the milliseconds are subtracted there.
  out.Value = CombineDateTime(date, time) + (date < 0 ? -1.0 : 1.0) * ms / 86400000.0;
  // Assigned last, so a refused text leaves the caller's value as it was.
  v = out;
  return true;
}

}  // namespace lorvik

#undef QC_DEFINE_CLASS
#undef QC_FIELD
#undef QC_MARK_O
#undef QC_MARK_ON
#undef QC_MARK_R
#undef QC_READ_ANY
#undef QC_READ_arr
#undef QC_READ_b64
#undef QC_READ_bln
#undef QC_READ_dbl
#undef QC_READ_dt
#undef QC_READ_enm
#undef QC_READ_flt
#undef QC_READ_i16
#undef QC_READ_i32
#undef QC_READ_ints
#undef QC_READ_nbln
#undef QC_READ_ni32
#undef QC_READ_obj
#undef QC_READ_ref
#undef QC_READ_str
#undef QC_READ_stream
#undef QC_READ_strs
#undef QC_STORED_O
#undef QC_STORED_ON
#undef QC_STORED_R
