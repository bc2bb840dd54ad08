// The tree of parts, characteristics and groups held while data are entered or evaluated: a
// positioned node list, the generic node and the part/characteristic/group node.
// Not thread-safe: one thread changes a tree at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "alarms/alarm_lists.h"
#include "core/counting_list.h"
#include "datamodel/eingabekonfig_rec.h"
#include "core/list_search_rec.h"
#include "datamodel/tmg_rec.h"
#include "json/type_info.h"
#include "numerics/result_lists.h"

namespace lorvik {

class TQNode;

// Changes with every change to any tree (a child list, a node's number or type, a freed node):
// what a cache learnt of a tree's order holds only while this stays the same.
uint64_t TreeGeneration();
void BumpTreeGeneration();

// Result codes of the tree operations.
inline constexpr int kNodeOk = 0;
inline constexpr int kNodeNone = 4001;        // no list, nil argument, empty list, end reached
inline constexpr int kNodeNotInList = 4002;   // node not in the list, first/last child reached
inline constexpr int kNodeBadNumber = 4005;   // a number below 1
inline constexpr int kNodeNotAChild = 4006;   // the current node is not a child
inline constexpr int kNodeNoSwapHandle = -1;

// A list of nodes with a current position. It never owns its nodes.
class TQList {
 public:
  explicit TQList(const std::string& NodeType = {});

  int GetCurrNode(TQNode*& Node) const;
  int GetFirstNode(TQNode*& Node);
  int GetNextNode(TQNode*& Node, TQNode* CurrentNode);
  int GetPrevNode(TQNode*& Node, TQNode* CurrentNode);
  int GetLastNode(TQNode*& Node);
  int AddNode(TQNode* Node);
  int RemoveNode(TQNode* Node);
  int InsertNode(TQNode* Node, TQNode* InsertBefore, bool InsertAfter);

  int IndexOf(const TQNode* Node) const;
  int Count() const { return static_cast<int>(items_.size()); }
  TQNode* Items(int index) const { return items_[static_cast<size_t>(index)]; }
  // Whoever takes the list may change it: caches of the tree's order are dropped.
  std::vector<TQNode*>& Items() {
    BumpTreeGeneration();
    return items_;
  }

  int32_t LastUsedNode = 0;

 private:
  std::vector<TQNode*> items_;
};

// A node of a tree; it owns its children and its two input configurations. Freeing a node takes it
// out of its parent's child list first, so a parent never frees a node twice.
class TQNode {
 public:
  TQNode(const Eingabekonfig_rec_t* ApSysEingabeKonfig_rec, bool ASetEingabeKonfig,
         const std::string& NodeType);
  virtual ~TQNode();
  TQNode(const TQNode&) = delete;
  TQNode& operator=(const TQNode&) = delete;

  int32_t ID() const { return fId; }
  virtual void SetID(int32_t Value);
  virtual std::string GetNodeText() const;
  virtual int AddNode(TQNode* PNewNode);
  virtual TQNode* GetUpperNode() const { return UpperNode; }
  // The node as a node of the part/characteristic/group tree, else nil: a dynamic_cast that
  // costs one call, for the walks up the tree that every node text takes.
  virtual TTMGNode* AsTMGNode() { return nullptr; }
  virtual int RemoveNode(TQNode* PNode, bool resetUppdernode);
  virtual int InsertNode(TQNode* PNewNode, TQNode* PInsertNode, bool InsertAfter);
  virtual void DoBeforeEvaluation() {}
  virtual int ResetModifiedEingabeKonfig() { return 0; }

  void GetParents(std::vector<TQNode*>* Parents) const;
  int GetHeight() const;
  void GetChildren(std::vector<TQNode*>& Children, bool recurse) const;
  int GetChildrenCount() const { return NodeList.Count(); }
  int GetNextChild(TQNode*& NextChild, TQNode* CurrNode);
  int GetFirstNodeDirect(TQNode*& PNode) const;
  int GetLastNodeDirect(TQNode*& PNode) const;
  int GetNextNodeDirect(TQNode*& PNode, TQNode* CurrNode) const;
  int GetPrevNodeDirect(TQNode*& PNode, TQNode* CurrNode) const;
  bool IsAParentNode(const TQNode* Node) const;
  // One line per node, indented by one tab per ancestor; write errors throw.
  int SaveToFile(std::ostream& F) const;
  // Compare < 0 puts the first node before the second.
  using TCompare = std::function<int(TQNode*, TQNode*)>;
  void SortNodes(const TCompare& Compare, bool recurse);

