// The special-measurement list.
#include "datamodel/sondermessungen.h"

#include "datamodel/section_copy.h"
#include "platform/os/codepage.h"

namespace lorvik {

// Settings in the record's order.
#define LORVIK_SONDER_TEXTS(X)                                                              \
  X(Bezeichnung) X(BezeichnungScriptEnde) X(Katalogeintrag) X(FilterListe)                 \
  X(ScriptVorMessungFile) X(ScriptNachMessungIOFile) X(ScriptNachMessungNIOFile)
// New settings belong here or in the text list, because the copy and record methods are generated
// from these two lists. The property table names its rows separately, so a setting added here
// alone is copied and stored but not reachable as a property. Modified stays out, since each
// method treats it in its own way.
#define LORVIK_SONDER_VALUES(X)                                                             \
  X(FktNummer) X(FktSubNummer) X(AttributKFeld) X(Attribut) X(MerkmalsFilter)              \
  X(NachMessungVerwerfen) X(DurchfuehrenAm) X(PruefungsAbschluss) X(MitAltemZyklusWeiter)  \
  X(MessablaufImmerEinhalten) X(MussBeendetWerden) X(AutomatischAusfuehren)                \
  X(ScriptVorMessung) X(ScriptAmPruefungsendeStarten) X(ScriptNachMessungIO)               \
  X(ScriptNachMessungNIO) X(MerkmaleAblaufsteuerung) X(MerkmaleFilter) X(Zusatzdatenfeld)  \
  X(SondermessungAlsStichprobe)

// Default goes only to the base class, while SLE supplies the values. A null SLE leaves the member
// initializers from the class in force, for example MerkmaleFilter = 1.
TSondermessungListElement::TSondermessungListElement(TSondermessungListElement* SLE,
                                                     TSondermessungListElement* Default)
    : TBoundObject(Default) {
  if (SLE != nullptr) Assign(SLE, cmNo);
}

const TPropTable& TSondermessungListElement::Properties() const {
  using C = TSondermessungListElement;
  // Built on the first call and shared by all elements afterwards. The rows follow the order of
  // the members in the class, not that of the record lists.
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {LORVIK_FIELD_ROW(Bezeichnung) LORVIK_FIELD_ROW(BezeichnungScriptEnde)
       LORVIK_FIELD_ROW(FktNummer) LORVIK_FIELD_ROW(FktSubNummer) LORVIK_FIELD_ROW(AttributKFeld)
       LORVIK_FIELD_ROW(Zusatzdatenfeld) LORVIK_FIELD_ROW(Attribut)
       LORVIK_FIELD_ROW(MerkmalsFilter) LORVIK_FIELD_ROW(NachMessungVerwerfen)
       LORVIK_FIELD_ROW(Katalogeintrag) LORVIK_FIELD_ROW(DurchfuehrenAm)
       LORVIK_FIELD_ROW(PruefungsAbschluss) LORVIK_FIELD_ROW(MitAltemZyklusWeiter)
       LORVIK_FIELD_ROW(FilterListe) LORVIK_FIELD_ROW(MessablaufImmerEinhalten)
       LORVIK_BOOL_BYTE_ROW(MussBeendetWerden) LORVIK_FIELD_ROW(ScriptVorMessung)
       LORVIK_FIELD_ROW(ScriptVorMessungFile) LORVIK_FIELD_ROW(ScriptAmPruefungsendeStarten)
       LORVIK_FIELD_ROW(ScriptNachMessungIO) LORVIK_FIELD_ROW(ScriptNachMessungIOFile)
       LORVIK_FIELD_ROW(ScriptNachMessungNIO) LORVIK_FIELD_ROW(ScriptNachMessungNIOFile)
       LORVIK_BOOL_BYTE_ROW(AutomatischAusfuehren) LORVIK_BOOL_BYTE_ROW(MerkmaleAblaufsteuerung)
       LORVIK_BOOL_BYTE_ROW(MerkmaleFilter) LORVIK_BOOL_BYTE_ROW(SondermessungAlsStichprobe)
       FieldProp("Modified", &C::Modified, false)});
  return table;
}

void TSondermessungListElement::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  // The cast gives null both for a null Source and for an object of another class. Either way the
  // method returns before Modified or a setting is touched.
  auto* s = dynamic_cast<TSondermessungListElement*>(Source);
  if (s == nullptr) return;
  ApplyModifiedRule(s, Mode, Modified);
  LORVIK_SONDER_TEXTS(LORVIK_COPY_FROM_SOURCE)
  LORVIK_SONDER_VALUES(LORVIK_COPY_FROM_SOURCE)
}

void TSondermessungListElement::RecordToClass(const SondermessungElement_rec_t* P) {
  if (P == nullptr) return;
  LORVIK_SONDER_TEXTS(LORVIK_TEXT_FROM_RECORD)
  LORVIK_SONDER_VALUES(LORVIK_COPY_FROM_RECORD)
  Modified = P->Modified;
}

void TSondermessungListElement::CheckFitsRecord() const {
// The limit counts UTF-16 units, not bytes. 255 times "ü" takes 510 bytes in UTF-8 but 255 units
// and passes, while 128 characters outside the basic plane need two units each, 256 in all, and
// are refused. #f puts the name of the setting into the message.
#define LORVIK_CHECK_TEXT(f)                                                                 \
  if (os::Utf8ToUtf16(f).size() > 255)                                                      \
    throw EInputConfigBoundError("Special measurement \"" + Bezeichnung + "\": " #f          \
                                 " is longer than 255 characters");
  LORVIK_SONDER_TEXTS(LORVIK_CHECK_TEXT)
#undef LORVIK_CHECK_TEXT
}

