// Value lists, axis lists, overview entries and the overview key list.
#include "charts/value_lists.h"

#include <exception>

#include "charts/chart_log.h"
#include "datamodel/tq_nodes.h"
#include "db/db_connection.h"

namespace lorvik {

namespace {

// Replaces dst by a copy made with T's copy constructor; an empty src empties dst. A shared_ptr
// inside T still points to the same object afterwards, so such members need a step of their own.
template <class T>
void CopyOwned(std::unique_ptr<T>& dst, const std::unique_ptr<T>& src) {
  dst = src ? std::make_unique<T>(*src) : nullptr;
}

// Passes a missing node on as a missing record, so callers need only one null check.
const TMG_rec_t* RecOf(const TTMGNode* node) { return node ? node->PTMGData : nullptr; }

}  // namespace

// A merely default-constructed record has zg3 0 and is refused by CopyAlarmListRec; this call sets
// the check word that makes it usable as source or target.
void InitAlarmListRec(Alarm_list_rec_t& rec) {
  rec = Alarm_list_rec_t{};
  rec.SelectedNode = snNone;
  rec.zg3 = kRecordCheckWord;
}

// The record holds a unique_ptr and so has no copy assignment: a new field must be added to this
// list, or copies keep its default. A refused copy leaves dst untouched.
int CopyAlarmListRec(const Alarm_list_rec_t* src, Alarm_list_rec_t* dst) {
  if (src == nullptr || dst == nullptr || src->zg3 != kRecordCheckWord || dst->zg3 != kRecordCheckWord)
    return 1;
  // Must come before the reset, which would otherwise wipe the source of a self-copy.
  if (src == dst) return 0;
  InitAlarmListRec(*dst);
  dst->ZeitStatus = src->ZeitStatus;
  dst->ShowAlarmByWhat = src->ShowAlarmByWhat;
  dst->SelectedNode = src->SelectedNode;
  dst->Text = src->Text;
  dst->TextLines = src->TextLines;
  dst->DrawRect = src->DrawRect;
  dst->Katalog = src->Katalog;
  dst->KatEntry1 = src->KatEntry1;
  dst->KatEntry2 = src->KatEntry2;
  dst->Intervall = src->Intervall;
  dst->Vorwarnzeit = src->Vorwarnzeit;
  dst->SearchString = src->SearchString;
  dst->AlarmId = src->AlarmId;
  dst->AlarmStatus = src->AlarmStatus;
  dst->AlarmTime = src->AlarmTime;
  dst->AlarmForCell = src->AlarmForCell;
  dst->TeilKeys = src->TeilKeys;
  dst->Teil_Nr_db = src->Teil_Nr_db;
  dst->Merkmal_Nr_Db = src->Merkmal_Nr_Db;
  dst->AlarmCount = src->AlarmCount;
  dst->WertAnzahlFuerAlarm = src->WertAnzahlFuerAlarm;
  dst->AL_DB_Query = src->AL_DB_Query;
  // Derived from the copied query, not taken from the source's flag: "SELECT 1" gives true, an
  // empty query false.
  dst->DB_Q_Ptr_Copy = !src->AL_DB_Query.empty();
  if (src->AlarmCounts) dst->AlarmCounts = std::make_unique<std::vector<const void*>>(*src->AlarmCounts);
  dst->zg3 = src->zg3;
  return 0;
}

void FreeAlarmListRec(std::unique_ptr<Alarm_list_rec_t>& rec) { rec.reset(); }

// Resets dst first, which frees the records it held, then copies field by field. Fields not listed
// here, such as WertNrPrev and p_achsen_bereich_rec, have their defaults in the copy.
void CopyListMMRec(gr_list_mm_rec_t* dst, const gr_list_mm_rec_t* src) {
  if (dst == nullptr || src == nullptr || dst == src) return;
  *dst = gr_list_mm_rec_t{};
  dst->P_TMGNode = src->P_TMGNode;
  dst->P_TMGNode_y = src->P_TMGNode_y;
  dst->P_TMGNode_z = src->P_TMGNode_z;
  dst->WertNr = src->WertNr;
  dst->MO = src->MO;
  dst->double_for_sort = src->double_for_sort;
  dst->int_for_sort = src->int_for_sort;
  dst->string_for_sort = src->string_for_sort;
  dst->string_for_sort2 = src->string_for_sort2;
  dst->partstr_for_sort = src->partstr_for_sort;
  dst->skalen_text = src->skalen_text;
  dst->Pic_left = src->Pic_left;
  dst->Pic_width = src->Pic_width;
  dst->Pic_top = src->Pic_top;
  dst->Pic_height = src->Pic_height;
  dst->n_k_anf = src->n_k_anf;
  dst->n_k_end = src->n_k_end;
  dst->n_k_offset = src->n_k_offset;
  dst->pen_rec_nr = src->pen_rec_nr;
  dst->symbol_rec_nr = src->symbol_rec_nr;
  dst->FSK_index = src->FSK_index;
  dst->PAA_wert_nr = src->PAA_wert_nr;
  dst->teile_ueberschrift = src->teile_ueberschrift;
  dst->gruppen_ueberschrift = src->gruppen_ueberschrift;
  CopyOwned(dst->p_data_boxplot, src->p_data_boxplot);
  CopyOwned(dst->p_data_cwert, src->p_data_cwert);
  CopyOwned(dst->p_data_gc_t2_t3, src->p_data_gc_t2_t3);
  CopyOwned(dst->p_data_aufloesung, src->p_data_aufloesung);
  CopyOwned(dst->p_data_ErwUnsicherheit, src->p_data_ErwUnsicherheit);
  CopyOwned(dst->p_data_xysum, src->p_data_xysum);
  CopyOwned(dst->p_data_ewbar, src->p_data_ewbar);
  CopyOwned(dst->p_data_grade, src->p_data_grade);
  CopyOwned(dst->p_data_tol_ausn, src->p_data_tol_ausn);
  CopyOwned(dst->p_data_anz_elimi_werte, src->p_data_anz_elimi_werte);
  // The record copy above shares the K0002List through its shared_ptr; this gives dst a list of
  // its own, so changes to one don't show in the other.
  if (dst->p_data_anz_elimi_werte && dst->p_data_anz_elimi_werte->K0002List)
    dst->p_data_anz_elimi_werte->K0002List =
        std::make_shared<TDuplCountStringList>(*src->p_data_anz_elimi_werte->K0002List);
  CopyOwned(dst->p_data_benchmark, src->p_data_benchmark);
  CopyOwned(dst->p_data_VDA5, src->p_data_VDA5);
  CopyOwned(dst->p_data_TM_Uebersicht, src->p_data_TM_Uebersicht);
  // Alarm_list_rec_t can't go through CopyOwned because it isn't copyable. The new record needs
  // its check word before CopyAlarmListRec accepts it; if the source lacks the word, dst keeps an
  // empty reset record.
  if (src->p_data_alarm_Uebersicht) {
    dst->p_data_alarm_Uebersicht = std::make_unique<Alarm_list_rec_t>();
    InitAlarmListRec(*dst->p_data_alarm_Uebersicht);
    CopyAlarmListRec(src->p_data_alarm_Uebersicht.get(), dst->p_data_alarm_Uebersicht.get());
  }
  CopyOwned(dst->p_data_events, src->p_data_events);
  // Only the reference count rises here; a change to the array's contents is seen by both entries.
  dst->p_gr_handle_array = src->p_gr_handle_array;
}

// Takes the owner by reference, so the caller's pointer is null afterwards; an entry that is
// already null is accepted.
void DisposeListMMRec(std::unique_ptr<gr_list_mm_rec_t>& entry) {
  if (entry) DisposeGrHandleArray(entry->p_gr_handle_array);
  entry.reset();
}

// Drops this one reference; the array itself is freed when its last holder lets go.
void DisposeGrHandleArray(std::shared_ptr<std::vector<gr_handle_t>>& p) { p.reset(); }

// The range check also serves the node lookups below, which pass -1 for "not found" or for the
// last place of an empty list.
gr_list_mm_rec_t* T_gr_list_mm::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

gr_list_mm_rec_t* T_gr_list_mm::Add_Item(TTMGNode* Node_X, TTMGNode* Node_Y) {
  return Insert_Item(Count(), Node_X, Node_Y);
}

// The position is clamped: in a list of 3, -5 inserts at the front and 99 appends. The returned
// pointer stays valid while the list grows, since only the owning pointers move, until the entry
// is disposed, deleted or cleared.
gr_list_mm_rec_t* T_gr_list_mm::Insert_Item(int Position, TTMGNode* Node_X, TTMGNode* Node_Y) {
  auto e = std::make_unique<gr_list_mm_rec_t>();
  e->WertNr = -1;
  e->P_TMGNode = Node_X;
  e->P_TMGNode_y = Node_Y;
  gr_list_mm_rec_t* raw = e.get();
  Position = std::clamp(Position, 0, Count());
  items_.insert(items_.begin() + Position, std::move(e));
  return raw;
}

std::unique_ptr<gr_list_mm_rec_t> T_gr_list_mm::Copy_Item(const gr_list_mm_rec_t* pInItem) {
  if (pInItem == nullptr) return nullptr;
  auto out = std::make_unique<gr_list_mm_rec_t>();
  out->WertNr = -1;
  CopyListMMRec(out.get(), pInItem);
  return out;
}

void T_gr_list_mm::dispose_item(int Index) {
  if (Index < 0 || Index >= Count()) return;
  DisposeListMMRec(items_[static_cast<size_t>(Index)]);
}

// Closes the gap, so later entries move down by one index; use dispose_item where indices must
// hold.
void T_gr_list_mm::Delete_item(int Index) {
  if (Index < 0 || Index >= Count()) return;
  dispose_item(Index);
  items_.erase(items_.begin() + Index);
}

void T_gr_list_mm::Clear() {
  for (auto& e : items_) DisposeListMMRec(e);
  items_.clear();
}

// After the swap the list owns nothing, so its destructor can't free the entries handed out.
// Released places come along as null pointers.
std::vector<std::unique_ptr<gr_list_mm_rec_t>> T_gr_list_mm::ClearWithoutDispose() {
  std::vector<std::unique_ptr<gr_list_mm_rec_t>> out;
  out.swap(items_);
  return out;
}

// Linear search for the first match on P_TMGNode alone; the y and z nodes are not compared.
// Released places are skipped, and a null aNode finds the first entry added without a node.
int T_gr_list_mm::GetIndexByNode(const TTMGNode* aNode) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<size_t>(i)] && items_[static_cast<size_t>(i)]->P_TMGNode == aNode) return i;
  return -1;
}