  int32_t KFeldForShow() const { return fKFeldForShow; }
  void SetKFeldForShow(int32_t value) {
    if (value > 0) fKFeldForShow = value;
  }
  // Without a default given, both configurations start from the defaults, created on first use
  // (a node of a large tree that nobody configures costs no configuration records).
  Eingabekonfig_rec_t* pEingabeKonfig_rec() const;
  Eingabekonfig_rec_t* pEingabeKonfigTemplate_rec() const;
  void SetEingabeKonfigTemplate_rec(const Eingabekonfig_rec_t* value);

  TMG_rec_t* PData = nullptr;  // the node's own record (a TMG node's); nil in a bare node
  TQList NodeList;
  TQNode* UpperNode = nullptr;
  bool JustCopied = false;
  intptr_t Tag = 0;

 protected:
  int32_t fId = 0;
  int32_t fKFeldForShow = 0;
  bool OwnConfigCreated() const { return own_config_ != nullptr; }

 private:
  mutable std::unique_ptr<Eingabekonfig_rec_t> own_config_;
  mutable std::unique_ptr<Eingabekonfig_rec_t> template_config_;
};

// One value of a node's value cache.
struct T_CharNodeCachePoint {
  int32_t F_KR_Key;
  int32_t F_AGP;
  int32_t F_Sub_AGP;
  double F_Value;
  bool F_ValueOk;
  int32_t F_AnzWerte;
};

class T_CharNodeCache {
 public:
  bool GetValue(int32_t KR_Key, int32_t AGP, int32_t Sub_AGP, double& ValueD, bool& ValueOk,
                int32_t& AnzWerte) const;
  // A value recomputed for the same keys replaces the older one.
  bool AddValue(int32_t KR_Key, int32_t AGP, int32_t Sub_AGP, double ValueD, bool ValueOk,
                int32_t AnzWerte);

  std::vector<T_CharNodeCachePoint> CacheList;
};

struct TPartCharDbKeyPair {
  int32_t PartKey;
  int32_t CharKey;
};

// A node of the part/characteristic/group tree; it owns its node record.
class TTMGNode : public TQNode {
 public:
  TTMGNode(const Eingabekonfig_rec_t* ApSysEingabeKonfig_rec, bool ASetEingabeKonfig,
           const std::string& NodeType);
  // The constructor the tree builders use.
  TTMGNode(const TMG_rec_t* PNewTMGData, int32_t AId,
           const Eingabekonfig_rec_t* pDefaultEingabeKonfig_rec);
  ~TTMGNode() override;

  // Another node of the same class (the builders' virtual constructor).
  virtual TTMGNode* CreateNode(const TMG_rec_t* PNewTMGData, int32_t AId,
                               const Eingabekonfig_rec_t* pDefaultEingabeKonfig_rec) const;

  // The copy of this node (and, unless SkipLower, its subtree). A failure is logged; the part
  // built so far is returned when at least this node was copied, else nil.
  TTMGNode* Clone(bool SkipLower);

  std::string GetNodeText() const override;
  std::string GetName() const;
  int GetTyp() const;
  int GetNummer() const;
  int SetTeilNummer(int32_t value);
  int SetMerkmalNummer(int32_t value);
  int SetGruppeNummer(int32_t value);
  int GetSwapHandle(swap_handle_t* PSwapHandle) const;

  int GetFirstChild(TTMGNode*& FirstChild);
  int GetLastChild(TTMGNode*& LastChild);
  int GetNextChild(TTMGNode*& NextChild, TTMGNode* CurrNode);
  int GetPrevChild(TTMGNode*& PrevChild, TTMGNode* CurrNode);
  bool HasChildren() const { return NodeList.Count() > 0; }

  int AddNode(TQNode* PNewNode) override;
  TTMGNode* AsTMGNode() override { return this; }
  void DoBeforeEvaluation() override;

  bool Dynamisiert() const { return PTMGData != nullptr && PTMGData->Dynamisiert; }
  void SetDynamisiert(bool Value);

