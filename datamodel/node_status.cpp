// Status flags, the node filter and the change notifications of the tree nodes.
#include <algorithm>

#include "core/date_time.h"
#include "core/exception_log.h"
#include "datamodel/tq_nodes.h"
#include "numerics/stat_records.h"

namespace lorvik {

namespace {

template <size_t N>
bool InSet(const std::bitset<N>& set, int64_t value) {
  return value >= 0 && value < static_cast<int64_t>(N) && set.test(static_cast<size_t>(value));
}

bool IsKind(const TTMGNode* node, std::initializer_list<int> kinds) {
  if (node == nullptr || node->PTMGData == nullptr) return false;
  return std::find(kinds.begin(), kinds.end(), node->PTMGData->ElementTyp) != kinds.end();
}

}  // namespace

uint32_t K2080ToStatus(uint32_t Value) {
  uint32_t status = (Value == 0 || (Value & 0x1) == 0) ? kStatusSelected : kStatusDeselected;
  status |= Value & (0x2 | 0x4 | 0x8 | 0x20 | 0x80 | 0x100 | 0x400 | 0x800);
  return status;
}

uint32_t StatusToK2080(uint32_t Status) {
  if (Status & kStatusSelected) return Status & ~kStatusSelected;
  return (Status & ~kStatusDeselected) | 0x1;
}

TDynState CodeToDynState(int32_t Code) {
  return Code >= 1 && Code <= 6 ? static_cast<TDynState>(Code) : TDynState::dsNone;
}

bool TTMGNode::CheckStatus(uint32_t AStatus, const list_search_rec_t* s) const {
  bool status_ok = AStatus == 0 || (PTMGData != nullptr && (PTMGData->Status & AStatus) != 0);
  if (!status_ok || s == nullptr) return status_ok;
  bool result = CheckGrouping(s);
  const int32_t art = PTMGData != nullptr ? PTMGData->MerkmalsArt : 0;
  if (s->use_merkmalsart) {
    if (!InSet(s->merkmalsart_set, art)) {
      result = false;
    } else if (art == 1 && s->merkmalsart_attr_set.any() &&
               !InSet(s->merkmalsart_attr_set, PTMGData != nullptr ? PTMGData->NstArtAttr : 0)) {
      result = false;
    }
  }
  if (s->use_gc_typ && !InSet(s->gc_typ_set, PTMGData != nullptr ? PTMGData->GC_Typ : 0))
    result = false;
  if (!s->ShowHilfsknoten && IsHilfsknoten) result = false;
  return result;
}

int TTMGNode::EffectiveGroupType() const {
  if (PTMGData == nullptr) return 0;
  if (PTMGData->Gruppen_typ != 2) return PTMGData->Gruppen_typ;
  int real = 0;
  for (int i = 0; i < NodeList.Count(); ++i) {
    auto* c = dynamic_cast<TTMGNode*>(NodeList.Items(i));
    if (c != nullptr && c->PTMGData != nullptr && c->PTMGData->ElementTyp == kElementMerkmal &&
        !c->IsVirtualMerkmal)
      ++real;
  }
  return real == 3 ? 10 : 2;
}

bool TTMGNode::CheckGrouping(const list_search_rec_t* s) const {
  if (s == nullptr) return true;
  const int typ = GetTyp();
  bool pass = true;
  if (s->use_grouping &&
      (typ == kElementMerkmal || typ == kElementGruppe || typ == kElementMerkmalGruppe)) {
    const auto& g = s->Groupings_set;
    const bool group_node = typ == kElementGruppe || typ == kElementMerkmalGruppe ||
                            HasChildren() || PTMGData->Gruppen_typ > 0;
    const TTMGNode* parent = TopUpper();
    if (group_node) {
      if (!g.test(3) && !g.test(4)) {
        if (g.test(1))
          pass = !s->use_Gruppentyp_Parent || InSet(s->gruppentyp_set_Parent, EffectiveGroupType());
        else
          pass = typ == kElementGruppe && s->AllowTrueGroups;
      } else if (IsKind(parent, {kElementGruppe, kElementMerkmalGruppe})) {
        pass = g.test(4) &&
               (!s->use_GrpTyp_LowrParent || InSet(s->grptyp_set_LowrParent, EffectiveGroupType()));
      } else {
        pass = g.test(3) &&
               (!s->use_GrpTyp_UpprParent || InSet(s->grptyp_set_UpprParent, EffectiveGroupType()));
      }
    } else if (IsKind(parent, {kElementMerkmal, kElementGruppe, kElementMerkmalGruppe})) {
      pass = g.test(2) && (!s->use_Gruppentyp_Child ||
                           InSet(s->gruppentyp_set_Child, parent->EffectiveGroupType()) ||
                           IsVirtualMerkmal);
    } else {
      pass = g.test(0);
    }
  }
  if (typ == kElementGruppe && !s->AllowTrueGroups) pass = false;
  return pass;
}

bool TTMGNode::IsLocked() const {
  return PTMGData == nullptr || (PTMGData->StatusEx & kStatusExLocked) != 0;
}
bool TTMGNode::IsValueLocked() const {
  return PTMGData == nullptr || (PTMGData->StatusEx & kStatusExValueLocked) != 0;
}
bool TTMGNode::IsDeleted() const {
  return PTMGData == nullptr || (PTMGData->fChangeStatus & kChangeDeleted) != 0;
}
bool TTMGNode::IsReadOnly() const {
  return PTMGData != nullptr && (PTMGData->StatusEx & kStatusExReadOnly) != 0;
}
bool TTMGNode::IsSelected() const {
  return PTMGData == nullptr || (PTMGData->Status & kStatusSelected) != 0;
}
bool TTMGNode::GetEingabeGesperrt() const {
  return PTMGData != nullptr && (PTMGData->Status & kStatusInputLocked) != 0;
}
bool TTMGNode::GetEingabeGesperrtAberAttribut() const {
  return PTMGData != nullptr && (PTMGData->Status & kStatusInputLockedButAttr) != 0;
}
bool TTMGNode::IsUebernahmeKanal() const {
  return PTMGData != nullptr &&
         (PTMGData->KanalNrUeber == PTMGData->KanalNr || PTMGData->KanalNrUeber == -1);
}

bool TTMGNode::IsMerkmalEditierbar() const {
  if (!IsSelected() || IsLocked() || IsValueLocked() || PTMGData == nullptr) return false;
  const TMG_rec_t& r = *PTMGData;
  if (r.ElementTyp != kElementMerkmal && r.ElementTyp != kElementMerkmalGruppe) return false;
  if (r.Berechnet != 0) return false;
  const int g = r.Gruppen_typ;
  if (g == 2 || g == 3 || g == 10 || g == 11 || IsGruppenTyp18bis21(g)) return false;
  if (r.GC_Typ == 55 || r.GC_Typ == 56) return false;
  if (r.MerkmalsArt == 6 && (r.NstArtAttr == 1 || !CheckNstArtAttr(r.NstArtAttr))) return false;
  return true;
}

int TTMGNode::CheckedNumber(int32_t number) const {
  if (PTMGData == nullptr) return kNodeNone;
  if (number < 1) return kNodeNumberNotSet;
  return kNodeOk;
}

namespace {

// The number a status operation checks for a node kind; false for kinds it leaves alone.
bool NumberForKind(const TMG_rec_t& r, int32_t& number) {
  switch (r.ElementTyp) {
    case kElementTeil:
    case kElementTeilGruppe: number = r.Teil_Nr; return true;
    case kElementMerkmal:
    case kElementMerkmalGruppe: number = r.Merkmal_Nr; return true;
    case kElementGruppe: number = r.Gruppe_Nr; return true;
    default: return false;
  }
}

}  // namespace

int TTMGNode::ToggleNode(uint32_t status) {
  if (PTMGData == nullptr) return kNodeNone;
  int32_t number = 0;
  if (!NumberForKind(*PTMGData, number)) return kNodeOk;
  if (int r = CheckedNumber(number); r != kNodeOk) return r;
  if (status > 2) return kNodeBadMode;
  if (IsDeleted()) return kNodeNumberNotSet;
  const bool select = status == 1 || (status == 0 && !IsSelected());
  if (select) {
    OwnData()->Status = (PTMGData->Status | kStatusSelected) & ~kStatusDeselected;
  } else {
    OwnData()->Status = (PTMGData->Status & ~kStatusSelected) | kStatusDeselected;
  }
  return kNodeOk;
}

int TTMGNode::ToggleNodeInputDeact(uint32_t status) {
  if (PTMGData == nullptr) return kNodeNone;
  int32_t number = 0;
  if (!NumberForKind(*PTMGData, number)) return kNodeOk;
  if (int r = CheckedNumber(number); r != kNodeOk) return r;
  if (status != 2) return kNodeBadMode;
  if (IsDeleted()) return kNodeNumberNotSet;
  OwnData()->Status ^= kStatusInputLocked;
  return kNodeOk;
}

int TTMGNode::DeleteNode(int32_t number, bool Undo) {
  if (int r = CheckedNumber(number); r != kNodeOk) return r;
  if (Undo) {
    OwnData()->fChangeStatus &= static_cast<uint8_t>(~kChangeDeleted);
    OwnData()->Status |= kStatusSelected;
  } else {
    OwnData()->fChangeStatus |= kChangeDeleted;
    OwnData()->Status &= ~kStatusSelected;
  }
  return kNodeOk;
}

int TTMGNode::DeleteTeilNode(bool Undo) {
  return DeleteNode(PTMGData != nullptr ? PTMGData->Teil_Nr : 0, Undo);
}

int TTMGNode::DeleteMerkmalNode(bool Undo) {
  int r = DeleteNode(PTMGData != nullptr ? PTMGData->Merkmal_Nr : 0, Undo);
  if (r != kNodeOk) return r;
  OwnData()->AuswStatus = 0;
  NotiyfyChildChangeToAll(false, false, true);
  return r;
}

int TTMGNode::DeleteGruppenNode(bool Undo) {
  int r = DeleteNode(PTMGData != nullptr ? PTMGData->Gruppe_Nr : 0, Undo);
  if (r != kNodeOk) return r;
  NotiyfyChildChangeToAll(false, false, true);
  return r;
}

void TTMGNode::LockNodeFromParent(const TTMGNode* parent) {
  if (parent == nullptr || parent->PTMGData == nullptr || PTMGData == nullptr) return;
  OwnData()->StatusEx |= parent->PTMGData->StatusEx & kStatusExValueLocked;
  if (parent->PTMGData->StatusEx & kStatusExLockPasses)
    OwnData()->StatusEx |= kStatusExLocked | kStatusExLockPasses;
}

void TTMGNode::ChangeNodeStatusForAllNodes(uint32_t Status) {
  for (int i = 0; i < NodeList.Count(); ++i)
    if (auto* c = dynamic_cast<TTMGNode*>(NodeList.Items(i))) c->ChangeNodeStatusForAllNodes(Status);
  if (PTMGData != nullptr) OwnData()->StatusEx &= Status;
}

std::string TTMGNode::GetStatusForK2080() const {
  return std::to_string(StatusToK2080(PTMGData != nullptr ? PTMGData->Status : 0));
}

void TTMGNode::SetIsHilfsknoten(bool Value) {
  IsHilfsknoten = Value;
  if (PTMGData == nullptr) return;
  if (Value)
    OwnData()->Status |= kStatusHilfsknoten;
  else
    OwnData()->Status &= ~kStatusHilfsknoten;
}

void TTMGNode::CommonChange(bool KonfigChanged) {
  FCharCache.reset();
  if (PTMGData == nullptr) return;
  const int32_t now = DateTimeToLong(Now());
  OwnData()->DT_Change = now;
  OwnData()->DT_Access = now;
  OwnData()->fChangeStatus |= KonfigChanged ? kChangeConfig : kChangeNode;
  NotiyfyChildChangeToAll(KonfigChanged, false, false);
}

void TTMGNode::NotifyMerkmalChange(bool resetAuswertung, bool KonfigChanged) {
  if (resetAuswertung && PTMGData != nullptr) OwnData()->AuswStatus = 0;
  CommonChange(KonfigChanged);
}

void TTMGNode::NotifyTeilChange(bool KonfigChanged) { CommonChange(KonfigChanged); }

void TTMGNode::NotifyGruppeChange(bool KonfigChanged) { CommonChange(KonfigChanged); }

void TTMGNode::NotifyWertChange(int32_t Wertnr, bool ResetAuswertung, int32_t InsertCount) {
  if (PTMGData == nullptr) return;
  TMG_rec_t& r = *OwnData();
  if (ResetAuswertung) r.AuswStatus = 0;
  const int32_t now = DateTimeToLong(Now());
  r.DT_Change = r.DT_Access = r.DT_WertChange = now;
  r.n_min_change = std::min(r.n_min_change, Wertnr);
  if (InsertCount == 0)
    r.n_max_change = std::max(r.n_max_change, Wertnr);
  else if (InsertCount > 0)
    r.n_max_change = r.n_max_change < Wertnr ? Wertnr + InsertCount - 1 : r.n_max_change + InsertCount;
  else
    r.n_max_change = r.n_max_change < Wertnr - InsertCount ? Wertnr - 1 : r.n_max_change + InsertCount;
  r.fChangeStatus |= kChangeValues;
  NotiyfyChildChangeToAll(false, true, false);
}

void TTMGNode::NotifyChildOrderChange() {
  if (PTMGData != nullptr) OwnData()->fChangeStatus |= kChangeChildOrder;
}

void TTMGNode::NotiyfyChildChange(bool KonfigChanged, bool WerteChanged, bool) {
  if (PTMGData == nullptr) return;
  if (KonfigChanged) OwnData()->fChangeStatus |= kChangeChildConfig;
  if (WerteChanged) OwnData()->fChangeStatus |= kChangeChildValues;
  if (!KonfigChanged && !WerteChanged) OwnData()->fChangeStatus |= kChangeChild;
}

void TTMGNode::NotiyfyChildChangeToAll(bool KonfigChanged, bool WerteChanged, bool deleted) {
  try {
    for (TTMGNode* p = TopUpper(); p != nullptr; p = p->TopUpper())
      p->NotiyfyChildChange(KonfigChanged, WerteChanged, deleted);
  } catch (...) {
    NotifyHandledException();  // the upper nodes not reached keep their state
  }
}

void TTMGNode::NotifyNeuerMesswert() {
  if (PTMGData == nullptr) return;
  OwnData()->DT_LetztePruefung = DateTimeToLong(Now());
  TTMGNode* teil = GetTopMostTeil();
  if (teil != nullptr && teil->PTMGData != nullptr)
    teil->OwnData()->DT_LetztePruefung = PTMGData->DT_LetztePruefung;
}

}  // namespace lorvik
