// The QC service's contract types: value holders, the remotable base, the field tables that the
// one generic writer and reader work from, and every contract class, array and enumeration,
// expanded from the lists of services/qc_contract.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "services/qc_contract.h"

namespace lorvik {

// A failure of a QC service call: transport, HTTP status, SOAP fault or an unreadable answer.
class EQCServiceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A SOAP fault: the server's code and text.
class EQCServiceFault : public EQCServiceError {
 public:
  using EQCServiceError::EQCServiceError;
};

// Nillable holders: an empty holder is written as nil (or not at all).
using TXSString = std::optional<std::string>;
using TXSInteger = std::optional<int32_t>;
using TXSBoolean = std::optional<bool>;
struct TXSDateTimeValue {
  TDateTime Value = 0;
  bool HasOffset = false;     // the text carried a zone ("Z" or +hh:mm)
  int32_t OffsetMinutes = 0;  // east of UTC
  bool operator==(const TXSDateTimeValue&) const = default;
};
using TXSDateTime = std::optional<TXSDateTimeValue>;
using TByteDynArray = std::string;  // bytes
using StreamBody = std::string;     // bytes of a streamed body
using ArrayOfint = std::vector<int32_t>;
using ArrayOfstring = std::vector<std::string>;

// The nine namespaces of the contract.
enum class TQCArea : uint8_t { QC, Service, Analyse, Audit, DC, CoreIFP, System, Arrays, Message };
inline constexpr int kQCAreaCount = 9;

// The kinds of the contract's lists (see services/qc_contract.h).
enum class TQCKind : uint8_t {
  none, str, dt, i32, ni32, bln, nbln, dbl, flt, i16, b64, stream, ints, strs, obj, ref, arr, enm
};

enum TQCFlag : uint8_t { qcOptional = 1, qcNillable = 2, qcRequired = 4 };

class TRemotable;
class TQCWriter;
class TQCReader;
class TQCStream;
struct TQCClassInfo;

struct TQCEnumInfo {
  const char* Name;
  const char* XmlName;
  TQCArea Area;
  std::vector<const char*> Values;  // value 0 first
};

// One property of a class, or one parameter or result of an operation.
struct TQCField {
  const char* Name;     // in the code
  std::string Element;  // on the wire
  TQCKind Kind;
  uint8_t Flags;
  // Write the member when it is to be written; Read it from its element (a class property).
  void (*Write)(const TRemotable&, TQCWriter&, const TQCField&) = nullptr;
  void (*Read)(TRemotable&, const TQCField&, pugi::xml_node, TQCReader&) = nullptr;
  const TQCClassInfo& (*Class)() = nullptr;  // obj, ref, arr: the (element) class
  const TQCEnumInfo& (*Enum)() = nullptr;    // enm
  // Read it from the element at hand of an answer read as a stream (a class property).
  void (*ReadStream)(TRemotable&, const TQCField&, TQCStream&, TQCReader&) = nullptr;