gr_list_mm_rec_t* T_gr_list_mm::GetItemByNode(const TTMGNode* aNode) const {
  return Item(GetIndexByNode(aNode));
}

TTMGNode* T_gr_list_mm::GetFirstItemByNode() const {
  const gr_list_mm_rec_t* e = Item(0);
  return e ? e->P_TMGNode : nullptr;
}

TTMGNode* T_gr_list_mm::GetLastItemByNode() const {
  const gr_list_mm_rec_t* e = Item(Count() - 1);
  return e ? e->P_TMGNode : nullptr;
}

TTMGNode* T_gr_list_mm::GetPrevItemByNode(const TTMGNode* aNode) const {
  const int i = GetIndexByNode(aNode);
  // Covers both "not found" (-1) and the first entry (0), neither of which has a predecessor.
  if (i < 1) return nullptr;
  const gr_list_mm_rec_t* e = Item(i - 1);
  return e ? e->P_TMGNode : nullptr;
}

// Looks behind the node's first occurrence: in A, B, A, C the successor of A is B, so a walk to
// the end needs distinct nodes. A released successor gives null, just like the end of the list.
TTMGNode* T_gr_list_mm::GetNextItemByNode(const TTMGNode* aNode) const {
  const gr_list_mm_rec_t* e = Item(GetIndexByNode(aNode) + 1);  // not found (-1): the first
  return e ? e->P_TMGNode : nullptr;
}

