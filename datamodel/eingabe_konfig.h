// The measurement input configuration as one bound object of 22 sections, converted to and
// from Eingabekonfig_rec_t section by section.
#pragma once

#include <memory>
#include <string>

#include "datamodel/ablauf_strg.h"
#include "datamodel/bound_object.h"
#include "datamodel/calib.h"
#include "datamodel/eingabekonfig_rec.h"
#include "datamodel/grenzwert.h"
#include "datamodel/hinweise_konfig.h"
#include "datamodel/messungs_abschluss.h"
#include "datamodel/pruef_plan.h"
#include "datamodel/pruefintervall.h"
#include "datamodel/pruefplan_schliessen.h"
#include "datamodel/prueflos_messung.h"
#include "datamodel/pv_und_cmm.h"
#include "datamodel/qrk_anzeige.h"
#include "datamodel/rs232.h"
#include "datamodel/sondermessungen.h"
#include "datamodel/speicher_option.h"
#include "datamodel/spezial.h"
#include "datamodel/template_auswahl.h"
#include "datamodel/werte_eingabe.h"
#include "datamodel/wiederholmessung.h"
#include "datamodel/zusatzdaten.h"

namespace lorvik {

// The 22 sections in the order of Assign and the record conversions.
#define LORVIK_EINGABE_SECTIONS(X)                                                         \
  X(TTemplateAuswahl, TemplateAuswahl) X(TGlobalAblaufStrg, GlobalAblaufStrg)             \
  X(TAblaufStrg, AblaufStrg) X(TZusatzdaten, Zusatzdaten) X(TCalib, Calib)                \
  X(TQRKAnzeige, QRKAnzeige) X(TPruefPlan, PruefPlan) X(THinweiseKonfig, HinweiseKonfig)  \
  X(TWerteEingabe, WerteEingabe) X(TSpeicherOption, SpeicherOption) X(TRS232, RS232)      \
  X(TGrenzwert, Grenzwert) X(TMessSystem, MessSystem)                                     \
  X(TMessungsAbschluss, MessungsAbschluss) X(TPruefplanSchliessen, PruefplanSchliessen)   \
  X(TWiederholmessung, Wiederholmessung) X(TSpezial, Spezial)                             \
  X(TUebersichtEingabe, UebersichtEingabe) X(TPruefintervall, Pruefintervall)             \
  X(TSondermessungenList, Sondermessungen) X(TPrueflosMessung, PrueflosMessung)           \
  X(TPVUndCMM, PVUndCMM)

class TEingabeKonfig : public TBoundObject {
 public:
  explicit TEingabeKonfig(const std::string& Herkunft = std::string())
      : TEingabeKonfig(nullptr, Herkunft) {}
  TEingabeKonfig(TEingabeKonfig* DefaultEingabeKonfig, const std::string& Herkunft);
  ~TEingabeKonfig() override;

  // AModified: the Modified flag afterwards (False when Source is no TEingabeKonfig).
  void Assign(TBoundObject* Source, TConfigurationMode Mode, bool& AModified);
  void SetDefaultBoundObject(TBoundObject* Source) override;
  // 0, also for nil. Throws EInputConfigBoundError for a record whose list counts are out of
  // range, before anything is read.
  int RecordToClass(const Eingabekonfig_rec_t* PEingabekonfig);
  // 0, also for nil. CalibPMAuswahlFilter is not written. Throws EInputConfigBoundError, the
  // record untouched, when a list or text does not fit the record.
  int ClassToRecord(Eingabekonfig_rec_t* PEingabekonfig);
  const TPropTable& Properties() const override;

#define LORVIK_SECTION_GETTER(type, name) \
  type* name() const { return f##name.get(); }
  LORVIK_EINGABE_SECTIONS(LORVIK_SECTION_GETTER)
#undef LORVIK_SECTION_GETTER

  int32_t SeitenIndex = 0;
  bool GridConfChange = false;
  TBoolByte UseSafedEreignisKatalog = 0;  // the stored byte (see TBoolByte)
  bool GetModified() const { return fModified; }
  // ORs the value in: writing False never clears a set flag.
  void SetModified(bool v) { fModified = fModified || v; }

 private:
#define LORVIK_SECTION_MEMBER(type, name) std::unique_ptr<type> f##name;
  LORVIK_EINGABE_SECTIONS(LORVIK_SECTION_MEMBER)
#undef LORVIK_SECTION_MEMBER
  bool fModified = false;
};

}  // namespace lorvik
