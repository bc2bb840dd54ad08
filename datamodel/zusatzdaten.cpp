// The additional-data section and its items.
#include "datamodel/zusatzdaten.h"

namespace lorvik {

// ---- TZusatzdatenEinstellung ----

TZusatzdatenEinstellung::TZusatzdatenEinstellung(TZusatzdatenEinstellung* Default)
    : TBoundObject(Default) {}

// The table is built at the first call and shared by all instances. Its rows therefore hold member
// pointers and never an address inside one object.
const TPropTable& TZusatzdatenEinstellung::Properties() const {
  using C = TZusatzdatenEinstellung;
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {BoolByteProp("Show", &C::Show), FieldProp("Width", &C::Width),
       BoolByteProp("Eingabepflicht", &C::Eingabepflicht),
       BoolByteProp("Aenderungspflicht", &C::Aenderungspflicht),
       BoolByteProp("Manuell", &C::Manuell),
       FieldProp("EingabeMaske", &C::EingabeMaske), BoolByteProp("Ruecksetzen", &C::Ruecksetzen),
       BoolByteProp("Uebernahme", &C::Uebernahme), FieldProp("Modified", &C::Modified, false)});
  return table;
}

void TZusatzdatenEinstellung::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  // The cast gives null for a null source as well as for one of another type; in both cases
  // nothing is changed, not even Modified.
  auto* s = dynamic_cast<TZusatzdatenEinstellung*>(Source);
  if (s == nullptr) return;
  // Modified is not among the plain copies below. It is left to ApplyModifiedRule, the only place
  // in this method where Mode counts; the other fields are taken over in every mode.
  ApplyModifiedRule(s, Mode, Modified);
  Show = s->Show;
  Eingabepflicht = s->Eingabepflicht;
  Aenderungspflicht = s->Aenderungspflicht;
  Manuell = s->Manuell;
  Width = s->Width;
  EingabeMaske = s->EingabeMaske;
  Ruecksetzen = s->Ruecksetzen;
  Uebernahme = s->Uebernahme;
}

// The switches are copied as raw bytes and not turned into 0 or 1, so a stored 5 stays 5 when the
// record is loaded and written back.
void TZusatzdatenEinstellung::RecordToClass(const ZusatzdatenEinstellung_rec_t* P) {
  if (P == nullptr) return;
  Show = P->Show;
  Eingabepflicht = P->Eingabepflicht;
  Aenderungspflicht = P->Aenderungspflicht;
  Manuell = P->Manuell;
  Width = P->Width;
  // The record keeps the mask in a fixed text field, so it goes through GetFixedText here and
  // SetFixedText on the way back, while the other fields are plain assignments.
  EingabeMaske = GetFixedText(P->EingabeMaske);
  Ruecksetzen = P->Ruecksetzen;
  Uebernahme = P->Uebernahme;
  Modified = P->Modified;
}

void TZusatzdatenEinstellung::ClassToRecord(ZusatzdatenEinstellung_rec_t* P) const {
  if (P == nullptr) return;
  P->Show = Show;
  P->Eingabepflicht = Eingabepflicht;
  P->Aenderungspflicht = Aenderungspflicht;
  P->Manuell = Manuell;
  P->Width = Width;
  SetFixedText(P->EingabeMaske, EingabeMaske);
  P->Ruecksetzen = Ruecksetzen;
  P->Uebernahme = Uebernahme;
  P->Modified = Modified;
}

// ---- TZusatzdatenEinzeln ----

TZusatzdatenEinzeln::TZusatzdatenEinzeln(TZusatzdatenEinzeln* Default) : TBoundObject(Default) {
// The item list is expanded with a different macro in each method here. One name in the list
// yields the getter, the owned member with an f in front, the property name and the record member,
// so an item must have the same name in ZusatzdatenEinzeln_rec_t.
#define LORVIK_ITEM_CREATE(name) \
  f##name = std::make_unique<TZusatzdatenEinstellung>(Default != nullptr ? Default->name() : nullptr);
  // Every item must exist after the constructor, since the other methods call through the item
  // pointers without a null check. Each one gets the item of the same name in Default as its
  // default.
  LORVIK_ZUSATZDATEN_ITEMS(LORVIK_ITEM_CREATE)
#undef LORVIK_ITEM_CREATE
}