  TTMGNode* GetTopMostTeil();
  TTMGNode* GetTopMostGruppe();
  TTMGNode* GetTopMostMerkmal();

  bool GetValueFromCache(int32_t KR_Key, int32_t AGP, int32_t Sub_AGP, double& Value,
                         bool& ValueOk, int32_t& AnzWerte) const;
  bool AddValueToCache(int32_t KR_Key, int32_t AGP, int32_t Sub_AGP, double Value, bool ValueOk,
                       int32_t AnzWerte);
  T_CharNodeCache* CharCache() const { return FCharCache.get(); }

  void AddOriginalDBKeys(int32_t PartKey, int32_t CharKey);
  bool ContainsOriginalDBKeys(int32_t PartKey, int32_t CharKey) const;
  bool ContainsOriginalPartDBKey(int32_t PartKey) const;
  void RemoveOriginalDBKeys() { FOrigDBKeys.reset(); }

  bool IsSaveFilterActive() const { return PTMGData != nullptr && PTMGData->SaveFilterActiv; }
  void SetSaveFiler(int32_t WertNrAnf, int32_t WertNrEnd);
  void ResetSaveFilter();
  bool HaveToSaveValues() const;

  // ---- status, filter and change notification ----
  // The one node filter of every tree search.
  bool CheckStatus(uint32_t AStatus, const list_search_rec_t* p_list_search_rec) const;
  bool CheckGrouping(const list_search_rec_t* p_list_search_rec) const;
  int EffectiveGroupType() const;
  bool IsLocked() const;
  bool IsValueLocked() const;
  bool IsDeleted() const;
  bool IsReadOnly() const;
  bool IsSelected() const;
  bool IsUebernahmeKanal() const;
  bool IsMerkmalEditierbar() const;
  bool GetEingabeGesperrt() const;
  bool GetEingabeGesperrtAberAttribut() const;
  int ToggleNode(uint32_t status);
  int ToggleNodeInputDeact(uint32_t status);
  int DeleteTeilNode(bool Undo);
  int DeleteMerkmalNode(bool Undo);
  int DeleteGruppenNode(bool Undo);
  void LockNodeFromParent(const TTMGNode* ParentNodeForLock);
  void ChangeNodeStatusForAllNodes(uint32_t Status);
  std::string GetStatusForK2080() const;
  // Written fields of the two input-lock properties; their readers are the status bits above.
  void SetEingabeGesperrt(bool Value) { fEingabeGesperrt = Value; }
  void SetEingabeGesperrtAberAttribut(bool Value) { fEingabeGesperrtAberAttribut = Value; }
  void SetIsHilfsknoten(bool Value);
  void NotifyWertChange(int32_t Wertnr, bool ResetAuswertung, int32_t InsertCount);
  void NotifyMerkmalChange(bool resetAuswertung, bool KonfigChanged);
  void NotifyTeilChange(bool KonfigChanged);
  void NotifyGruppeChange(bool KonfigChanged);
  void NotifyChildOrderChange();
  void NotiyfyChildChange(bool KonfigChanged, bool WerteChanged, bool deleted);
  void NotiyfyChildChangeToAll(bool KonfigChanged, bool WerteChanged, bool deleted);
  void NotifyNeuerMesswert();

  // Brings the node into line with a new value of a part or characteristic K-field. Strict
  // entries of the characteristic table pass a conversion error (ConvertError) to the caller
  // and leave the field unchanged; the part synchronisation swallows every error.
  void TeilSynchronisation(int32_t Key, int32_t SubKey, const std::string& Value,
                           const std::string& DefaultValue);
  void MerkmalSynchronisation(int32_t Key, int32_t SubKey, const std::string& value,
                              const std::string& DefaultValue);

  TTMGNode* TopUpper() const { return dynamic_cast<TTMGNode*>(UpperNode); }

