#include "datamodel/tmg_rec.h"

#include <utility>

namespace lorvik {

int CopyTMGRec(const TMG_rec_t* Source, TMG_rec_t* Dest) {
  if (Source == nullptr || Dest == nullptr) return 4001;
  if (Source == Dest) return 0;
  TMG_rec_t copy = *Source;
  // These stay with the destination node.
  copy.UpperNodeInfo = std::move(Dest->UpperNodeInfo);
  copy.GroupNodeInfo = std::move(Dest->GroupNodeInfo);
  copy.KeepGroupingInfo = Dest->KeepGroupingInfo;
  copy.AuswCapable_1P_5P = Dest->AuswCapable_1P_5P;
  copy.Auftlg_KFeldV = std::move(Dest->Auftlg_KFeldV);
  copy.AnzVELMORPred = Dest->AnzVELMORPred;
  copy.FunctionalChar = Dest->FunctionalChar;
  copy.AnzahlSondermessungen = Dest->AnzahlSondermessungen;
  copy.AnzahlWiederholungsmessungen = Dest->AnzahlWiederholungsmessungen;
  copy.LimitChange = Dest->LimitChange;
  copy.SPP = Dest->SPP;
  copy.Faelligkeit_rec = Dest->Faelligkeit_rec;
  copy.IsIQSNode = Dest->IsIQSNode;
  copy.IsVELMORCopy = Dest->IsVELMORCopy;
  copy.CADObj = Dest->CADObj;
  *Dest = std::move(copy);
  return 0;
}

void ClearTMGRec(TMG_rec_t* rec) {
  if (rec != nullptr) *rec = TMG_rec_t{};
}

}  // namespace lorvik