// The comma after the last pair stays: two entries give "(1,1),(1,5),".
std::string T_gr_list_mm::ListeToString() const {
  std::string out;
  for (const auto& e : items_) {
    const TMG_rec_t* r = e ? RecOf(e->P_TMGNode) : nullptr;
    if (r == nullptr || r->Teil_Nr <= 0 || r->Merkmal_Nr <= 0) continue;
    out += '(' + std::to_string(r->Teil_Nr) + "," + std::to_string(r->Merkmal_Nr) + "),";
  }
  return out;
}

// Orders by Teil_Nr, then Merkmal_Nr, comparing instead of subtracting so that large numbers can't
// overflow. A result of 0 may also mean that an entry, its node or its record is missing.
int T_gr_list_mm::ListSortCompareFunc(const gr_list_mm_rec_t* Item1, const gr_list_mm_rec_t* Item2) {
  if (Item1 == nullptr || Item2 == nullptr) return 0;
  const TMG_rec_t* a = RecOf(Item1->P_TMGNode);
  const TMG_rec_t* b = RecOf(Item2->P_TMGNode);
  if (a == nullptr || b == nullptr) return 0;
  if (a->Teil_Nr != b->Teil_Nr) return a->Teil_Nr < b->Teil_Nr ? -1 : 1;
  if (a->Merkmal_Nr != b->Merkmal_Nr) return a->Merkmal_Nr < b->Merkmal_Nr ? -1 : 1;
  return 0;
}

