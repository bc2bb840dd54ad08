// The template-selection section and the template lookup.
#include "datamodel/template_auswahl.h"

#include "core/format.h"
#include "platform/os/guid.h"

namespace lorvik {

// The second argument is unnamed and has no effect here; only Default is passed on, to the base
// class.
TTemplateAuswahl::TTemplateAuswahl(TTemplateAuswahl* Default, const std::string&)
    : TBoundObject(Default) {}

// Text that does not parse as an integer stores 0 instead of keeping the earlier number: "12"
// gives 12, "x" gives 0.
void TTemplateAuswahl::SetTemplateUeEiAsString(const std::string& text) {
  TemplateUeEi = StrToIntDef(text, 0);
}

std::string TTemplateAuswahl::GetTemplateEingabeReihenfolgeAsString() const {
  return os::GuidToString(TemplateEingabeReihenfolge);
}

void TTemplateAuswahl::SetTemplateEingabeReihenfolgeAsString(const std::string& text) {
  TGUID guid{};
  // Whatever a failed parse left in guid is cleared, so unreadable text replaces the earlier GUID
  // with the all-zero one.
  if (!os::TryStringToGuid(text, guid)) guid = TGUID{};
  TemplateEingabeReihenfolge = guid;
}

const TPropTable& TTemplateAuswahl::Properties() const {
  using C = TTemplateAuswahl;
  // Built on the first call and shared by every instance, which works because the entries name
  // members, not one object's addresses.
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {FieldProp("TemplateUeEi", &C::TemplateUeEi, false),
       AccessorProp("TemplateUeEiAsString", &C::GetTemplateUeEiAsString,
                    &C::SetTemplateUeEiAsString, false),
       OpaqueProp("TemplateEingabeReihenfolge", TPropKind::Record, false),
       AccessorProp("TemplateEingabeReihenfolgeAsString",
                    &C::GetTemplateEingabeReihenfolgeAsString,
                    &C::SetTemplateEingabeReihenfolgeAsString, false),
       FieldProp("Modified", &C::Modified, false)});
  return table;
}

void TTemplateAuswahl::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TTemplateAuswahl*>(Source);
  // The cast also yields null for a null Source; either way the object stays unchanged, Modified
  // included.
  if (s == nullptr) return;
  // Modified is not copied like the two values below; it is left to this rule, which depends on
  // Mode.
  ApplyModifiedRule(s, Mode, Modified);
  TemplateUeEi = s->TemplateUeEi;
  TemplateEingabeReihenfolge = s->TemplateEingabeReihenfolge;
}

// Unlike Assign, this takes Modified straight from the record, with no mode involved. A null
// record changes nothing.
void TTemplateAuswahl::RecordToClass(const TemplateAuswahl_rec_t* P) {
  if (P == nullptr) return;
  TemplateUeEi = P->TemplateUeEi;
  TemplateEingabeReihenfolge = P->TemplateEingabeReihenfolge;
  Modified = P->Modified;
}

// Writes the same three fields that RecordToClass reads, so a new field must be added to both to
// survive the round trip.
void TTemplateAuswahl::ClassToRecord(TemplateAuswahl_rec_t* P) const {
  if (P == nullptr) return;
  P->TemplateUeEi = TemplateUeEi;
  P->TemplateEingabeReihenfolge = TemplateEingabeReihenfolge;
  P->Modified = Modified;
}

// Searches in list order, so the first of several equal GUIDs wins, and empty slots are skipped.
// The list keeps ownership: the result is valid only while its entry exists.
const TTemplateEingabereihenfolgeEntry* FindGUIDEntry(const TTemplateEingabereihenfolgeList* List,
                                                      const TGUID& Guid) {
  if (List == nullptr) return nullptr;
  for (const auto& entry : List->Items)
    if (entry != nullptr && entry->Guid == Guid) return entry.get();
  return nullptr;
}

}  // namespace lorvik