  bool Optional() const { return (Flags & qcOptional) != 0; }
  bool Nillable() const { return (Flags & qcNillable) != 0; }
  // "xs:int", "StreamBody", "ArrayOfMLValue", "InspectionOrder.EInspectionOrderStatus", ...
  std::string TypeName() const;
  // The area of the content: the class's, the enumeration's, Arrays, Message; QC for xs types.
  TQCArea ContentArea() const;
};

struct TQCClassInfo {
  const char* Name;
  const char* XmlName;
  TQCArea Area;
  std::vector<TQCField> Fields;  // wire order
  std::unique_ptr<TRemotable> (*Create)();
};

// The base of every contract class.
class TRemotable {
 public:
  TRemotable() = default;
  TRemotable(const TRemotable&) = delete;
  TRemotable& operator=(const TRemotable&) = delete;
  virtual ~TRemotable() = default;
  virtual const TQCClassInfo& ClassInfo() const = 0;
};

// Members a contract class has beside its properties (specialised for those that have some).
template <class T>
struct TQCClassExtras {};

namespace qc {

enum class CharacteristicKind : int32_t { Process, Product };
enum class Trend : int32_t { Undefined, Rising, Falling };
enum class InspectionOrder_EInspectionOrderStatus : int32_t {
  New, Break, Stop, Unmount, Running, LastPart, SetupCompleted, Error, Unknown
};

#define QC_FORWARD(Name, Xml, Area) class Name;
QC_DATA_CLASSES(QC_FORWARD)
QC_MESSAGE_CLASSES(QC_FORWARD)
#undef QC_FORWARD

// The contract's arrays of objects. An item the answer sends as nil (i:nil="true", which the
// contract allows) is a null pointer here: every reader checks an item before using it. A null
// item is written as nil.
#define QC_ARRAY_TYPE(Name, Elem, Area) using Name = std::vector<std::unique_ptr<Elem>>;
QC_ARRAYS(QC_ARRAY_TYPE)
#undef QC_ARRAY_TYPE

}  // namespace qc

template <class E>
const TQCEnumInfo& QCEnumInfoOf();
template <>
const TQCEnumInfo& QCEnumInfoOf<qc::CharacteristicKind>();
template <>
const TQCEnumInfo& QCEnumInfoOf<qc::Trend>();
template <>
const TQCEnumInfo& QCEnumInfoOf<qc::InspectionOrder_EInspectionOrderStatus>();

template <>
struct TQCClassExtras<qc::Part> {
  // True when NewPart is given and has this part's PartID (specified or not).
  bool SamePart(const qc::Part* NewPart) const;
  // Copies the texts this part holds into NewPart's texts (their specified flags stay), then
  // sets NewPart's PartID through its setter. Nil: nothing.
  void CopyPart(qc::Part* NewPart) const;
};

template <>
struct TQCClassExtras<qc::PartManufactoring> {
  // The control plan that came with this link in an answer: the link keeps it alive. A control
  // plan that the caller sets stays the caller's.
  std::unique_ptr<qc::ControlPlan> FReceivedControlPlan;
  TQCClassExtras();
  ~TQCClassExtras();
};

// The C++ type of each kind.
#define QC_T_str(T) ::lorvik::TXSString
#define QC_T_dt(T) ::lorvik::TXSDateTime
#define QC_T_i32(T) int32_t
#define QC_T_ni32(T) ::lorvik::TXSInteger
#define QC_T_bln(T) bool
#define QC_T_nbln(T) ::lorvik::TXSBoolean
#define QC_T_dbl(T) double
#define QC_T_flt(T) float
#define QC_T_i16(T) int16_t
#define QC_T_b64(T) ::lorvik::TByteDynArray
#define QC_T_stream(T) ::lorvik::StreamBody
#define QC_T_ints(T) ::lorvik::ArrayOfint
#define QC_T_strs(T) ::lorvik::ArrayOfstring
#define QC_T_obj(T) std::unique_ptr<::lorvik::qc::T>
#define QC_T_ref(T) ::lorvik::qc::T*
#define QC_T_arr(T) std::vector<std::unique_ptr<::lorvik::qc::T>>
#define QC_T_enm(T) ::lorvik::qc::T

// A row's flags, and the class or enumeration of its kind (the last two members of TQCField).
#define QC_FLAGS_O ::lorvik::qcOptional
#define QC_FLAGS_ON (::lorvik::qcOptional | ::lorvik::qcNillable)
#define QC_FLAGS_R ::lorvik::qcRequired
#define QC_FLAGS_N ::lorvik::qcNillable
#define QC_FLAGS_P 0
#define QC_CLASSREF_none(T) nullptr, nullptr
#define QC_CLASSREF_str(T) nullptr, nullptr
#define QC_CLASSREF_dt(T) nullptr, nullptr
#define QC_CLASSREF_i32(T) nullptr, nullptr
#define QC_CLASSREF_ni32(T) nullptr, nullptr
#define QC_CLASSREF_bln(T) nullptr, nullptr
#define QC_CLASSREF_nbln(T) nullptr, nullptr
#define QC_CLASSREF_dbl(T) nullptr, nullptr
#define QC_CLASSREF_flt(T) nullptr, nullptr
#define QC_CLASSREF_i16(T) nullptr, nullptr
#define QC_CLASSREF_b64(T) nullptr, nullptr
#define QC_CLASSREF_stream(T) nullptr, nullptr
#define QC_CLASSREF_ints(T) nullptr, nullptr
#define QC_CLASSREF_strs(T) nullptr, nullptr
#define QC_CLASSREF_obj(T) &::lorvik::qc::T::StaticClassInfo, nullptr
#define QC_CLASSREF_ref(T) &::lorvik::qc::T::StaticClassInfo, nullptr
#define QC_CLASSREF_arr(T) &::lorvik::qc::T::StaticClassInfo, nullptr
#define QC_CLASSREF_enm(T) nullptr, &::lorvik::QCEnumInfoOf<::lorvik::qc::T>

// Getters: objects give their pointer, everything else a reference to the member.
#define QC_GET_str(P, T) const QC_T_str(T)& P() const { return F##P; }
#define QC_GET_dt(P, T) const QC_T_dt(T)& P() const { return F##P; }
#define QC_GET_i32(P, T) QC_T_i32(T) P() const { return F##P; }
#define QC_GET_ni32(P, T) const QC_T_ni32(T)& P() const { return F##P; }
#define QC_GET_bln(P, T) QC_T_bln(T) P() const { return F##P; }
#define QC_GET_nbln(P, T) const QC_T_nbln(T)& P() const { return F##P; }
#define QC_GET_dbl(P, T) QC_T_dbl(T) P() const { return F##P; }
#define QC_GET_flt(P, T) QC_T_flt(T) P() const { return F##P; }
#define QC_GET_i16(P, T) QC_T_i16(T) P() const { return F##P; }
#define QC_GET_b64(P, T) const QC_T_b64(T)& P() const { return F##P; }
#define QC_GET_stream(P, T) const QC_T_stream(T)& P() const { return F##P; }
#define QC_GET_ints(P, T) const QC_T_ints(T)& P() const { return F##P; }
#define QC_GET_strs(P, T) const QC_T_strs(T)& P() const { return F##P; }
#define QC_GET_obj(P, T) ::lorvik::qc::T* P() const { return F##P.get(); }
#define QC_GET_ref(P, T) ::lorvik::qc::T* P() const { return F##P; }
#define QC_GET_arr(P, T) const QC_T_arr(T)& P() const { return F##P; }
#define QC_GET_enm(P, T) QC_T_enm(T) P() const { return F##P; }

// An O property has a specified flag that its setter sets; an R property has none.
#define QC_SPEC_DECL_O(P) bool F##P##_Specified = false;
#define QC_SPEC_DECL_ON(P) bool F##P##_Specified = false;
#define QC_SPEC_DECL_R(P)
#define QC_SPEC_SET_O(P) F##P##_Specified = true;
#define QC_SPEC_SET_ON(P) F##P##_Specified = true;
#define QC_SPEC_SET_R(P)

// A setter stores the value (an object or array held before is freed) and marks it specified.
#define QC_MEMBER(P, E, K, T, Fl)                     \
  QC_T_##K(T) F##P{};                                \
  QC_SPEC_DECL_##Fl(P)                                \
  QC_GET_##K(P, T)                                   \
  void Set##P(QC_T_##K(T) v) {                       \
    F##P = std::move(v);                             \
    QC_SPEC_SET_##Fl(P)                               \
  }