const TPropTable& TZusatzdatenEinzeln::Properties() const {
  using C = TZusatzdatenEinzeln;
  // The macro turns the item name into the property name, so renaming an item in the list also
  // renames its property.
  static const TPropTable table = ExtendTable(TBoundObject::Properties(), {
#define LORVIK_ITEM_ROW(name) ObjectProp(#name, &C::name),
      LORVIK_ZUSATZDATEN_ITEMS(LORVIK_ITEM_ROW)
#undef LORVIK_ITEM_ROW
      FieldProp("ColWidthCompatStr", &C::ColWidthCompatStr, false),
      FieldProp("Modified", &C::Modified, false)});
  return table;
}

void TZusatzdatenEinzeln::SetDefaultBoundObject(TBoundObject* Source) {
  TBoundObject::SetDefaultBoundObject(Source);
  auto* s = dynamic_cast<TZusatzdatenEinzeln*>(Source);
  if (s == nullptr) return;
// Items are paired by name: each one gets the item of the same name in the source as its default,
// so a setting never falls back to a different item.
#define LORVIK_ITEM_DEFAULT(name) f##name->SetDefaultBoundObject(s->name());
  LORVIK_ZUSATZDATEN_ITEMS(LORVIK_ITEM_DEFAULT)
#undef LORVIK_ITEM_DEFAULT
}

void TZusatzdatenEinzeln::ClearChildBindings() {
#define LORVIK_ITEM_CLEAR(name) f##name->ClearBindings();
  LORVIK_ZUSATZDATEN_ITEMS(LORVIK_ITEM_CLEAR)
#undef LORVIK_ITEM_CLEAR
}

void TZusatzdatenEinzeln::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TZusatzdatenEinzeln*>(Source);
  if (s == nullptr) return;
  // This settles only the Modified of the container. Each item applies the same rule to its own
  // Modified when it is assigned below with the same Mode.
  ApplyModifiedRule(s, Mode, Modified);
#define LORVIK_ITEM_ASSIGN(name) f##name->Assign(s->name(), Mode);
  LORVIK_ZUSATZDATEN_ITEMS(LORVIK_ITEM_ASSIGN)
#undef LORVIK_ITEM_ASSIGN
  ColWidthCompatStr = s->ColWidthCompatStr;
}

void TZusatzdatenEinzeln::RecordToClass(const ZusatzdatenEinzeln_rec_t* P) {
  if (P == nullptr) return;
#define LORVIK_ITEM_R2C(name) f##name->RecordToClass(&P->name);
  LORVIK_ZUSATZDATEN_ITEMS(LORVIK_ITEM_R2C)
#undef LORVIK_ITEM_R2C
  ColWidthCompatStr = GetFixedText(P->ColWidthCompatStr);
  // Each item has already loaded its own Modified from its part of the record; this one belongs to
  // the container and is not derived from them.
  Modified = P->Modified;
}

void TZusatzdatenEinzeln::ClassToRecord(ZusatzdatenEinzeln_rec_t* P) const {
  if (P == nullptr) return;
#define LORVIK_ITEM_C2R(name) f##name->ClassToRecord(&P->name);
  LORVIK_ZUSATZDATEN_ITEMS(LORVIK_ITEM_C2R)
#undef LORVIK_ITEM_C2R
  SetFixedText(P->ColWidthCompatStr, ColWidthCompatStr);
  P->Modified = Modified;
}

// ---- TOptionen ----

TOptionen::TOptionen(TOptionen* Default) : TBoundObject(Default) {}

