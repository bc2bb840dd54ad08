// The post-treatment settings and the QRK display section.
#include "datamodel/qrk_anzeige.h"

#include "datamodel/section_copy.h"

namespace lorvik {

// Implements two sections, one owning the other: the display settings create a post-treatment
// object in their constructor and pass defaults, assignments and record transfers on to it. The
// post-treatment actions live in a single byte that the bit accessors read and change, so the
// flags have no storage of their own. Each object has its own Modified: Assign puts the outer one
// through a rule and leaves the inner one alone, while loading a record sets both.
TNachbehandlung::TNachbehandlung(TNachbehandlung* Default, const std::string& Herkunft)
    : TBoundObject(Default) {
  Herkunft_BoundObject = Herkunft;
}

void TNachbehandlung::SetMailsendenalarmabhaengig(bool v) {
  // Turning this on excludes plain mail: a byte of 3 becomes 19 with bit 16, then 18 without bit
  // 1. Turning it off leaves bit 1 alone, so plain mail does not come back by itself.
  SetBit(16, v);
  if (v) SetBit(1, false);
}

void TNachbehandlung::SetMailsenden(bool v) {
  // The same exchange the other way: 18 becomes 19, then 3. A direct write to AktionNachbehandlung
  // bypasses this exclusion and can set both bits.
  SetBit(1, v);
  if (v) SetBit(16, false);
}

const TPropTable& TNachbehandlung::Properties() const {
  using C = TNachbehandlung;
  // The flag rows share one byte, so the order of writes counts: Keineaktion set to true clears
  // every flag written before it, while false changes nothing.
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {FieldProp("AktionNachbehandlung", &C::AktionNachbehandlung),
       AccessorProp("Mailsendenalarmabhaengig", &C::GetMailsendenalarmabhaengig,
                    &C::SetMailsendenalarmabhaengig),
       AccessorProp("Mailsenden", &C::GetMailsenden, &C::SetMailsenden),
       AccessorProp("Berichtdrucken", &C::GetBerichtdrucken, &C::SetBerichtdrucken),
       AccessorProp("Berichtanhaengen", &C::GetBerichtanhaengen, &C::SetBerichtanhaengen),
       AccessorProp("Mailsendenohneereignisse", &C::GetMailsendenohneereignisse,
                    &C::SetMailsendenohneereignisse),
       AccessorProp("Keineaktion", &C::GetKeineaktion, &C::SetKeineaktion),
       AccessorProp("PruefplanSperren", &C::GetPruefplanSperren, &C::SetPruefplanSperren),
       FieldProp("Berichtsdatei", &C::Berichtsdatei), FieldProp("Mailadresse", &C::Mailadresse),
       FieldProp("Signaturdatei", &C::Signaturdatei), FieldProp("Modified", &C::Modified)});
  return table;
}

#define LORVIK_NACHBEHANDLUNG_FIELDS(X) X(AktionNachbehandlung)
// Texts are listed apart because the record methods need other macros for them; between two
// objects both lists are copied alike.
#define LORVIK_NACHBEHANDLUNG_TEXTS(X) X(Berichtsdatei) X(Mailadresse) X(Signaturdatei)

void TNachbehandlung::Assign(TBoundObject* Source, TConfigurationMode) {
  auto* s = dynamic_cast<TNachbehandlung*>(Source);
  if (s == nullptr) return;
  LORVIK_NACHBEHANDLUNG_FIELDS(LORVIK_COPY_FROM_SOURCE)
  LORVIK_NACHBEHANDLUNG_TEXTS(LORVIK_COPY_FROM_SOURCE)
}

void TNachbehandlung::RecordToClass(const Nachbehandlung_rec_t* P) {
  if (P == nullptr) return;
  LORVIK_NACHBEHANDLUNG_FIELDS(LORVIK_COPY_FROM_RECORD)
  LORVIK_NACHBEHANDLUNG_TEXTS(LORVIK_TEXT_FROM_RECORD)
  Modified = P->Modified;
}

void TNachbehandlung::ClassToRecord(Nachbehandlung_rec_t* P) const {
  if (P == nullptr) return;
  LORVIK_NACHBEHANDLUNG_FIELDS(LORVIK_COPY_TO_RECORD)
  LORVIK_NACHBEHANDLUNG_TEXTS(LORVIK_TEXT_TO_RECORD)
  P->Modified = Modified;
}

// ---- TQRKAnzeige ----

#define LORVIK_QRK_FIELDS(X)                                                                 \
  X(QRK_Anzeige) X(Teilemessung) X(Gruppenmessung) X(Stichprobenmessung)                    \
  X(EingabePflichtEreignis) X(EingabePflichtMassnahme) X(EingabePflichtUrsache)             \
  X(AlarmeLoeschen) X(DefaultEreignis) X(EreignisFortschreiben)
#define LORVIK_QRK_TEXTS(X) X(GoodValueSound) X(BadValueSound)

