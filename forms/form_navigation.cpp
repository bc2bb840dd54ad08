// Moves of a level-0 form through parts, characteristics, groups and studies of the node tree.
#include <cstdlib>

#include "charts/gr_records.h"
#include "charts/graf_rec.h"
#include "core/format.h"
#include "core/sys_record.h"
#include "datamodel/kernel_data.h"
#include "datamodel/tmg_navigation.h"
#include "datamodel/tmg_node_fields.h"
#include "datamodel/tmg_walk.h"
#include "forms/form_level0.h"
#include "forms/gui_records.h"
#include "kfields/node_access.h"

namespace lorvik {

namespace {
// The status that the part and characteristic searches here ask for.
constexpr int32_t kMask = 1;

// The number of single moves in a step, whichever way it points: -3 gives 3.
int32_t Times(int32_t step) { return step < 0 ? -step : step; }
// Three-way comparison, used as a direction: Sign(3, 5) is -1, Sign(5, 3) is 1, and equal numbers
// give 0.
int Sign(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// What `pick` (node, part) finds in the first of the parts after (forward) or before part n
// passing status 1 that has one; nil when no such part remains.
template <typename Pick>
TTMGNode* InFollowingParts(TMGList_rec_t* list, int32_t n, bool forward, Pick pick) {
  // p follows the parts found, so a part in which pick finds nothing is passed over: from part 2,
  // with nothing in part 3, the result comes from part 4. The loop ends when the list has no
  // further part. The caller's n is a copy and stays as it was.
  int32_t p = n;
  while (true) {
    TTMGNode* part = nullptr;
    const int r = forward ? TMGGetNextTeilStatus(list, part, p, kMask) : TMGGetPrevTeilStatus(list, part, p, kMask);
    if (r != kNavFound || part == nullptr) return nullptr;
    p = TeilNrOf(part);
    TTMGNode* found = nullptr;
    if (pick(found, p) == kNavFound && found != nullptr) return found;
  }
}

// n := the number of the last (forward) or first part passing status 1; false when there is none.
bool EndPart(TMGList_rec_t* list, bool forward, int32_t& n) {
  TTMGNode* part = nullptr;
  const int r = forward ? TMGGetLastTeilStatus(list, part, kMask) : TMGGetFirstTeilStatus(list, part, kMask);
  // n is left alone on failure, so a caller that ignores the result goes on searching in the part
  // it started from.
  if (r != kNavFound || part == nullptr) return false;
  n = TeilNrOf(part);
  return true;
}
}  // namespace

TTMGNode* TF_form_level0::StartNode() {
  // The current X node has precedence; the node in the drawing handle only steps in when there is
  // none.
  TTMGNode* n = GetCurrentXNode();
  if (n == nullptr && p_gr_handle != nullptr) n = p_gr_handle->TMGNode_x;
  return n;
}

bool TF_form_level0::TeilMMWechsel() const {
  // When true, moves stay inside the current part: the loops below stop at its end instead of
  // going on to the next part. Missing records count as false, so parts may then be crossed.
  return p_system_rec != nullptr && p_system_rec->P_sys_rec != nullptr && p_system_rec->P_sys_rec->teil_mm_wechsel;
}

bool TF_form_level0::FilterNarrowing() const {
  if (p_system_GUI_rec == nullptr || !p_system_GUI_rec->P_sys_GUI_rec || !p_system_GUI_rec->P_steuer_GUI_rec) return false;
  // Without a system record the module key is 0, which matches none of the three keys below, so
  // the filter is not narrowed.
  const int32_t m = p_system_rec != nullptr ? p_system_rec->modul_key : 0;
  return p_system_GUI_rec->P_sys_GUI_rec->teil_mm_wechsel_exclude_postol_sub &&
         p_system_GUI_rec->P_steuer_GUI_rec->click_bereich == 5 && (m == 10 || m == 20 || m == 30);
}

void TF_form_level0::ChangeToNode(QObject* Sender, int32_t Step, TTMGNode* NodeX, TTMGNode* NodeY) {
  // The direction is set before permission is asked, so it stays set even if the change is
  // refused.
  FRichtung = Step;
  if (Teil_merkmal_wechsel_erlaubt(Sender, NodeX, NodeY, false)) Teil_merkmal_wechsel(Sender, NodeX, NodeY, false, nullptr);
}

TTMGNode* TF_form_level0::FirstChildOfGroup(TTMGNode* Node) {
  // Only a node with a group number, no characteristic number and children is replaced by its
  // first child. Any other node, null included, comes back unchanged.
  if (Node != nullptr && MerkmalNrOf(Node) == 0 && GruppeNrOf(Node) != 0 && Node->HasChildren()) {
    TTMGNode* child = nullptr;
    if (Node->GetFirstChild(child) == 0 && child != nullptr) return child;
  }
  return Node;
}

void TF_form_level0::MirrorTeilWechsel(QObject* Sender, int32_t step, bool forward) {
  TTMGNode* start = StartNode();
  if (start == nullptr) return;
  TMGList_rec_t* list = TMGList();
  if (list == nullptr) return;  // no tree loaded
  int32_t n = TeilNrOf(start);
  TTMGNode* part = nullptr;
  // The jump to either end takes the outermost part whatever its status, while the single steps
  // below count only parts passing the status.
  if (forward && step == kStepToEnd) {
    if (TMGGetLastTeil(list, part) != kNavFound) part = nullptr;
  } else if (!forward && step == kStepToStart) {
    if (TMGGetFirstTeil(list, part) != kNavFound) part = nullptr;
  } else {
    // A step larger than the parts left ends at the last one reached: from part 4 with step 3 and
    // only parts 5 and 6 following, part is 6. If not even one is found, part stays null and
    // nothing changes.
    for (int32_t i = 0; i < Times(step); ++i) {
      TTMGNode* p = nullptr;
      const int r = forward ? TMGGetNextTeilStatus(list, p, n, kMask) : TMGGetPrevTeilStatus(list, p, n, kMask);
      if (r != kNavFound || p == nullptr) break;  // further steps would fail the same way
      part = p;
      n = TeilNrOf(p);
    }
  }
  if (part == nullptr) return;
  const list_search_rec_t* filter = fp_form_graf_rec != nullptr ? &fp_form_graf_rec->list_search_rec : nullptr;
  TTMGNode* target = nullptr;
  // The move lands on the part's first characteristic passing status and filter; a part without
  // one is shown by its own node.
  if (TMGGetFirstMerkmalStatus(list, target, TeilNrOf(part), kMask, filter) != kNavFound || target == nullptr)
    target = part;
  // Permission is asked for the node being left, not for the target, and the direction is set only
  // once it is given.
  if (Teil_merkmal_wechsel_erlaubt(Sender, start, nullptr, false)) {
    FRichtung = step;
    Teil_merkmal_wechsel(Sender, target, nullptr, false, nullptr);
  }
}

void TF_form_level0::teil_wechsel_v(QObject* Sender, int32_t step) { MirrorTeilWechsel(Sender, step, true); }
void TF_form_level0::teil_wechsel_r(QObject* Sender, int32_t step) { MirrorTeilWechsel(Sender, step, false); }

void TF_form_level0::merkmal_wechsel_filter(TTMGNode* StartNode, list_search_rec_t* f, int32_t& step) {
  // Changes the caller's filter and step in place, which is why the callers hand in a local copy
  // of the filter.
  if (f == nullptr || !FilterNarrowing()) return;
  // Both branches end with types 2 and 7 excluded: a filter already in use loses just these two,
  // otherwise a set of the types 0 to 14 without them is built and switched on.
  if (f->use_Gruppentyp_Child) {
    f->gruppentyp_set_Child.reset(2);
    f->gruppentyp_set_Child.reset(7);
  } else {
    f->gruppentyp_set_Child.reset();
    for (int t : {0, 1, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14}) f->gruppentyp_set_Child.set(static_cast<size_t>(t));
    f->use_Gruppentyp_Child = true;
  }
  // A grouping choice already made by the caller is respected; only an unused one is filled with
  // 0, 1 and 2.
  if (!f->use_grouping) {
    f->Groupings_set.reset();
    f->Groupings_set.set(0).set(1).set(2);
    f->use_grouping = true;
  }
  // Going backwards from a node that does not itself pass the filter takes one move more, so -1
  // becomes -2. kStepToStart is a marker, not a count, and must stay unchanged or
  // merkmal_wechsel_r would no longer recognise it.
  if (StartNode != nullptr && !StartNode->CheckStatus(kMask, f) && step < 0 && step != kStepToStart) step -= 1;
}

void TF_form_level0::merkmal_wechsel_v(QObject* Sender, int32_t step, bool y_merkmal_b, const list_search_rec_t* P_in) {
  if (p_gr_handle == nullptr) return;
  TTMGNode* X = p_gr_handle->TMGNode_x;
  TTMGNode* Y = p_gr_handle->TMGNode_y;
  // A Y move starts from the Y node of the handle, an X move from the current node.
  TTMGNode* from = y_merkmal_b ? Y : StartNode();
  int32_t n = TeilNrOf(from), m = MerkmalNrOf(from);
  list_search_rec_t filter;
  // The caller's filter wins over the one of the form; with neither, a default filter is used.
  if (P_in != nullptr) filter = *P_in;
  else if (fp_form_graf_rec != nullptr) filter = fp_form_graf_rec->list_search_rec;
  // Passing no start node means that the step is never lengthened on forward moves.
  merkmal_wechsel_filter(nullptr, &filter, step);
  TMGList_rec_t* list = TMGList();
  if (list == nullptr) return;  // no tree loaded
  TTMGNode* target = nullptr;
  if (step == kStepToEnd) {
    // Unless moves are bound to the part, the jump goes to the last part passing the status, and
    // without such a part there is no move.
    if (!TeilMMWechsel() && !EndPart(list, true, n)) return;
    // The jump uses the filter only in these two cases, whereas the single steps below use it each
    // time.
    const bool useFilter = FilterNarrowing() || (fp_form_graf_rec != nullptr && fp_form_graf_rec->KeyInfo.grafik_key == 3610);
    if (TMGGetLastMerkmalStatus(list, target, n, kMask, useFilter ? &filter : nullptr, true) != kNavFound) target = nullptr;
  } else {
    // Each round continues from the node just reached, since n and m are updated at its end. With
    // step 3 and two characteristics left in the part, the third is the first match in a following
    // part. When nothing more is found, the last node reached is the target.
    for (int32_t i = 0; i < Times(step); ++i) {
      TTMGNode* next = nullptr;
      if (TMGGetNextMerkmalStatus(list, next, n, m, false, kMask, &filter, true) == kNavFound && next != nullptr) {
        target = next;
      } else {
        if (TeilMMWechsel()) break;
        next = InFollowingParts(list, n, true, [&](TTMGNode*& first, int32_t p) {
          return TMGGetFirstMerkmalStatus(list, first, p, kMask, &filter);
        });
        if (next == nullptr) break;
        target = next;
      }
      n = TeilNrOf(target);
      m = MerkmalNrOf(target);
    }
  }
  // With no node reached, the display and FRichtung stay as they were. Otherwise just one axis is
  // replaced and the other goes along unchanged.
  if (target == nullptr) return;
  (y_merkmal_b ? Y : X) = target;
  ChangeToNode(Sender, step, X, Y);
}

void TF_form_level0::merkmal_wechsel_r(QObject* Sender, int32_t step, bool y_merkmal_b, const list_search_rec_t* P_in) {
  if (p_gr_handle == nullptr) return;
  TTMGNode* X = p_gr_handle->TMGNode_x;
  TTMGNode* Y = p_gr_handle->TMGNode_y;
  TTMGNode* from = nullptr;
  if (y_merkmal_b) {
    from = Y;
  } else if (p_gr_handle->TMGNode_z != nullptr && X != nullptr) {
    // With a Z node present, the move starts one level up if X has no children. The upper node
    // goes into the handle as well as into the local X.
    if (!X->HasChildren()) {
      auto* up = dynamic_cast<TTMGNode*>(X->GetUpperNode());
      if (up != nullptr) X = p_gr_handle->TMGNode_x = up;
    }
    from = X;
  } else {
    from = StartNode();
  }
  int32_t n = TeilNrOf(from), m = MerkmalNrOf(from);
  list_search_rec_t filter;
  if (P_in != nullptr) filter = *P_in;
  else if (fp_form_graf_rec != nullptr) filter = fp_form_graf_rec->list_search_rec;
  // The start node is given here, so the step may come back one larger in size; the loop and
  // ChangeToNode both use that value.
  merkmal_wechsel_filter(from, &filter, step);
  TMGList_rec_t* list = TMGList();
  if (list == nullptr) return;  // no tree loaded
  TTMGNode* target = nullptr;
  if (step == kStepToStart) {
    // The result is ignored on purpose of the search: without a first part passing the status, n
    // still holds the start part.
    if (!TeilMMWechsel()) EndPart(list, false, n);
    const bool useFilter = FilterNarrowing() || (fp_form_graf_rec != nullptr && fp_form_graf_rec->KeyInfo.grafik_key == 3610);
    if (TMGGetFirstMerkmalStatus(list, target, n, kMask, useFilter ? &filter : nullptr) != kNavFound) target = nullptr;
  } else {
    for (int32_t i = 0; i < Times(step); ++i) {
      TTMGNode* prev = nullptr;
      if (TMGGetPrevMerkmalStatus(list, prev, n, m, false, kMask, &filter, false) == kNavFound && prev != nullptr) {
        target = prev;
      } else {
        if (TeilMMWechsel()) break;
        // Crossing a part boundary backwards enters the earlier part at its last matching
        // characteristic, the mirror of merkmal_wechsel_v.
        prev = InFollowingParts(list, n, false, [&](TTMGNode*& last, int32_t p) {
          return TMGGetLastMerkmalStatus(list, last, p, kMask, &filter, false);
        });
        if (prev == nullptr) break;
        target = prev;
      }
      n = TeilNrOf(target);
      m = MerkmalNrOf(target);
    }
  }
  if (target == nullptr) return;
  (y_merkmal_b ? Y : X) = target;
  ChangeToNode(Sender, step, X, Y);
}

namespace {
int32_t GroupOfStart(TTMGNode* start) {
  // A node without a group number of its own takes that of its topmost group, if that is one of
  // the two group types; otherwise the result is 0.
  int32_t g = GruppeNrOf(start);
  if (g == 0 && start != nullptr) {
    TTMGNode* top = start->GetTopMostGruppe();
    if (top != nullptr && (TypOf(top) == kElementGruppe || TypOf(top) == kElementMerkmalGruppe)) g = GruppeNrOf(top);
  }
  return g;
}
}  // namespace

// Group moves; backwards mirrors forwards (first for last, previous for next).
void TF_form_level0::GruppeWechsel(QObject* Sender, int32_t Step, bool forward) {
  if (p_gr_handle == nullptr) return;
  TTMGNode* Y = p_gr_handle->TMGNode_y;
  TTMGNode* start = StartNode();
  int32_t n = TeilNrOf(start), g = GroupOfStart(start);
  TMGList_rec_t* list = TMGList();
  if (list == nullptr) return;  // no tree loaded
  // endGroup gives the outermost group in the direction of travel, startGroup the one met first on
  // entering a part. Forward these are last and first, backward first and last.
  auto endGroup = [&](TTMGNode*& node, int32_t part) {
    return forward ? TMGGetLastGruppe(list, node, part) : TMGGetFirstGruppe(list, node, part);
  };
  auto startGroup = [&](TTMGNode*& node, int32_t part) {
    return forward ? TMGGetFirstGruppe(list, node, part) : TMGGetLastGruppe(list, node, part);
  };
  TTMGNode* target = nullptr;
  if (Step == (forward ? kStepToEnd : kStepToStart)) {
    if (!TeilMMWechsel() && EndPart(list, forward, n)) {
      TTMGNode* grp = nullptr;
      // Walks from the end part back towards the other end until a part has a group. If parts 8
      // and 7 have none and part 6 has one, n ends as 6. With no group in any of them, the search
      // after the loop fails too and no move is made.
      while (endGroup(grp, n) != kNavFound) {  // parts without a group are passed over
        TTMGNode* other = nullptr;
        if ((forward ? TMGGetPrevTeil(list, other, n) : TMGGetNextTeil(list, other, n)) != kNavFound ||
            other == nullptr)
          break;
        n = TeilNrOf(other);
      }
    }
    if (endGroup(target, n) != kNavFound) target = nullptr;
  } else {
    for (int32_t i = 0; i < Times(Step); ++i) {
      TTMGNode* next = nullptr;
      const int r = forward ? TMGGetNextGruppe(list, next, g, n) : TMGGetPrevGruppe(list, next, g, n);
      if (r != kNavFound || next == nullptr) {
        if (TeilMMWechsel()) break;
        // Only reached when the current part has no further group; InFollowingParts then skips
        // parts without one.
        next = InFollowingParts(list, n, forward, startGroup);
        if (next == nullptr) break;
      }
      target = next;
      n = TeilNrOf(target);
      g = GruppeNrOf(target);
    }
  }
  if (target == nullptr) return;
  // The search works on groups, but the change goes to the group's first child if it has one.
  ChangeToNode(Sender, Step, FirstChildOfGroup(target), Y);
}

void TF_form_level0::gruppe_wechsel_v(QObject* Sender, int32_t Step) { GruppeWechsel(Sender, Step, true); }
void TF_form_level0::gruppe_wechsel_r(QObject* Sender, int32_t Step) { GruppeWechsel(Sender, Step, false); }

// The study a node belongs to is told by its K2646 value; 0 when it has none.
int32_t TF_form_level0::StudyKey(TTMGNode* node) const {
  if (node == nullptr || p_system_rec == nullptr) return 0;
  std::string text;
  GetKFeldTextOfNode(static_cast<kernel_data_rec_t*>(p_system_rec->p_kernel_data_rec), p_system_rec->P_sys_rec,
                     p_system_rec->p_global_rec, p_DB_text, p_system_rec->modul_key, node, 2646, 0, text);
  // Empty or non-numeric text gives 0, the same as having no study, so callers can test for a
  // positive key.
  return StrToIntDef(text, 0);
}

// The study group |step| studies on (or the first or last), then, for a start node inside a
// study, the node of that study's kind below it.
TTMGNode* TF_form_level0::StudyTarget(int32_t step, bool forward) {
  TTMGNode* start = StartNode();
  TMGList_rec_t* list = TMGList();
  if (list == nullptr) return nullptr;  // no tree loaded
  int32_t n = TeilNrOf(start);
  // Taken from the start node before any move, because the match further down looks for this same
  // value in the study reached.
  const int32_t k = StudyKey(start);
  auto endStudy = [&](TTMGNode*& node, int32_t part) {
    return forward ? TMGGetLastVD5Study(list, node, part) : TMGGetFirstVD5Study(list, node, part);
  };
  auto startStudy = [&](TTMGNode*& node, int32_t part) {
    return forward ? TMGGetFirstVD5Study(list, node, part) : TMGGetLastVD5Study(list, node, part);
  };
  TTMGNode* target = nullptr;
  if (step == (forward ? kStepToEnd : kStepToStart)) {
    if (!TeilMMWechsel()) EndPart(list, forward, n);
    if (endStudy(target, n) != kNavFound) target = nullptr;
  } else {
    // The study search needs a node as its origin, not just a number, so current moves along with
    // target in each round.
    TTMGNode* current = start;
    for (int32_t i = 0; i < Times(step); ++i) {
      TTMGNode* next = nullptr;
      const int r = forward ? TMGGetNextVD5Study(list, next, current, n) : TMGGetPrevVD5Study(list, next, current, n);
      if (r != kNavFound || next == nullptr) {
        if (TeilMMWechsel()) break;
        next = InFollowingParts(list, n, forward, startStudy);
        if (next == nullptr) break;
      }
      target = current = next;
      n = TeilNrOf(target);
    }
  }
  // A start node without a study key is content with the study group itself.
  if (target == nullptr || k <= 0) return target;
  // The first node below the reached study whose K2646 value is the start node's.
  TTMGNode* match = nullptr;
  TMGWalkCallbacks cb;
  // Shared by characteristics and groups: setting Stop at the first match ends the walk, so a
  // start key of 4 gives the first visited node whose K2646 is 4. Without a match the study group
  // is returned.
  auto matcher = [&](TTMGNode* node, bool& Stop) {
    if (StudyKey(node) == k) {
      match = node;
      Stop = true;
    }
    return 0;
  };
  cb.MerkmalMethod = [&](TTMGNode* node, bool& Stop, void*) { return matcher(node, Stop); };
  cb.GruppeMethod = [&](TTMGNode* node, bool& Stop, bool&, void*) { return matcher(node, Stop); };
  TMGForEachNode(list, kWalkFrom, TeilNrOf(target), MerkmalNrOf(target), GruppeNrOf(target), nullptr, nullptr, cb, nullptr,
                 nullptr, 0, false);
  return match != nullptr ? match : target;
}

void TF_form_level0::vd5study_wechsel_v(QObject* Sender, int32_t step) {
  if (p_gr_handle == nullptr) return;
  TTMGNode* Y = p_gr_handle->TMGNode_y;
  TTMGNode* target = StudyTarget(step, true);
  if (target == nullptr) return;
  // Permission is asked for the nodes now shown, and FRichtung changes only when it is given; the
  // backward move goes through ChangeToNode, which asks for the target.
  if (Teil_merkmal_wechsel_erlaubt(Sender, p_gr_handle->TMGNode_x, p_gr_handle->TMGNode_y, false)) {
    FRichtung = step;
    Teil_merkmal_wechsel(Sender, target, Y, false, nullptr);
  }
}

void TF_form_level0::vd5study_wechsel_r(QObject* Sender, int32_t step) {
  if (p_gr_handle == nullptr) return;
  TTMGNode* Y = p_gr_handle->TMGNode_y;
  TTMGNode* target = StudyTarget(step, false);
  if (target != nullptr) ChangeToNode(Sender, step, target, Y);
}

void TF_form_level0::Teil_merkm_wechsel_liste(QObject* Sender, TTMGNode* PNode, bool NurRichtungBestimmen) {
  // The default direction, which stays when the numbers compared below are equal or no branch
  // applies.
  FRichtung = 1;
  if (PNode == nullptr) return;
  if (p_gr_handle == nullptr) return;
  TTMGNode* x = p_gr_handle->TMGNode_x;
  if (x == nullptr) {
    // Nothing shown yet to change from: the pick only becomes the current node.
    if (!NurRichtungBestimmen) p_gr_handle->TMGNode_x = PNode;
    return;
  }
  bool allowed = false;
  if (TypOf(PNode) == kElementGruppe) {
    allowed = Teil_merkmal_wechsel_erlaubt(Sender, PNode, nullptr, false);
    // Groups are compared by group number alone, and an equal number leaves the default of 1.
    if (allowed && Sign(GruppeNrOf(PNode), GruppeNrOf(x)) != 0) FRichtung = Sign(GruppeNrOf(PNode), GruppeNrOf(x));
  } else if (TeilNrOf(PNode) > 0 && MerkmalNrOf(PNode) > 0) {
    allowed = Teil_merkmal_wechsel_erlaubt(Sender, PNode, nullptr, false);
    if (allowed) {
      if (Sign(TeilNrOf(PNode), TeilNrOf(x)) != 0) FRichtung = Sign(TeilNrOf(PNode), TeilNrOf(x));
      // A differing characteristic number overrides the direction from the parts: going from part
      // 3, characteristic 7 to part 5, characteristic 2 first gives 1, then Sign(2, 7) makes it
      // -1.
      if (MerkmalNrOf(PNode) != MerkmalNrOf(x)) FRichtung = Sign(MerkmalNrOf(PNode), MerkmalNrOf(x));
    }
  } else if (TeilNrOf(PNode) > 0 && MerkmalNrOf(PNode) == 0) {
    allowed = Teil_merkmal_wechsel_erlaubt(Sender, PNode, nullptr, false);
    if (allowed && Sign(TeilNrOf(PNode), TeilNrOf(x)) != 0) FRichtung = Sign(TeilNrOf(PNode), TeilNrOf(x));
  }
  // A call that only wants the direction ends here, after permission has been asked, since
  // FRichtung depends on that answer.
  if (NurRichtungBestimmen || !allowed) return;
  // Only an allowed change moves the form's current node: a refused one leaves form and display together.
  Teil_merkmal_wechsel(Sender, PNode, nullptr, false, nullptr);
  // Set after the change, so the handle still names the old node when Teil_merkmal_wechsel is
  // called.
  p_gr_handle->TMGNode_x = PNode;
}

}  // namespace lorvik