// Only the sign counts, so different numbers can show the same state: 7 reads as cbChecked and -3
// as cbGrayed. Writing that state back stores 1 or -1, and the original number is lost.
TCheckBoxState TOptionen::GetUseInheritedSettingsCBState() const {
  if (UseInheritedSettings > 0) return cbChecked;
  return UseInheritedSettings == 0 ? cbUnchecked : cbGrayed;
}

// A value outside the three states matches no branch and leaves the field as it was.
void TOptionen::SetUseInheritedSettingsCBState(TCheckBoxState v) {
  if (v == cbUnchecked) UseInheritedSettings = 0;
  else if (v == cbChecked) UseInheritedSettings = 1;
  else if (v == cbGrayed) UseInheritedSettings = -1;
}

const TPropTable& TOptionen::Properties() const {
  using C = TOptionen;
  // Three rows show the one field UseInheritedSettings: as number, as Boolean and as check box
  // state. The Boolean cannot express the grayed state: -1 reads as false, and writing that false
  // back stores 0. The Boolean views of IsTeileMessung and IsGruppenmessung are true for exactly
  // 1, so a stored 2 reads as false there but keeps its value in the number row.
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {FieldProp("UseInheritedSettings", &C::UseInheritedSettings),
       AccessorProp("UseInheritedSettingsAsBool", &C::GetUseInheritedSettingsAsBool,
                    &C::SetUseInheritedSettingsAsBool),
       AccessorProp("UseInheritedSettingsCBState", &C::GetUseInheritedSettingsCBState,
                    &C::SetUseInheritedSettingsCBState),
       FieldProp("ZusatzMode", &C::ZusatzMode), FieldProp("IsTeileMessung", &C::IsTeileMessung),
       FieldProp("IsGruppenmessung", &C::IsGruppenmessung),
       AccessorProp("IsTeileMessungAsBool", &C::GetIsTeileMessungAsBool,
                    &C::SetIsTeileMessungAsBool),
       AccessorProp("IsGruppenmessungAsBool", &C::GetIsGruppenmessungAsBool,
                    &C::SetIsGruppenmessungAsBool),
       BoolByteProp("GemeinsameZusatzdaten", &C::GemeinsameZusatzdaten),
       BoolByteProp("ShowKatalogAsCOB", &C::ShowKatalogAsCOB),
       BoolByteProp("ZDBeiManuellWechsel", &C::ZDBeiManuellWechsel),
       BoolByteProp("UseCharSettings", &C::UseCharSettings),
       FieldProp("ZD_ColorEingPflicht", &C::ZD_ColorEingPflicht, true, TPropKind::Color),
       FieldProp("ZD_ColorAendPflicht", &C::ZD_ColorAendPflicht, true, TPropKind::Color),
       BoolByteProp("FillToAktuellemWert", &C::FillToAktuellemWert),
       BoolByteProp("VorgabeWertNeu", &C::VorgabeWertNeu),
       ObjectProp("ZusatzdatenEinzeln", &C::GetZusatzdatenEinzeln),
       FieldProp("Modified", &C::Modified)});
  return table;
}

void TOptionen::SetDefaultBoundObject(TBoundObject* Source) {
  TBoundObject::SetDefaultBoundObject(Source);
  auto* s = dynamic_cast<TOptionen*>(Source);
  // An option set that belongs to no section has no items, so the link may be null here. Within a
  // section all three sets point to the same items; these then receive the default that the
  // section has already given them, and the repetition changes nothing.
  if (s != nullptr && ZusatzdatenEinzeln != nullptr)
    ZusatzdatenEinzeln->SetDefaultBoundObject(s->ZusatzdatenEinzeln);
}