#define QC_DECLARE_CLASS(Name, Xml, Area)                                        \
  class Name : public ::lorvik::TRemotable, public ::lorvik::TQCClassExtras<Name> { \
   public:                                                                       \
    Name() = default;                                                            \
    ~Name() override;                                                            \
    static const ::lorvik::TQCClassInfo& StaticClassInfo();                      \
    const ::lorvik::TQCClassInfo& ClassInfo() const override { return StaticClassInfo(); } \
    QC_PROPS_##Name(QC_MEMBER)                                                   \
  };

namespace qc {
QC_DATA_CLASSES(QC_DECLARE_CLASS)
QC_MESSAGE_CLASSES(QC_DECLARE_CLASS)
}  // namespace qc

#undef QC_DECLARE_CLASS

// The registered types.
const std::vector<const TQCClassInfo*>& QCDataClasses();     // 67, in the contract's order
const std::vector<const TQCClassInfo*>& QCMessageClasses();  // 48, request and response per operation
struct TQCArrayInfo {
  const char* Name;
  const char* ItemName;
  TQCArea Area;
};
const std::vector<TQCArrayInfo>& QCArrays();                 // the 39 class arrays, ArrayOfint, ArrayOfstring
const std::vector<const TQCEnumInfo*>& QCEnums();
// The class registered under an XML type name in an area, or nullptr.
const TQCClassInfo* FindQCClass(TQCArea area, std::string_view xml_name);

// Namespaces: the service namespace is the host followed by "QC".
inline constexpr char kQCDefaultNamespaceHost[] = "http://tempuri.org/";
std::string QCAreaNamespace(TQCArea area, const std::string& namespace_host);
// The prefix the writer gives an area ("" for QC, the default namespace).
const char* QCAreaPrefix(TQCArea area);

// xs:dateTime text: "2024-05-06T07:08:09.123+02:00"; milliseconds only when not 0, the zone only
// when the value has one. Parsing takes fractions of any length (rounded to the millisecond);
// false for anything else.
std::string XSDateTimeToText(const TXSDateTimeValue& v);
bool XSDateTimeFromText(std::string_view text, TXSDateTimeValue& v);

}  // namespace lorvik