gr_list_xyz_rec_t* T_gr_list_xyz::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

// The entry starts as not owning its data object; a caller that hands over ownership must set
// p_data_obj_owner itself.
gr_list_xyz_rec_t* T_gr_list_xyz::Add_Item(TTMGNode* node) {
  items_.push_back(std::make_unique<gr_list_xyz_rec_t>());
  items_.back()->P_TMGNode = node;
  return items_.back().get();
}

void T_gr_list_xyz::dispose_item(int Index) {
  gr_list_xyz_rec_t* e = Item(Index);
  if (e == nullptr) return;
  // An object the entry does not own stays alive with its owner.
  if (!e->p_data_obj_owner) e->p_data_obj = nullptr;
  items_[static_cast<size_t>(Index)].reset();
}

void T_gr_list_xyz::Delete_item(int Index) {
  if (Index < 0 || Index >= Count()) return;
  dispose_item(Index);
  items_.erase(items_.begin() + Index);
}

void T_gr_list_xyz::Clear() {
  // dispose_item leaves the places in the list, so Count() stays constant during the loop.
  for (int i = 0; i < Count(); ++i) dispose_item(i);
  items_.clear();
}

TTMMKeysL::~TTMMKeysL() {
  // Has to run before the resets below, because it needs both the key and the connection. The
  // connection must therefore outlive this object or be set to null beforehand.
  Free_Alarm_list_rec_TeilKeys();
  RandomFilterKey = 0;
  AV_Charge.clear();
  WV_Charge.clear();
  LORVIKCONN = nullptr;
}

// Strings and objects are parallel lists: index i means the same key in both, so they must grow
// together. A null obj is allowed.
void TTMMKeysL::AddObject(const std::string& s, std::unique_ptr<Alarm_list_rec_t> obj) {
  strings_.push_back(s);
  objects_.push_back(std::move(obj));
}

// The objects are freed even without a connection or when the delete fails. Their places remain as
// null, so Count() and the strings are unchanged. The key is kept, so another call with a
// connection sends the delete again.
void TTMMKeysL::Free_Alarm_list_rec_TeilKeys() {
  if (LORVIKCONN != nullptr && RandomFilterKey != 0) {
    const std::string sql = "DELETE FROM CHARGE WHERE CHWERTVON = " + std::to_string(RandomFilterKey) +
                            " AND CHWERTBIS = " + "7";
    // The destructor calls this method, and an exception leaving a destructor would end the
    // program, so every failure is logged and stops here.
    try {
      LORVIKCONN->Execute(sql);
    } catch (const std::exception& e) {
      LogChartProblem("overview keys: the temporary filter row " + std::to_string(RandomFilterKey) +
                      " was not deleted: " + e.what());
    } catch (...) {
      LogChartProblem("overview keys: the temporary filter row " + std::to_string(RandomFilterKey) +
                      " was not deleted");
    }
  }
  // The index is tested before it is decremented, which suits an unsigned type: 3 objects are
  // visited as 2, 1, 0, and an empty list is not entered.
  for (size_t i = objects_.size(); i-- > 0;) {
    try {
      objects_[i].reset();
    } catch (...) {
      LogChartProblem("overview keys: freeing the object of \"" + strings_[i] + "\" failed");
    }
  }
}

}  // namespace lorvik
