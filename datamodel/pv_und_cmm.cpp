// The PV and CMM section.
#include "datamodel/pv_und_cmm.h"

namespace lorvik {

// Keeps the folder list as a vector and converts it to and from a record with a fixed number of
// slots plus a count. Both directions check the count before they write, so a refused conversion
// leaves the target as it was. CheckFitsRecord lets a caller run the size test before starting on
// a record.
TPVUndCMM::TPVUndCMM(TPVUndCMM* Default) : TBoundObject(Default) {}

const TPropTable& TPVUndCMM::Properties() const {
  using C = TPVUndCMM;
  static const TPropTable table = ExtendTable(
      TBoundObject::Properties(),
      {BoolByteProp("VerzeichnisUeberwachen", &C::VerzeichnisUeberwachen),
       OpaqueProp("Pfade", TPropKind::Array),
       FieldProp("Farbe", &C::Farbe, true, TPropKind::Color),
       FieldProp("Modified", &C::Modified, false)});
  return table;
}

void TPVUndCMM::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TPVUndCMM*>(Source);
  if (s == nullptr) return;
  ApplyModifiedRule(s, Mode, Modified);
  VerzeichnisUeberwachen = s->VerzeichnisUeberwachen;
  Pfade = s->Pfade;
  Farbe = s->Farbe;
}

void TPVUndCMM::RecordToClass(const PVUndCMM_rec_t* P) {
  if (P == nullptr) return;
  if (P->PfadeCount < 0 || P->PfadeCount > kMaxPfadeFuerCMM)
    throw EInputConfigBoundError("PV/CMM record holds an invalid folder count " +
                                 std::to_string(P->PfadeCount));
  VerzeichnisUeberwachen = P->VerzeichnisUeberwachen;
  // Replaces the old list; a count of 0 empties it. The check above keeps the end pointer within
  // the record's array.
  Pfade.assign(P->Pfade, P->Pfade + P->PfadeCount);
  Farbe = P->Farbe;
  Modified = P->Modified;
}

void TPVUndCMM::CheckFitsRecord() const {
  if (Pfade.size() > static_cast<size_t>(kMaxPfadeFuerCMM))
    throw EInputConfigBoundError("PV/CMM: " + std::to_string(Pfade.size()) +
                                 " folders, at most " + std::to_string(kMaxPfadeFuerCMM) +
                                 " can be stored");
}

void TPVUndCMM::ClassToRecord(PVUndCMM_rec_t* P) const {
  if (P == nullptr) return;
  CheckFitsRecord();
  P->VerzeichnisUeberwachen = VerzeichnisUeberwachen;
  P->PfadeCount = static_cast<int32_t>(Pfade.size());
  // Goes through all slots, not just the used ones: with two folders, slots 0 and 1 are copied and
  // the rest are reset, so no earlier entry stays behind the count.
  for (size_t k = 0; k < static_cast<size_t>(kMaxPfadeFuerCMM); ++k)
    P->Pfade[k] = k < Pfade.size() ? Pfade[k] : PfadFuerCMM_rec_t{};
  P->Farbe = Farbe;
  P->Modified = Modified;
}

}  // namespace lorvik