// The link ZusatzdatenEinzeln is deliberately not copied: it must keep pointing to the items of
// the own section. A copied link would lead into the items of the source section and dangle once
// that section is destroyed. The contents of the items are assigned by TZusatzdaten::Assign.
void TOptionen::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TOptionen*>(Source);
  if (s == nullptr) return;
  ApplyModifiedRule(s, Mode, Modified);
  UseInheritedSettings = s->UseInheritedSettings;
  ZusatzMode = s->ZusatzMode;
  IsTeileMessung = s->IsTeileMessung;
  IsGruppenmessung = s->IsGruppenmessung;
  GemeinsameZusatzdaten = s->GemeinsameZusatzdaten;
  ShowKatalogAsCOB = s->ShowKatalogAsCOB;
  ZDBeiManuellWechsel = s->ZDBeiManuellWechsel;
  UseCharSettings = s->UseCharSettings;
  ZD_ColorEingPflicht = s->ZD_ColorEingPflicht;
  ZD_ColorAendPflicht = s->ZD_ColorAendPflicht;
  FillToAktuellemWert = s->FillToAktuellemWert;
  VorgabeWertNeu = s->VorgabeWertNeu;
}

// The items behind the link are not loaded here. They have their own part of the section record,
// which TZusatzdaten::RecordToClass reads once for all three option sets.
void TOptionen::RecordToClass(const optionen_rec_t* P) {
  if (P == nullptr) return;
  UseInheritedSettings = P->UseInheritedSettings;
  ZusatzMode = P->ZusatzMode;
  IsTeileMessung = P->IsTeileMessung;
  IsGruppenmessung = P->IsGruppenmessung;
  GemeinsameZusatzdaten = P->GemeinsameZusatzdaten;
  ShowKatalogAsCOB = P->ShowKatalogAsCOB;
  ZDBeiManuellWechsel = P->ZDBeiManuellWechsel;
  UseCharSettings = P->UseCharSettings;
  ZD_ColorEingPflicht = P->ZD_ColorEingPflicht;
  ZD_ColorAendPflicht = P->ZD_ColorAendPflicht;
  FillToAktuellemWert = P->FillToAktuellemWert;
  VorgabeWertNeu = P->VorgabeWertNeu;
  Modified = P->Modified;
}

void TOptionen::ClassToRecord(optionen_rec_t* P) const {
  if (P == nullptr) return;
  // The number is written as it is, so a value such as 7 or -3 survives a load and save that does
  // not go through the Boolean or check box view.
  P->UseInheritedSettings = UseInheritedSettings;
  P->ZusatzMode = ZusatzMode;
  P->IsTeileMessung = IsTeileMessung;
  P->IsGruppenmessung = IsGruppenmessung;
  P->GemeinsameZusatzdaten = GemeinsameZusatzdaten;
  P->ShowKatalogAsCOB = ShowKatalogAsCOB;
  P->ZDBeiManuellWechsel = ZDBeiManuellWechsel;
  P->UseCharSettings = UseCharSettings;
  P->ZD_ColorEingPflicht = ZD_ColorEingPflicht;
  P->ZD_ColorAendPflicht = ZD_ColorAendPflicht;
  P->FillToAktuellemWert = FillToAktuellemWert;
  P->VorgabeWertNeu = VorgabeWertNeu;
  P->Modified = Modified;
}

// ---- TZusatzdaten ----

TZusatzdaten::TZusatzdaten(TZusatzdaten* Default) : TBoundObject(Default) {
  // All four children are created here and never replaced until the destructor, so the other
  // methods use them without a null check. Each gets its counterpart in Default as its default.
  ZusatzdatenEinzeln = std::make_unique<TZusatzdatenEinzeln>(
      Default != nullptr ? Default->ZusatzdatenEinzeln.get() : nullptr);
  fEingabeOptionen = std::make_unique<TEingabeOptionen>(
      Default != nullptr ? Default->EingabeOptionen() : nullptr);
  fResetOptionen =
      std::make_unique<TResetOptionen>(Default != nullptr ? Default->ResetOptionen() : nullptr);
  fUebernahmeOptionen = std::make_unique<TUebernahmeOptionen>(
      Default != nullptr ? Default->UebernahmeOptionen() : nullptr);
  // The three option sets share one items object. A change made through EingabeOptionen is
  // therefore also seen through ResetOptionen and UebernahmeOptionen. The links can be set only
  // after the items exist.
  fEingabeOptionen->ZusatzdatenEinzeln = ZusatzdatenEinzeln.get();
  fResetOptionen->ZusatzdatenEinzeln = ZusatzdatenEinzeln.get();
  fUebernahmeOptionen->ZusatzdatenEinzeln = ZusatzdatenEinzeln.get();
  fUebernahmeOptionen->UseInheritedSettings = 0;
}

