// The measurement input configuration and the record initialisers.
#include "datamodel/eingabe_konfig.h"

namespace lorvik {

// Creates the sections one by one and hands each the matching section of Default, or null when
// there is no Default. This object owns its own sections; those of Default are passed as raw
// pointers and stay owned by Default.
TEingabeKonfig::TEingabeKonfig(TEingabeKonfig* Default, const std::string& Herkunft)
    : TBoundObject(Default) {
  Herkunft_BoundObject = Herkunft;
  const bool d = Default != nullptr;
  fTemplateAuswahl = std::make_unique<TTemplateAuswahl>(d ? Default->TemplateAuswahl() : nullptr);
  fAblaufStrg = std::make_unique<TAblaufStrg>(d ? Default->AblaufStrg() : nullptr);
  fCalib = std::make_unique<TCalib>(d ? Default->Calib() : nullptr);
  fZusatzdaten = std::make_unique<TZusatzdaten>(d ? Default->Zusatzdaten() : nullptr);
  fGlobalAblaufStrg =
      std::make_unique<TGlobalAblaufStrg>(d ? Default->GlobalAblaufStrg() : nullptr);
  // This section also receives the origin text, but only together with a default; without one it
  // gets an empty string.
  fQRKAnzeige = std::make_unique<TQRKAnzeige>(d ? Default->QRKAnzeige() : nullptr,
                                              d ? Herkunft : std::string());
  fPruefPlan = std::make_unique<TPruefPlan>(d ? Default->PruefPlan() : nullptr);
  fHinweiseKonfig = std::make_unique<THinweiseKonfig>(d ? Default->HinweiseKonfig() : nullptr);
  fWerteEingabe = std::make_unique<TWerteEingabe>(d ? Default->WerteEingabe() : nullptr);
  fSpeicherOption = std::make_unique<TSpeicherOption>(d ? Default->SpeicherOption() : nullptr);
  fRS232 = std::make_unique<TRS232>(d ? Default->RS232() : nullptr);
  fGrenzwert = std::make_unique<TGrenzwert>(d ? Default->Grenzwert() : nullptr);
  fMessSystem = std::make_unique<TMessSystem>(d ? Default->MessSystem() : nullptr);
  fMessungsAbschluss =
      std::make_unique<TMessungsAbschluss>(d ? Default->MessungsAbschluss() : nullptr);
  fPruefplanSchliessen =
      std::make_unique<TPruefplanSchliessen>(d ? Default->PruefplanSchliessen() : nullptr);
  fWiederholmessung =
      std::make_unique<TWiederholmessung>(d ? Default->Wiederholmessung() : nullptr);
  fSpezial = std::make_unique<TSpezial>(d ? Default->Spezial() : nullptr);
  fUebersichtEingabe =
      std::make_unique<TUebersichtEingabe>(d ? Default->UebersichtEingabe() : nullptr);
  fPruefintervall = std::make_unique<TPruefintervall>(d ? Default->Pruefintervall() : nullptr);
  fSondermessungen =
      std::make_unique<TSondermessungenList>(d ? Default->Sondermessungen() : nullptr);
  fPrueflosMessung =
      std::make_unique<TPrueflosMessung>(d ? Default->PrueflosMessung() : nullptr);
  fPVUndCMM = std::make_unique<TPVUndCMM>(d ? Default->PVUndCMM() : nullptr);
}

TEingabeKonfig::~TEingabeKonfig() = default;

const TPropTable& TEingabeKonfig::Properties() const {
  using C = TEingabeKonfig;
  // Built once, on the first call, and shared by all instances, which works because the rows hold
  // member pointers and not addresses inside one object. The section rows take their names from
  // the section list, so the name given there is also the one for lookups by property name.
  static const TPropTable table = ExtendTable(TBoundObject::Properties(), {
#define LORVIK_SECTION_ROW(type, name) ObjectProp(#name, &C::name),
      LORVIK_EINGABE_SECTIONS(LORVIK_SECTION_ROW)
#undef LORVIK_SECTION_ROW
      BoolByteProp("UseSafedEreignisKatalog", &C::UseSafedEreignisKatalog),
      FieldProp("SeitenIndex", &C::SeitenIndex, false),
      FieldProp("GridConfChange", &C::GridConfChange, false),
      AccessorProp("Modified", &C::GetModified, &C::SetModified, false)});
  return table;
}

void TEingabeKonfig::Assign(TBoundObject* Source, TConfigurationMode Mode, bool& AModified) {
  // Cleared first, so a null Source or one of another type returns with False and nothing copied.
  AModified = false;
  auto* s = dynamic_cast<TEingabeKonfig*>(Source);
  if (s == nullptr) return;
  // The comparison has to come before the sections are copied: afterwards both sides would agree
  // and the flag would never be raised. With any mode other than cmYes the flag keeps its old
  // value.
  if (Mode == cmYes) fModified = fModified || !BoundObjectsEqual(this, s);
#define LORVIK_SECTION_ASSIGN(type, name) f##name->Assign(s->name(), Mode);
  LORVIK_EINGABE_SECTIONS(LORVIK_SECTION_ASSIGN)
#undef LORVIK_SECTION_ASSIGN
  SeitenIndex = s->SeitenIndex;
  GridConfChange = s->GridConfChange;
  UseSafedEreignisKatalog = s->UseSafedEreignisKatalog;
  // Reports the object's own flag and not just the result of this call, so a flag set earlier
  // gives True even when nothing differed.
  AModified = fModified;
}

void TEingabeKonfig::SetDefaultBoundObject(TBoundObject* Source) {
  TBoundObject::SetDefaultBoundObject(Source);
  if (Source == nullptr) return;
  auto* s = dynamic_cast<TEingabeKonfig*>(Source);
  if (s == nullptr) throw std::invalid_argument("The default of an input configuration must be one");
// Pairs the sections by name, so that each gets its counterpart in Source as its default.
#define LORVIK_SECTION_DEFAULT(type, name) f##name->SetDefaultBoundObject(s->name());
  LORVIK_EINGABE_SECTIONS(LORVIK_SECTION_DEFAULT)
#undef LORVIK_SECTION_DEFAULT
}

int TEingabeKonfig::RecordToClass(const Eingabekonfig_rec_t* P) {
  if (P == nullptr) return 0;
  // Zero and the maximum itself are valid counts. The check stands before the first section is
  // read, so a refused record leaves this object as it was.
  if (P->Sondermessungen.Count < 0 || P->Sondermessungen.Count > kMaxSondermessungen ||
      P->PVUndCMM.PfadeCount < 0 || P->PVUndCMM.PfadeCount > kMaxPfadeFuerCMM)
    throw EInputConfigBoundError("Input configuration record holds an invalid list count");
// One name from the section list serves for both the member and the record field, so a new section
// needs a record field of the same name.
#define LORVIK_SECTION_R2C(type, name) f##name->RecordToClass(&P->name);
  LORVIK_EINGABE_SECTIONS(LORVIK_SECTION_R2C)
#undef LORVIK_SECTION_R2C
  UseSafedEreignisKatalog = P->UseSafedEreignisKatalog;
  // A record without the flag does not clear one that is already set here. SeitenIndex and
  // GridConfChange are passed over by both record conversions; only Assign carries them.
  fModified = fModified || P->Modified;
  return 0;
}

int TEingabeKonfig::ClassToRecord(Eingabekonfig_rec_t* P) {
  if (P == nullptr) return 0;
  // Both lists are checked before anything is written, so a refused write leaves the record.
  fSondermessungen->CheckFitsRecord();
  fPVUndCMM->CheckFitsRecord();
#define LORVIK_SECTION_C2R(type, name) f##name->ClassToRecord(&P->name);
  LORVIK_EINGABE_SECTIONS(LORVIK_SECTION_C2R)
#undef LORVIK_SECTION_C2R
  P->UseSafedEreignisKatalog = UseSafedEreignisKatalog;
  // Plain assignment, unlike the reading direction: the record's previous flag is replaced.
  P->Modified = fModified;
  return 0;
}

// Returns 1 for null, where the two record conversions return 0. The values come from a temporary
// configuration without a default, so the record receives the initial values of the classes.
int InitEingabeKonfigRec(Eingabekonfig_rec_t* P) {
  if (P == nullptr) return 1;
  TEingabeKonfig konfig(nullptr, std::string());
  konfig.ClassToRecord(P);
  // Comes after the sections are written, so that write cannot replace the inherited flags.
  SetEingabeKonfigInherited(P);
  return 0;
}

// Sets only the inherited flags and leaves the other fields alone, so it can also be applied to a
// record that is already filled. For the additional data the flags of its three option parts are
// set.
void SetEingabeKonfigInherited(Eingabekonfig_rec_t* P) {
  if (P == nullptr) return;
  P->AblaufStrg.UseInheritedSettings = true;
  P->GlobalAblaufStrg.UseInheritedSettings = true;
  P->Zusatzdaten.EingabeOptionen.UseInheritedSettings = 1;
  P->Zusatzdaten.ResetOptionen.UseInheritedSettings = 1;
  P->Zusatzdaten.UebernahmeOptionen.UseInheritedSettings = 1;
  P->PruefPlan.UseInheritedSettings = true;
  P->MessungsAbschluss.UseInheritedSettings = true;
  P->QRKAnzeige.UseInheritedSettings = true;
  P->SpeicherOption.UseInheritedSettings = true;
  P->PruefplanSchliessen.UseInheritedSettings = true;
  P->PrueflosMessung.UseInheritedSettings = true;
}

}  // namespace lorvik