TQRKAnzeige::TQRKAnzeige(TQRKAnzeige* Default, const std::string& Herkunft)
    : TBoundObject(Default) {
  Herkunft_BoundObject = Herkunft;
  // The owned settings take the default section's Nachbehandlung as their default, so both levels
  // are paired with the same section. The object must exist from here on, because the methods
  // below use it without a null test.
  fNachbehandlung = std::make_unique<TNachbehandlung>(
      Default != nullptr ? Default->Nachbehandlung() : nullptr, Herkunft);
}

int32_t TQRKAnzeige::GetIsMessungAsInt() const {
  // The order decides when several switches are set: with Teilemessung and Stichprobenmessung both
  // on, the answer is kMessungPart.
  if (Teilemessung) return kMessungPart;
  if (Gruppenmessung) return kMessungGroup;
  return Stichprobenmessung ? kMessungSample : kMessungNone;
}

void TQRKAnzeige::SetIsMessungAsInt(int32_t v) {
  // All three switches are rewritten, so an earlier choice cannot linger; a code that matches none
  // of them turns all three off.
  Teilemessung = v == kMessungPart ? 1 : 0;
  Gruppenmessung = v == kMessungGroup ? 1 : 0;
  Stichprobenmessung = v == kMessungSample ? 1 : 0;
}

const TPropTable& TQRKAnzeige::Properties() const {
  using C = TQRKAnzeige;
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {FieldProp("QRK_Anzeige", &C::QRK_Anzeige), BoolByteProp("Teilemessung", &C::Teilemessung),
       BoolByteProp("Gruppenmessung", &C::Gruppenmessung),
       BoolByteProp("Stichprobenmessung", &C::Stichprobenmessung),
       ObjectProp("Nachbehandlung", &C::Nachbehandlung),
       BoolByteProp("EingabePflichtEreignis", &C::EingabePflichtEreignis),
       FieldProp("EingabePflichtMassnahme", &C::EingabePflichtMassnahme),
       FieldProp("EingabePflichtUrsache", &C::EingabePflichtUrsache),
       BoolByteProp("AlarmeLoeschen", &C::AlarmeLoeschen),
       FieldProp("DefaultEreignis", &C::DefaultEreignis),
       BoolByteProp("EreignisFortschreiben", &C::EreignisFortschreiben),
       FieldProp("GoodValueSound", &C::GoodValueSound),
       FieldProp("BadValueSound", &C::BadValueSound),
       BoolByteProp("UseInheritedSettings", &C::UseInheritedSettings),
       AccessorProp("IsMessungAsInt", &C::GetIsMessungAsInt, &C::SetIsMessungAsInt),
       FieldProp("Modified", &C::Modified, false)});
  return table;
}

void TQRKAnzeige::SetDefaultBoundObject(TBoundObject* Source) {
  TBoundObject::SetDefaultBoundObject(Source);
  // Given another section of this class, the owned settings are paired with its Nachbehandlung, as
  // the constructor does it.
  if (auto* s = dynamic_cast<TQRKAnzeige*>(Source))
    fNachbehandlung->SetDefaultBoundObject(s->Nachbehandlung());
}

void TQRKAnzeige::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TQRKAnzeige*>(Source);
  if (s == nullptr) return;
  ApplyModifiedRule(s, Mode, Modified);
  // Copies into the owned object instead of sharing the source's, so later changes to one section
  // do not show in the other.
  fNachbehandlung->Assign(s->Nachbehandlung(), Mode);
  LORVIK_QRK_FIELDS(LORVIK_COPY_FROM_SOURCE)
  LORVIK_QRK_TEXTS(LORVIK_COPY_FROM_SOURCE)
  UseInheritedSettings = s->UseInheritedSettings;
}

void TQRKAnzeige::RecordToClass(const QRKAnzeige_rec_t* P) {
  if (P == nullptr) return;
  // The nested record is part of the outer one, so its address is valid once P has passed the null
  // test.
  fNachbehandlung->RecordToClass(&P->Nachbehandlung);
  LORVIK_QRK_FIELDS(LORVIK_COPY_FROM_RECORD)
  LORVIK_QRK_TEXTS(LORVIK_TEXT_FROM_RECORD)
  UseInheritedSettings = P->UseInheritedSettings;
  Modified = P->Modified;
}

void TQRKAnzeige::ClassToRecord(QRKAnzeige_rec_t* P) const {
  if (P == nullptr) return;
  fNachbehandlung->ClassToRecord(&P->Nachbehandlung);
  LORVIK_QRK_FIELDS(LORVIK_COPY_TO_RECORD)
  LORVIK_QRK_TEXTS(LORVIK_TEXT_TO_RECORD)
  P->UseInheritedSettings = UseInheritedSettings;
  P->Modified = Modified;
}

}  // namespace lorvik

#undef LORVIK_NACHBEHANDLUNG_FIELDS
#undef LORVIK_NACHBEHANDLUNG_TEXTS
#undef LORVIK_QRK_FIELDS
#undef LORVIK_QRK_TEXTS
