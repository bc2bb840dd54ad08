// The inspection-plan closing section.
#pragma once

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

class TPruefplanSchliessen : public TBoundObject {
 public:
  explicit TPruefplanSchliessen(TPruefplanSchliessen* DefaultPruefplanSchliessen = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  // The record's StartDialogKeyBool is neither read nor written.
  void RecordToClass(const PruefplanSchliessen_rec_t* P);
  void ClassToRecord(PruefplanSchliessen_rec_t* P) const;
  const TPropTable& Properties() const override;

  // The switches keep the stored byte (see TBoolByte); their properties read and write Booleans.
  TBoolByte UseInheritedSettings = 1, AutoFillIncompleteSubgroups = 0,
            AskAutoFillIncompleteSubgroups = 0, StichprobeVollstaendigEingeben = 0;
  int32_t AutomBeendenNach = -1, AutomBeendenNachNWerten = 0, StartDialogKey = 0;
  // StartDialogKey > 0; a write has no effect.
  bool GetStartDialogKeyBool() const { return StartDialogKey > 0; }
  void SetStartDialogKeyBool(bool) {}
  int32_t StartDialogSubKey = 0;
  bool Modified = false;
};

}  // namespace lorvik
