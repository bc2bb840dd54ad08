/*
 * Implements the tree of nodes that the walks and studies run on. A node holds its children in a
 * list that also keeps a cursor for stepping, and it owns them: deleting a node deletes its
 * subtree. TTMGNode adds the data record of a part, characteristic or group, cloning, searches up
 * the tree and a small value cache. Changes to structure, numbers and order raise one process-wide
 * generation counter, by which a reader can tell that something derived from the tree is out of
 * date. Configuration records are large and are therefore created on first access.
 */
#include "datamodel/tq_nodes.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "core/date_time.h"
#include "core/exception_log.h"

namespace lorvik {

namespace {
// One counter serves all trees, so a change in one tree also moves the number for the others. It
// starts at 1, which leaves 0 free to mean that nothing was seen yet.
std::atomic<uint64_t> g_tree_generation{1};
}  // namespace

uint64_t TreeGeneration() { return g_tree_generation.load(std::memory_order_acquire); }
void BumpTreeGeneration() { g_tree_generation.fetch_add(1, std::memory_order_acq_rel); }

// ---- TQList ----------------------------------------------------------------------------------

TQList::TQList(const std::string&) {}

// Linear search by pointer. A node that was added twice is found at its first position.
int TQList::IndexOf(const TQNode* Node) const {
  auto it = std::find(items_.begin(), items_.end(), Node);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// Reads the cursor without moving it. A cursor outside the list, as after a step past either end,
// gives nil and kNodeNone.
int TQList::GetCurrNode(TQNode*& Node) const {
  Node = nullptr;
  if (LastUsedNode < 0 || LastUsedNode >= Count()) return kNodeNone;
  Node = items_[static_cast<size_t>(LastUsedNode)];
  return kNodeOk;
}

int TQList::GetFirstNode(TQNode*& Node) {
  LastUsedNode = 0;
  return GetCurrNode(Node);
}

// In an empty list the cursor becomes -1, which GetCurrNode reports as kNodeNone.
int TQList::GetLastNode(TQNode*& Node) {
  LastUsedNode = Count() - 1;
  return GetCurrNode(Node);
}

// With nil the step starts from the cursor, otherwise from CurrentNode. The search is skipped when
// the cursor already stands on CurrentNode, so a loop that passes back the node it just got costs
// one step per child and not one search. For a node that is not in the list the cursor stays where
// it was.
int TQList::GetNextNode(TQNode*& Node, TQNode* CurrentNode) {
  Node = nullptr;
  if (CurrentNode != nullptr) {
    TQNode* at = nullptr;
    if (GetCurrNode(at) != kNodeOk || at != CurrentNode) {
      int i = IndexOf(CurrentNode);
      if (i < 0) return kNodeNotInList;
      LastUsedNode = i;
    }
  }
  ++LastUsedNode;  // moves even when the step leaves the list
  return GetCurrNode(Node);
}

// Mirror of GetNextNode. From entry 0 the cursor goes to -1 and the result is nil; a following
// GetNextNode with nil then returns entry 0 again.
int TQList::GetPrevNode(TQNode*& Node, TQNode* CurrentNode) {
  Node = nullptr;
  if (CurrentNode != nullptr) {
    TQNode* at = nullptr;
    if (GetCurrNode(at) != kNodeOk || at != CurrentNode) {
      int i = IndexOf(CurrentNode);
      if (i < 0) return kNodeNotInList;
      LastUsedNode = i;
    }
  }
  --LastUsedNode;
  return GetCurrNode(Node);
}

// Appends without looking for duplicates and without touching UpperNode, which TQNode::AddNode
// sets.
int TQList::AddNode(TQNode* Node) {
  if (Node == nullptr) return kNodeNone;
  BumpTreeGeneration();
  items_.push_back(Node);
  return kNodeOk;
}

// Takes the pointer out but does not delete the node. The cursor keeps its number: if it was 2 and
// entry 0 goes, it now stands on what was entry 3.
int TQList::RemoveNode(TQNode* Node) {
  if (Node == nullptr) return kNodeNone;
  int i = IndexOf(Node);
  if (i < 0) return kNodeNotInList;
  BumpTreeGeneration();
  items_.erase(items_.begin() + i);
  return kNodeOk;
}

// Without a reference node this appends. An unknown reference node gives kNodeNone here, not
// kNodeNotInList as in RemoveNode.
int TQList::InsertNode(TQNode* Node, TQNode* InsertBefore, bool InsertAfter) {
  if (Node == nullptr) return kNodeNone;
  if (InsertBefore == nullptr) return AddNode(Node);
  int i = IndexOf(InsertBefore);
  if (i < 0) return kNodeNone;
  BumpTreeGeneration();
  // With the reference at index 1, InsertAfter puts the node at 2. After the last entry the
  // position equals end(), which insert accepts.
  items_.insert(items_.begin() + i + (InsertAfter ? 1 : 0), Node);
  return kNodeOk;
}

// ---- TQNode ----------------------------------------------------------------------------------

namespace {

// Fills the record in layers: zero bytes including padding, then the defaults, then a full copy of
// from if one is given.
std::unique_ptr<Eingabekonfig_rec_t> NewConfig(const Eingabekonfig_rec_t* from) {
  auto rec = std::make_unique<Eingabekonfig_rec_t>();
  std::memset(static_cast<void*>(rec.get()), 0, sizeof(Eingabekonfig_rec_t));
  InitEingabeKonfigRec(rec.get());
  if (from != nullptr) *rec = *from;
  return rec;
}

// What a configuration created on first use starts from.
const Eingabekonfig_rec_t& DefaultConfig() {
  // Built once, on the first call. AddNode compares against it so that it need not create a record
  // just to learn a default.
  static const std::unique_ptr<Eingabekonfig_rec_t> defaults = NewConfig(nullptr);
  return *defaults;
}

}  // namespace

TQNode::TQNode(const Eingabekonfig_rec_t* ApSysEingabeKonfig_rec, bool, const std::string& NodeType)
    : NodeList(NodeType) {
  // The two records are separate copies, so later changes to one do not show in the other. Without
  // a given configuration both stay nil until a getter asks for them.
  if (ApSysEingabeKonfig_rec != nullptr) {
    own_config_ = NewConfig(ApSysEingabeKonfig_rec);
    template_config_ = NewConfig(ApSysEingabeKonfig_rec);
  }
}

// Even a read through this const getter allocates the record if it is missing. Ask
// OwnConfigCreated() first where that matters. The node keeps ownership of the record.
Eingabekonfig_rec_t* TQNode::pEingabeKonfig_rec() const {
  if (own_config_ == nullptr) own_config_ = NewConfig(nullptr);
  return own_config_.get();
}

Eingabekonfig_rec_t* TQNode::pEingabeKonfigTemplate_rec() const {
  if (template_config_ == nullptr) template_config_ = NewConfig(nullptr);
  return template_config_.get();
}

// Leaves the parent's list first, so that the parent does not delete this node a second time, and
// then deletes the children from last to first.
TQNode::~TQNode() {
  BumpTreeGeneration();
  if (UpperNode != nullptr) UpperNode->NodeList.RemoveNode(this);
  auto& children = NodeList.Items();
  while (!children.empty()) {
    const std::unique_ptr<TQNode> child(children.back());
    children.pop_back();
    // Each child is already out of the list and loses its parent here. Otherwise its destructor
    // would search the list that is being emptied.
    child->UpperNode = nullptr;
  }
}

// An ID can be given once: after 0 has become 7, a later 9 is ignored, as are zero and negative
// values.
void TQNode::SetID(int32_t Value) {
  if (fId == 0 && Value > 0) fId = Value;
}

std::string TQNode::GetNodeText() const { return std::to_string(fId); }

// From here on this node deletes PNewNode. A node that still sits in another parent's list must be
// removed there first, because nothing here does so and both parents would delete it.
int TQNode::AddNode(TQNode* PNewNode) {
  int r = NodeList.AddNode(PNewNode);
  if (r == kNodeOk) PNewNode->UpperNode = this;
  return r;
}

// Hands the node back to the caller, who must delete it or add it elsewhere. With resetUppdernode
// false it still refers to this parent, so upward walks from it keep working.
int TQNode::RemoveNode(TQNode* PNode, bool resetUppdernode) {
  int r = NodeList.RemoveNode(PNode);
  if (r == kNodeOk && resetUppdernode) PNode->UpperNode = nullptr;
  return r;
}

int TQNode::InsertNode(TQNode* PNewNode, TQNode* PInsertNode, bool InsertAfter) {
  int r = NodeList.InsertNode(PNewNode, PInsertNode, InsertAfter);
  if (r == kNodeOk) PNewNode->UpperNode = this;
  return r;
}

void TQNode::SetEingabeKonfigTemplate_rec(const Eingabekonfig_rec_t* value) {
  if (value != nullptr) *pEingabeKonfigTemplate_rec() = *value;
}

// Appends the ancestors from the nearest to the root and does not clear the vector first.
void TQNode::GetParents(std::vector<TQNode*>* Parents) const {
  if (Parents == nullptr) return;
  for (TQNode* p = UpperNode; p != nullptr; p = p->UpperNode) Parents->push_back(p);
}

// Counts ancestors, not levels below: 0 for the root, 2 for a grandchild.
int TQNode::GetHeight() const {
  int h = 0;
  for (TQNode* p = UpperNode; p != nullptr; p = p->UpperNode) ++h;
  return h;
}

// With recurse the descendants follow their parent directly: A with child A1, then B, gives A, A1,
// B. The recursive calls share the vector, so it is cleared only without recurse, and a recursive
// caller must pass an empty one.
void TQNode::GetChildren(std::vector<TQNode*>& Children, bool recurse) const {
  if (!recurse) Children.clear();
  for (int i = 0; i < NodeList.Count(); ++i) {
    TQNode* child = NodeList.Items(i);
    Children.push_back(child);
    if (recurse) child->GetChildren(Children, true);
  }
}

// Moves the cursor of the list, unlike the Direct methods below, which work by index and leave it
// alone. Use those inside a loop that steps with the cursor.
int TQNode::GetNextChild(TQNode*& NextChild, TQNode* CurrNode) {
  if (CurrNode == nullptr) return NodeList.GetFirstNode(NextChild);
  return NodeList.GetNextNode(NextChild, CurrNode);
}

int TQNode::GetFirstNodeDirect(TQNode*& PNode) const {
  PNode = NodeList.Count() > 0 ? NodeList.Items(0) : nullptr;
  return PNode != nullptr ? kNodeOk : kNodeNotInList;
}

int TQNode::GetLastNodeDirect(TQNode*& PNode) const {
  PNode = NodeList.Count() > 0 ? NodeList.Items(NodeList.Count() - 1) : nullptr;
  return PNode != nullptr ? kNodeOk : kNodeNotInList;
}

// Looks up CurrNode on each call, so a loop over many children costs more than with GetNextChild.
// At the end and for a node that is not a child PNode keeps its old value, so check the result
// before using it.
int TQNode::GetNextNodeDirect(TQNode*& PNode, TQNode* CurrNode) const {
  int i = NodeList.IndexOf(CurrNode);
  if (CurrNode == nullptr || i < 0) return kNodeNotAChild;
  if (i + 1 >= NodeList.Count()) return kNodeNotInList;
  PNode = NodeList.Items(i + 1);
  return kNodeOk;
}

int TQNode::GetPrevNodeDirect(TQNode*& PNode, TQNode* CurrNode) const {
  int i = NodeList.IndexOf(CurrNode);
  if (CurrNode == nullptr || i < 0) return kNodeNotAChild;
  if (i == 0) return kNodeNotInList;
  PNode = NodeList.Items(i - 1);
  return kNodeOk;
}

// Tells whether Node is an ancestor of this node; a node is not its own parent.
bool TQNode::IsAParentNode(const TQNode* Node) const {
  if (Node == nullptr) return false;
  for (TQNode* p = UpperNode; p != nullptr; p = p->UpperNode)
    if (p == Node) return true;
  return false;
}

// Writes one line per node, parents before children, indented by one tab per ancestor. A subtree
// saved on its own keeps the indentation it has in the whole tree.
int TQNode::SaveToFile(std::ostream& F) const {
  F << std::string(static_cast<size_t>(GetHeight()), '\t') << GetNodeText() << '\n';
  if (!F) throw std::runtime_error("the node tree could not be written");
  for (int i = 0; i < NodeList.Count(); ++i) NodeList.Items(i)->SaveToFile(F);
  return kNodeOk;
}

// Compare returns a negative number when a comes before b; nodes that compare equal keep their
// order. The cursor is an index and may stand on another node afterwards.
void TQNode::SortNodes(const TCompare& Compare, bool recurse) {
  auto& items = NodeList.Items();
  std::stable_sort(items.begin(), items.end(),
                   [&](TQNode* a, TQNode* b) { return Compare(a, b) < 0; });
  if (recurse)
    for (TQNode* child : items) child->SortNodes(Compare, true);
  BumpTreeGeneration();  // a comparison that navigated saw the order before the sort
}

// ---- value cache -----------------------------------------------------------------------------

bool T_CharNodeCache::GetValue(int32_t KR_Key, int32_t AGP, int32_t Sub_AGP, double& ValueD,
                               bool& ValueOk, int32_t& AnzWerte) const {
  // The three keys together identify an entry. On a miss the output arguments are left as they
  // were.
  for (const auto& p : CacheList) {
    if (p.F_KR_Key == KR_Key && p.F_AGP == AGP && p.F_Sub_AGP == Sub_AGP) {
      ValueD = p.F_Value;
      ValueOk = p.F_ValueOk;
      AnzWerte = p.F_AnzWerte;
      return true;
    }
  }
  return false;
}

bool T_CharNodeCache::AddValue(int32_t KR_Key, int32_t AGP, int32_t Sub_AGP, double ValueD,
                               bool ValueOk, int32_t AnzWerte) {
  // An existing entry is overwritten in place, so a key triple occurs at most once and GetValue
  // can stop at the first hit.
  for (auto& p : CacheList) {
    if (p.F_KR_Key == KR_Key && p.F_AGP == AGP && p.F_Sub_AGP == Sub_AGP) {
      p.F_Value = ValueD;
      p.F_ValueOk = ValueOk;
      p.F_AnzWerte = AnzWerte;
      return true;
    }
  }
  CacheList.push_back({KR_Key, AGP, Sub_AGP, ValueD, ValueOk, AnzWerte});
  return true;
}

// ---- TTMGNode --------------------------------------------------------------------------------

std::string NodeTypeText(const TMG_rec_t* rec) {
  if (rec == nullptr) return {};
  // Only parts, characteristics and the root have a text here; the group types give an empty
  // string.
  switch (rec->ElementTyp) {
    case kElementTeil: return "Teil_Node";
    case kElementMerkmal: return "Merkmal_Node";
    case kElementRoot: return "Root_Node";
    default: return {};
  }
}

TTMGNode::TTMGNode(const Eingabekonfig_rec_t* ApSysEingabeKonfig_rec, bool ASetEingabeKonfig,
                   const std::string& NodeType)
    : TQNode(ApSysEingabeKonfig_rec, ASetEingabeKonfig, NodeType) {
  SetUp();
}

TTMGNode::TTMGNode(const TMG_rec_t* PNewTMGData, int32_t AId,
                   const Eingabekonfig_rec_t* pDefaultEingabeKonfig_rec)
    : TQNode(pDefaultEingabeKonfig_rec, pDefaultEingabeKonfig_rec != nullptr,
             NodeTypeText(PNewTMGData)) {
  // Must come first: it creates the record into which the given data is copied.
  SetUp();
  fId = AId;
  if (PNewTMGData != nullptr) {
    CopyTMGRec(PNewTMGData, OwnData());
    // Set after the copy, which would otherwise bring along the creation time of the source. A
    // clone made through this constructor therefore gets its own time.
    OwnData()->DT_Create = DateTimeToLong(Now());
    // The own configuration starts from the defaults; the template keeps the given default.
    // Not yet created, it starts from them anyway.
    if (OwnConfigCreated()) InitEingabeKonfigRec(pEingabeKonfig_rec());
  }
  OrdKlassList = std::make_unique<TDuplCountStringList>();
}

void TTMGNode::SetUp() {
  record_ = std::make_unique<TMG_rec_t>();
  PTMGData = record_.get();
  PData = record_.get();
  // Works only once PTMGData is set, since SetDynamisiert returns at once without a record.
  SetDynamisiert(true);
  HistAlarmList = std::make_unique<THistAlarmList>();
  pCalibPMAuswahlFilter_rec = std::make_unique<CalibPMAuswahlFilter_rec_t>();
}

// The base destructor runs after this one and deletes the children, so they go when the record and
// lists of this node are already gone.
TTMGNode::~TTMGNode() {
  pCalibPMAuswahlFilter_rec.reset();
  TreeEinstellmessungen.reset();
  FOrigDBKeys.reset();
  FCharCache.reset();
  PData = nullptr;
  PTMGData = nullptr;
  // Clears the contents while the record still exists; the two pointers to it were set to nil
  // before.
  ClearTMGRec(record_.get());
  record_.reset();
  BowkerTests.reset();
  KappaFleissTest.reset();
  KappaCohenTest.reset();
  OrdKlassList.reset();
  DuplCountStringListContainer.reset();
  HistAlarmList.reset();
  DuplCountStringListKombiContainer.reset();
}

// The caller owns the new node.
TTMGNode* TTMGNode::CreateNode(const TMG_rec_t* PNewTMGData, int32_t AId,
                               const Eingabekonfig_rec_t* pDefaultEingabeKonfig_rec) const {
  return new TTMGNode(PNewTMGData, AId, pDefaultEingabeKonfig_rec);
}

// Copies the record and both configurations and, unless SkipLower is set, the subtree. An
// exception is reported and not passed on: the caller then gets the clone as far as it was built,
// or nil if it could not be created. The clone has no parent and belongs to the caller.
TTMGNode* TTMGNode::Clone(bool SkipLower) {
  TTMGNode* clone = nullptr;
  try {
    clone = CreateNode(PTMGData, fId, nullptr);
    *clone->pEingabeKonfig_rec() = *pEingabeKonfig_rec();
    *clone->pEingabeKonfigTemplate_rec() = *pEingabeKonfigTemplate_rec();
    clone->Cloned = true;
    // Refers to the direct source of each copy: the clone of a child points to that child, not to
    // the top node of the cloning.
    clone->CloneRoot = this;
    Cloning = false;
    if (!SkipLower) {
      for (int i = 0; i < NodeList.Count(); ++i) {
        auto* child = dynamic_cast<TTMGNode*>(NodeList.Items(i));
        if (child == nullptr || child->Cloning) continue;
        // Holds the copy until the list has taken it. If AddNode throws after linking, the
        // destructor of the copy takes it out of the clone's list again.
        std::unique_ptr<TTMGNode> sub(child->Clone(SkipLower));
        if (sub == nullptr) throw std::runtime_error("a child node could not be cloned");
        if (clone->AddNode(sub.get()) != kNodeOk) throw std::runtime_error("a cloned child could not be added");
        sub.release();  // the clone's list owns it now
      }
    }
  } catch (...) {
    NotifyHandledException();
  }
  return clone;
}

// Also the line text of SaveToFile. An unknown element type gives an empty text, so its line there
// has only the tabs.
std::string TTMGNode::GetNodeText() const {
  const std::string id = std::to_string(fId);
  if (PTMGData == nullptr) return id;
  switch (PTMGData->ElementTyp) {
    case kElementTeil: return "Part,ID: " + id;
    case kElementMerkmal: return "Characteristic,ID: " + id;
    case kElementGruppe: return "Group,ID: " + id;
    case kElementTeilGruppe: return "Part - group,ID: " + id;
    case kElementMerkmalGruppe: return "Characteristic - group,ID: " + id;
    case kElementRoot: return "User,ID: " + id;
    case kElementSuperuser: return "Superuser,ID: " + id;
    default: return {};
  }
}

std::string TTMGNode::GetName() const {
  const TMG_rec_t empty;
  const TMG_rec_t& r = PTMGData != nullptr ? *PTMGData : empty;
  return "G: " + std::to_string(r.Gruppe_Nr) + " T: " + std::to_string(r.Teil_Nr) +
         " M: " + std::to_string(r.Merkmal_Nr) + " ID: " + std::to_string(fId);
}

int TTMGNode::GetTyp() const { return PTMGData != nullptr ? PTMGData->ElementTyp : 0; }

// Gives the number that fits the type of the node: characteristic 4 of part 2 gives 4, not 2. The
// root, other types and a node without a record give -1.
int TTMGNode::GetNummer() const {
  if (PTMGData == nullptr) return -1;
  switch (PTMGData->ElementTyp) {
    case kElementTeil: return PTMGData->Teil_Nr;
    case kElementMerkmal:
    case kElementMerkmalGruppe: return PTMGData->Merkmal_Nr;
    case kElementGruppe:
    case kElementTeilGruppe: return PTMGData->Gruppe_Nr;
    default: return -1;
  }
}

// The counter is raised when the pointer is handed out, since writes through it cannot be noticed.
// Fetch the pointer again for each change instead of keeping it.
TMG_rec_t* TTMGNode::EditTMGData() {
  BumpTreeGeneration();
  return OwnData();
}

// Numbers start at 1. A 0 means elsewhere, as in GetTopMostTeil, that the node has no such number,
// so it is refused and the record stays as it was. The two setters below keep the same rule.
int TTMGNode::SetTeilNummer(int32_t value) {
  if (value < 1) return kNodeBadNumber;
  BumpTreeGeneration();
  OwnData()->Teil_Nr = value;
  return kNodeOk;
}

int TTMGNode::SetMerkmalNummer(int32_t value) {
  if (value < 1) return kNodeBadNumber;
  BumpTreeGeneration();
  OwnData()->Merkmal_Nr = value;
  return kNodeOk;
}

int TTMGNode::SetGruppeNummer(int32_t value) {
  if (value < 1) return kNodeBadNumber;
  BumpTreeGeneration();
  OwnData()->Gruppe_Nr = value;
  return kNodeOk;
}

// Only characteristics and characteristic groups hand out a handle; in the other cases the target
// is not written.
int TTMGNode::GetSwapHandle(swap_handle_t* PSwapHandle) const {
  if (PSwapHandle == nullptr || PTMGData == nullptr) return kNodeNoSwapHandle;
  if (PTMGData->ElementTyp != kElementMerkmal && PTMGData->ElementTyp != kElementMerkmalGruppe)
    return kNodeNoSwapHandle;
  *PSwapHandle = PTMGData->Swap_handle;
  return kNodeOk;
}

// Puts the list cursor on the first child. A child that is not a TTMGNode gives nil although the
// result is kNodeOk.
int TTMGNode::GetFirstChild(TTMGNode*& FirstChild) {
  TQNode* n = nullptr;
  int r = NodeList.GetFirstNode(n);
  FirstChild = dynamic_cast<TTMGNode*>(n);
  return r;
}

int TTMGNode::GetLastChild(TTMGNode*& LastChild) {
  TQNode* n = nullptr;
  int r = NodeList.GetLastNode(n);
  LastChild = dynamic_cast<TTMGNode*>(n);
  return r;
}

int TTMGNode::GetNextChild(TTMGNode*& NextChild, TTMGNode* CurrNode) {
  TQNode* n = nullptr;
  int r = CurrNode == nullptr ? NodeList.GetFirstNode(n) : NodeList.GetNextNode(n, CurrNode);
  NextChild = dynamic_cast<TTMGNode*>(n);
  return r;
}

// Starts at the last child when CurrNode is nil, so a loop from nil to nil runs through the
// children backwards.
int TTMGNode::GetPrevChild(TTMGNode*& PrevChild, TTMGNode* CurrNode) {
  TQNode* n = nullptr;
  int r = CurrNode == nullptr ? NodeList.GetLastNode(n) : NodeList.GetPrevNode(n, CurrNode);
  PrevChild = dynamic_cast<TTMGNode*>(n);
  return r;
}

// Links the node first; the rest applies only to an added characteristic, and an early return
// leaves the link in place. The parent may change its type, and its AlwaysUseMO setting is passed
// on to the child.
int TTMGNode::AddNode(TQNode* PNewNode) {
  int r = TQNode::AddNode(PNewNode);
  auto* added = dynamic_cast<TTMGNode*>(PNewNode);
  if (r != kNodeOk || added == nullptr || added->PTMGData == nullptr ||
      added->PTMGData->MerkmalNrDataAbs <= 0)
    return r;
  // A characteristic below a characteristic makes the upper one a characteristic group.
  if (PTMGData != nullptr && PTMGData->MerkmalNrDataAbs > 0)
    OwnData()->ElementTyp = kElementMerkmalGruppe;
  // Configurations are created on first use: a value equal to the default that a created one
  // would start from is handed down without creating either (about 72 KB each).
  // The byte is handed down as stored (a 5 stays 5), and so is compared as a byte.
  const TBoolByte fallback = DefaultConfig().GlobalAblaufStrg.AlwaysUseMO;
  const TBoolByte inherited = OwnConfigCreated() ? pEingabeKonfig_rec()->GlobalAblaufStrg.AlwaysUseMO : fallback;
  // Nothing needs to be written if the child has no configuration and would start with the same
  // value anyway. If the default were 0, a parent holding 5 would make the child create its record
  // and store 5; a child that already has a record always takes over the parent's value.
  if (!added->OwnConfigCreated() && inherited == fallback) return r;
  added->pEingabeKonfig_rec()->GlobalAblaufStrg.AlwaysUseMO = inherited;
  return r;
}

// Drops the cached values, so an evaluation does not pick up results from before it.
void TTMGNode::DoBeforeEvaluation() {
  TQNode::DoBeforeEvaluation();
  FCharCache.reset();
}

// True affects this node alone. False is also written to the direct children, but not further
// down.
void TTMGNode::SetDynamisiert(bool Value) {
  if (PTMGData == nullptr) return;
  OwnData()->Dynamisiert = Value;
  if (Value) return;
  for (int i = 0; i < NodeList.Count(); ++i) {
    auto* child = dynamic_cast<TTMGNode*>(NodeList.Items(i));
    if (child != nullptr && child->PTMGData != nullptr) child->OwnData()->Dynamisiert = false;
  }
}

// Returns the nearest match going up, this node included, and goes by the numbers alone: the first
// record without a characteristic and a group number.
TTMGNode* TTMGNode::GetTopMostTeil() {
  for (TTMGNode* n = this; n != nullptr; n = n->TopUpper())
    if (n->PTMGData != nullptr && n->PTMGData->Merkmal_Nr == 0 && n->PTMGData->Gruppe_Nr == 0)
      return n;
  return nullptr;
}

// Keeps overwriting the match on the way up, so the outermost group wins; this node counts too.
TTMGNode* TTMGNode::GetTopMostGruppe() {
  TTMGNode* found = nullptr;
  for (TTMGNode* n = this; n != nullptr; n = n->TopUpper())
    if (n->PTMGData != nullptr && n->PTMGData->Gruppe_Nr != 0) found = n;
  return found;
}

// Searches the ancestors first. For characteristic 4 below characteristic group 2 it gives the
// group; this node itself is returned only if no ancestor has a characteristic number and its own
// type fits.
TTMGNode* TTMGNode::GetTopMostMerkmal() {
  TTMGNode* found = nullptr;
  for (TTMGNode* n = TopUpper(); n != nullptr; n = n->TopUpper())
    if (n->PTMGData != nullptr && n->PTMGData->Merkmal_Nr != 0) found = n;
  if (found != nullptr) return found;
  int typ = GetTyp();
  return typ == kElementMerkmal || typ == kElementMerkmalGruppe ? this : nullptr;
}

bool TTMGNode::GetValueFromCache(int32_t KR_Key, int32_t AGP, int32_t Sub_AGP, double& Value,
                                 bool& ValueOk, int32_t& AnzWerte) const {
  return FCharCache != nullptr && FCharCache->GetValue(KR_Key, AGP, Sub_AGP, Value, ValueOk, AnzWerte);
}

bool TTMGNode::AddValueToCache(int32_t KR_Key, int32_t AGP, int32_t Sub_AGP, double Value,
                               bool ValueOk, int32_t AnzWerte) {
  try {
    if (FCharCache == nullptr) FCharCache = std::make_unique<T_CharNodeCache>();
    return FCharCache->AddValue(KR_Key, AGP, Sub_AGP, Value, ValueOk, AnzWerte);
  } catch (...) {
    // Drops the whole cache after a failure, so later reads miss and the values have to be worked
    // out again.
    FCharCache.reset();
    return CodeForException(false);
  }
}

// Stores a pair once; the list is created with the first pair.
void TTMGNode::AddOriginalDBKeys(int32_t PartKey, int32_t CharKey) {
  if (ContainsOriginalDBKeys(PartKey, CharKey)) return;
  if (FOrigDBKeys == nullptr) FOrigDBKeys = std::make_unique<std::vector<TPartCharDbKeyPair>>();
  FOrigDBKeys->push_back({PartKey, CharKey});
}

bool TTMGNode::ContainsOriginalDBKeys(int32_t PartKey, int32_t CharKey) const {
  if (FOrigDBKeys == nullptr) return false;
  return std::any_of(FOrigDBKeys->begin(), FOrigDBKeys->end(), [&](const TPartCharDbKeyPair& p) {
    return p.PartKey == PartKey && p.CharKey == CharKey;
  });
}

// Compares the part key alone: with the pairs 3/7 and 3/8 this is true for 3, while
// ContainsOriginalDBKeys is false for 3/9.
bool TTMGNode::ContainsOriginalPartDBKey(int32_t PartKey) const {
  if (FOrigDBKeys == nullptr) return false;
  return std::any_of(FOrigDBKeys->begin(), FOrigDBKeys->end(),
                     [&](const TPartCharDbKeyPair& p) { return p.PartKey == PartKey; });
}

// A negative bound leaves the previous filter unchanged, active or not.
void TTMGNode::SetSaveFiler(int32_t WertNrAnf, int32_t WertNrEnd) {
  if (PTMGData == nullptr || WertNrAnf < 0 || WertNrEnd < 0) return;
  OwnData()->SaveFilterActiv = true;
  OwnData()->FilterWertNrAnf = WertNrAnf;
  OwnData()->FilterWertNrEnd = WertNrEnd;
}

// Switches the filter off but keeps its two bounds in the record.
void TTMGNode::ResetSaveFilter() {
  if (PTMGData != nullptr) OwnData()->SaveFilterActiv = false;
}

// Saving is the normal case, also without a record. One of the listed GC_Typ values or a
// Gruppen_typ of 3 is enough to turn it off.
bool TTMGNode::HaveToSaveValues() const {
  if (PTMGData == nullptr) return true;
  switch (PTMGData->GC_Typ) {
    case 55: case 56: case 65: case 66: case 84: case 91: case 98: case 99: return false;
    default: break;
  }
  return PTMGData->Gruppen_typ != 3;
}

}  // namespace lorvik