  bool Cloned = false;
  bool Cloning = false;
  TTMGNode* CloneRoot = nullptr;
  TTMGNode* ClonedConfigNode = nullptr;
  const std::string& DummyName() const { return fDummyName; }
  bool DummyNameSet() const { return fDummyNameSet; }
  void SetDummyName(const std::string& Value) {
    fDummyName = Value;
    fDummyNameSet = !Value.empty();
  }
  bool IsHilfsknoten = false;
  bool IsVirtualMerkmal = false;
  bool HaveToShowZusatzdaten = true;
  bool HaveToShowZusatzdatenFlag = true;
  int32_t AnzeigeStart = 0;
  int32_t AnzeigeEnde = 0;
  bool WarEingabeGesperrt = false;
  bool ExcludeFromPartEval = false;
  int32_t dummy_merkmals_art = 0;
  int32_t dummy_gruppen_typ = 0;
  int32_t dummy_gc_typ = 0;
  int32_t Dummy_ALSCounter = 0;
  bool Bearbeitet = false;
  // The node's record, to read. The tree walks keep what they found while no tree changes, so a
  // write goes through EditTMGData (or the node's own operations), which tells them.
  const TMG_rec_t* PTMGData = nullptr;
  // The node's record to write (nil when it has none); the walks of every tree start afresh.
  TMG_rec_t* EditTMGData();

  // Owned; the agreement-test lists, the counting containers and the adjustment-measurement
  // tree are created and filled elsewhere, the node only frees them.
  std::unique_ptr<T_BowkerTestListBase> BowkerTests;
  std::unique_ptr<TAgreeAppraiserListBase> KappaFleissTest;
  std::unique_ptr<TAgreeAppraiserListBase> KappaCohenTest;
  std::unique_ptr<TDuplCountStringListContainer> DuplCountStringListContainer;
  std::unique_ptr<TDuplCountStringListKombiContainer> DuplCountStringListKombiContainer;
  std::unique_ptr<TDuplCountStringList> OrdKlassList;  // created by the virtual constructor
  std::unique_ptr<THistAlarmList> HistAlarmList;       // created by every constructor
  std::unique_ptr<CalibPMAuswahlFilter_rec_t> pCalibPMAuswahlFilter_rec;
  std::unique_ptr<TObject> TreeEinstellmessungen;
  TGUID ResourceGuid{};

 private:
  // The record for the node's own operations, which write no field the walks read (or tell them).
  TMG_rec_t* OwnData() { return const_cast<TMG_rec_t*>(PTMGData); }
  void SetUp();
  int CheckedNumber(int32_t number) const;
  int DeleteNode(int32_t number, bool Undo);
  void CommonChange(bool KonfigChanged);

  std::string fDummyName;
  bool fDummyNameSet = false;
  bool fEingabeGesperrt = false;
  bool fEingabeGesperrtAberAttribut = false;
  std::unique_ptr<TMG_rec_t> record_;
  std::unique_ptr<T_CharNodeCache> FCharCache;
  std::unique_ptr<std::vector<TPartCharDbKeyPair>> FOrigDBKeys;
};

// Status bits of a node.
inline constexpr uint32_t kStatusSelected = 0x1;
inline constexpr uint32_t kStatusInputLocked = 0x2;
inline constexpr uint32_t kStatusHilfsknoten = 0x20;
inline constexpr uint32_t kStatusInputLockedButAttr = 0x400;
inline constexpr uint32_t kStatusDeselected = 0x10000000;
inline constexpr uint32_t kStatusExLocked = 0x01000000;
inline constexpr uint32_t kStatusExLockPasses = 0x02000000;
inline constexpr uint32_t kStatusExValueLocked = 0x04000000;
inline constexpr uint32_t kStatusExReadOnly = 0x08000000;
// Change flags of a node.
inline constexpr uint8_t kChangeNode = 0x01;
inline constexpr uint8_t kChangeValues = 0x02;
inline constexpr uint8_t kChangeConfig = 0x04;
inline constexpr uint8_t kChangeChildOrder = 0x08;
inline constexpr uint8_t kChangeDeleted = 0x10;
inline constexpr uint8_t kChangeChild = 0x20;
inline constexpr uint8_t kChangeChildConfig = 0x40;
inline constexpr uint8_t kChangeChildValues = 0x80;
// Result codes of the status operations.
inline constexpr int kNodeNumberNotSet = 4007;  // number below 1, or the node is deleted
inline constexpr int kNodeBadMode = -999;

// The selection status as the K-field K2080 stores it, and back.
uint32_t K2080ToStatus(uint32_t Value);
uint32_t StatusToK2080(uint32_t Status);
TDynState CodeToDynState(int32_t Code);

// The node type text the base constructor gets for a node kind.
std::string NodeTypeText(const TMG_rec_t* rec);

}  // namespace lorvik
