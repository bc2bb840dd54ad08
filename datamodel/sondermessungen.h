// The special-measurement list: extra measurements carried out at a given point of the
// sequence. The list has no limit in memory; its record holds at most kMaxSondermessungen
// elements with texts of at most 255 UTF-16 units, and a longer list or text is refused when it
// is written (EInputConfigBoundError, the record untouched).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

class TSondermessungListElement : public TBoundObject {
 public:
  // A copy of SLE (with Modified False) when SLE is given, else the defaults.
  explicit TSondermessungListElement(TSondermessungListElement* SLE = nullptr,
                                     TSondermessungListElement* Default = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  void RecordToClass(const SondermessungElement_rec_t* P);
  // Throws EInputConfigBoundError for a text beyond 255 UTF-16 units; the record stays.
  void ClassToRecord(SondermessungElement_rec_t* P) const;
  // The same check alone.
  void CheckFitsRecord() const;
  const TPropTable& Properties() const override;

  std::string Bezeichnung, BezeichnungScriptEnde;
  int32_t FktNummer = 0, FktSubNummer = 0, AttributKFeld = 0, Zusatzdatenfeld = 0, Attribut = 0,
          MerkmalsFilter = 0, NachMessungVerwerfen = 0;
  std::string Katalogeintrag;
  TAnfangEndeStatus DurchfuehrenAm = sfImmer;
  TPruefungsAbschluss PruefungsAbschluss = paNone;
  int32_t MitAltemZyklusWeiter = 0;
  std::string FilterListe;
  int32_t MessablaufImmerEinhalten = 0;
  // The switches keep the stored byte (see TBoolByte); their properties read and write Booleans.
  TBoolByte MussBeendetWerden = 0;
  uint8_t ScriptVorMessung = 0;
  std::string ScriptVorMessungFile;
  int32_t ScriptAmPruefungsendeStarten = 0;
  uint8_t ScriptNachMessungIO = 0;
  std::string ScriptNachMessungIOFile;
  uint8_t ScriptNachMessungNIO = 0;
  std::string ScriptNachMessungNIOFile;
  TBoolByte AutomatischAusfuehren = 0, MerkmaleAblaufsteuerung = 0, MerkmaleFilter = 1,
            SondermessungAlsStichprobe = 0;
  bool Modified = false;
};

class TSondermessungenList : public TBoundObject {
 public:
  explicit TSondermessungenList(TSondermessungenList* DefaultSondermessungenList = nullptr);
  ~TSondermessungenList() override;
  void SetDefaultBoundObject(TBoundObject* Source) override;
  // Copies of the source's elements (Modified False); Mode and the own Modified play no part.
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  // Throws EInputConfigBoundError for a count outside 0..kMaxSondermessungen.
  void RecordToClass(const Sondermessungen_rec_t* P);
  // Throws EInputConfigBoundError, the record untouched, for a list or text beyond the record.
  void ClassToRecord(Sondermessungen_rec_t* P) const;
  void CheckFitsRecord() const;
  const TPropTable& Properties() const override;

  int32_t Count() const { return static_cast<int32_t>(Sondermessungen.size()); }
  std::string AsString() const { return std::string(); }
  // nullptr outside 0..Count-1.
  TSondermessungListElement* GetItem(int32_t Index) const;
  // Puts Value at Index (0 <= Index < Count) and hands the element that stood there back;
  // out of range Value comes back and nothing changes.
  std::unique_ptr<TSondermessungListElement> SetItem(int32_t Index,
                                                     std::unique_ptr<TSondermessungListElement> Value);
  void Add(std::unique_ptr<TSondermessungListElement> Element);  // nothing for nil
  void Clear();

  std::vector<std::unique_ptr<TSondermessungListElement>> Sondermessungen;
  bool Modified = false;
};

}  // namespace lorvik