// Without this body the members would be destroyed in reverse order of declaration, which would
// free the items last instead of first.
TZusatzdaten::~TZusatzdaten() {
  // The option sets point to the items: free the items first, as the links are never read
  // after this.
  ZusatzdatenEinzeln.reset();
  fUebernahmeOptionen.reset();
  fResetOptionen.reset();
  fEingabeOptionen.reset();
}

const TPropTable& TZusatzdaten::Properties() const {
  using C = TZusatzdaten;
  // The items have no row of their own here. They are reached through the ZusatzdatenEinzeln row
  // of each option set.
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {ObjectProp("EingabeOptionen", &C::EingabeOptionen),
       ObjectProp("ResetOptionen", &C::ResetOptionen),
       ObjectProp("UebernahmeOptionen", &C::UebernahmeOptionen),
       FieldProp("Modified", &C::Modified, false)});
  return table;
}

void TZusatzdaten::SetDefaultBoundObject(TBoundObject* Source) {
  TBoundObject::SetDefaultBoundObject(Source);
  auto* s = dynamic_cast<TZusatzdaten*>(Source);
  if (s == nullptr) return;
  // The items are bound directly as well as through the option sets, so their defaults do not
  // depend on the links.
  ZusatzdatenEinzeln->SetDefaultBoundObject(s->ZusatzdatenEinzeln.get());
  fEingabeOptionen->SetDefaultBoundObject(s->EingabeOptionen());
  fResetOptionen->SetDefaultBoundObject(s->ResetOptionen());
  fUebernahmeOptionen->SetDefaultBoundObject(s->UebernahmeOptionen());
}

void TZusatzdaten::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TZusatzdaten*>(Source);
  if (s == nullptr) return;
  ApplyModifiedRule(s, Mode, Modified);
  // The items are assigned once here, because the option sets copy only their own fields.
  ZusatzdatenEinzeln->Assign(s->ZusatzdatenEinzeln.get(), Mode);
  fEingabeOptionen->Assign(s->EingabeOptionen(), Mode);
  fResetOptionen->Assign(s->ResetOptionen(), Mode);
  fUebernahmeOptionen->Assign(s->UebernahmeOptionen(), Mode);
}

// The section's own Modified keeps its value too, while the items and the option sets take theirs
// from the record.
void TZusatzdaten::RecordToClass(const Zusatzdaten_rec_t* P) {
  if (P == nullptr) return;
  ZusatzdatenEinzeln->RecordToClass(&P->ZusatzdatenEinzeln);
  fEingabeOptionen->RecordToClass(&P->EingabeOptionen);
  fResetOptionen->RecordToClass(&P->ResetOptionen);
  fUebernahmeOptionen->RecordToClass(&P->UebernahmeOptionen);
}

// As the record's fModified is not written, a caller that needs a defined value there must set it
// before or after the call.
void TZusatzdaten::ClassToRecord(Zusatzdaten_rec_t* P) const {
  if (P == nullptr) return;
  ZusatzdatenEinzeln->ClassToRecord(&P->ZusatzdatenEinzeln);
  fEingabeOptionen->ClassToRecord(&P->EingabeOptionen);
  fResetOptionen->ClassToRecord(&P->ResetOptionen);
  fUebernahmeOptionen->ClassToRecord(&P->UebernahmeOptionen);
}

}  // namespace lorvik
