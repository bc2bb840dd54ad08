// The PV and CMM section: folders watched for results of coordinate measuring machines.
#pragma once

#include <vector>

#include "datamodel/bound_object.h"
#include "datamodel/eingabekonfig_rec.h"

namespace lorvik {

using TPfadeFuerCMM = std::vector<PfadFuerCMM_rec_t>;

class TPVUndCMM : public TBoundObject {
 public:
  explicit TPVUndCMM(TPVUndCMM* DefaultPVUndCMM = nullptr);
  void Assign(TBoundObject* Source, TConfigurationMode Mode);
  // Throws EInputConfigBoundError for a record whose folder count is out of range.
  void RecordToClass(const PVUndCMM_rec_t* P);
  // Throws EInputConfigBoundError, the record untouched, for more than kMaxPfadeFuerCMM folders.
  void ClassToRecord(PVUndCMM_rec_t* P) const;
  // The same check alone.
  void CheckFitsRecord() const;
  const TPropTable& Properties() const override;

  TBoolByte VerzeichnisUeberwachen = 0;  // the stored byte (see TBoolByte)
  TPfadeFuerCMM Pfade;
  int32_t Farbe = 16711935;  // magenta
  bool Modified = false;
};

}  // namespace lorvik