void TSondermessungListElement::ClassToRecord(SondermessungElement_rec_t* P) const {
  if (P == nullptr) return;
  // All texts are checked before the first one is written, so an exception can't leave a
  // half-filled record.
  CheckFitsRecord();
  LORVIK_SONDER_TEXTS(LORVIK_TEXT_TO_RECORD)
  LORVIK_SONDER_VALUES(LORVIK_COPY_TO_RECORD)
  P->Modified = Modified;
}

// ---- TSondermessungenList ----

TSondermessungenList::TSondermessungenList(TSondermessungenList* Default) : TBoundObject(Default) {}

TSondermessungenList::~TSondermessungenList() { Clear(); }

const TPropTable& TSondermessungenList::Properties() const {
  using C = TSondermessungenList;
  // Count and AsString have a null setter because they are computed from the list and have no
  // field to write to.
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {{"Count", TPropKind::Integer, false,
        [](TBoundObject& o) { return TBindValue::Int(static_cast<C&>(o).Count()); }, nullptr},
       {"AsString", TPropKind::String, false,
        [](TBoundObject& o) { return TBindValue::Str(static_cast<C&>(o).AsString()); }, nullptr},
       FieldProp("Modified", &C::Modified, false)});
  return table;
}

TSondermessungListElement* TSondermessungenList::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Sondermessungen[static_cast<size_t>(Index)].get();
}

// The caller owns whatever comes back, and dropping the result destroys it. In a list of three,
// index 2 returns the former last element, while index 3 returns Value itself.
std::unique_ptr<TSondermessungListElement> TSondermessungenList::SetItem(
    int32_t Index, std::unique_ptr<TSondermessungListElement> Value) {
  if (Index < 0 || Index >= Count()) return Value;
  std::swap(Sondermessungen[static_cast<size_t>(Index)], Value);
  return Value;
}

void TSondermessungenList::Add(std::unique_ptr<TSondermessungListElement> Element) {
  if (Element != nullptr) Sondermessungen.push_back(std::move(Element));
}

void TSondermessungenList::Clear() { Sondermessungen.clear(); }

void TSondermessungenList::SetDefaultBoundObject(TBoundObject* Source) {
  TBoundObject::SetDefaultBoundObject(Source);
  auto* s = dynamic_cast<TSondermessungenList*>(Source);
  if (s == nullptr) return;
  // Elements are paired by position, only as far as both lists reach. With 3 own elements and 5 in
  // the source, 0 to 2 get a default; with 5 own and 3 in the source, elements 3 and 4 keep what
  // they had.
  const int32_t n = std::min(Count(), s->Count());
  for (int32_t k = 0; k < n; ++k) GetItem(k)->SetDefaultBoundObject(s->GetItem(k));
}

void TSondermessungenList::Assign(TBoundObject* Source, TConfigurationMode) {
  auto* s = dynamic_cast<TSondermessungenList*>(Source);
  // Without the test for s == this, Clear would destroy the very elements that are to be copied.
  if (s == nullptr || s == this) return;
  Clear();
  // Each copy is a new object owned by this list, so later changes to the source don't reach it.
  // The copies start without a default element; SetDefaultBoundObject has to run afterwards to
  // link them.
  for (const auto& e : s->Sondermessungen)
    Add(std::make_unique<TSondermessungListElement>(e.get(), nullptr));
}

void TSondermessungenList::RecordToClass(const Sondermessungen_rec_t* P) {
  if (P == nullptr) return;
  // Checked before Clear, so a record with a bad count leaves the present list as it was. The
  // check also keeps the loop below inside the record's array. Zero is valid and gives an empty
  // list.
  if (P->Count < 0 || P->Count > kMaxSondermessungen)
    throw EInputConfigBoundError("Special-measurement record holds an invalid count " +
                                 std::to_string(P->Count));
  Clear();
  for (int32_t k = 0; k < P->Count; ++k) {
    // Elements read from a record are created without a default element, as in Assign.
    auto e = std::make_unique<TSondermessungListElement>();
    e->RecordToClass(&P->SondermessungElementArray[k]);
    Add(std::move(e));
  }
  Modified = P->Modified;
}

// Covers the count and every element's texts without writing anything, so it can also be called
// ahead of a save.
void TSondermessungenList::CheckFitsRecord() const {
  if (Count() > kMaxSondermessungen)
    throw EInputConfigBoundError(std::to_string(Count()) + " special measurements, at most " +
                                 std::to_string(kMaxSondermessungen) + " can be stored");
  for (const auto& e : Sondermessungen) e->CheckFitsRecord();
}

void TSondermessungenList::ClassToRecord(Sondermessungen_rec_t* P) const {
  if (P == nullptr) return;
  // Must come before P->Count is set. The elements check themselves again below, but by then
  // earlier slots would already be overwritten.
  CheckFitsRecord();
  P->Count = Count();
  // Runs over the whole array, not just up to Count, so no elements of a longer, earlier list
  // remain in the record. With two elements, slots 0 and 1 are reset and filled, and all later
  // ones are only reset.
  for (int32_t k = 0; k < kMaxSondermessungen; ++k) {
    P->SondermessungElementArray[k] = SondermessungElement_rec_t{};
    if (k < Count()) GetItem(k)->ClassToRecord(&P->SondermessungElementArray[k]);
  }
  P->Modified = Modified;
}

}  // namespace lorvik

#undef LORVIK_SONDER_TEXTS
#undef LORVIK_SONDER_VALUES
