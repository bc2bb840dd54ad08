/*
 * Checks the value list, the axis list, the alarm record copy and the overview keys, plus the text
 * form of a dialog layout. The list tests build small lists and follow indices, neighbours and
 * ownership through insertion, release and removal. Lifetime is tested by destroying the source or
 * the list first and then looking at what is left.
 */
#include "charts/value_lists.h"

#include <gtest/gtest.h>

#include "charts/chart_log.h"
#include "charts/werte_search.h"
#include "datamodel/testing/tmg_fixture.h"

namespace lorvik {
namespace {

using tree_fixture::MainTree;

TEST(ValueList, InsertFindAndWalk) {
  MainTree t;
  T_gr_list_mm list;
  EXPECT_EQ(list.ListeToString(), "");
  EXPECT_EQ(list.GetFirstItemByNode(), nullptr);
  list.Add_Item(t.C1, nullptr);
  list.Add_Item(t.C5, t.C1);
  gr_list_mm_rec_t* first = list.Insert_Item(0, t.P1, nullptr);
  // Position 3 equals Count() here and so appends; the order is now P1, C1, C5, D1, on which the
  // indices below rely.
  list.Insert_Item(3, t.D1, nullptr);
  EXPECT_EQ(list.Item(0), first);
  EXPECT_EQ(first->WertNr, -1);
  EXPECT_EQ(list.Item(3)->P_TMGNode, t.D1);
  EXPECT_EQ(list.Item(2)->P_TMGNode_y, t.C1);
  EXPECT_EQ(list.GetIndexByNode(t.C5), 2);
  EXPECT_EQ(list.GetIndexByNode(t.C3), -1);
  EXPECT_EQ(list.GetNextItemByNode(t.D1), nullptr);  // the last
  EXPECT_EQ(list.GetNextItemByNode(t.C3), t.P1);     // not in the list: the first
  EXPECT_EQ(list.GetPrevItemByNode(t.C3), nullptr);
  EXPECT_EQ(list.GetPrevItemByNode(t.C5), t.C1);
  EXPECT_EQ(list.GetLastItemByNode(), t.D1);
  EXPECT_EQ(list.ListeToString(), "(1,1),(1,5),(2,1),");  // the part node has no characteristic
  EXPECT_EQ(T_gr_list_mm::ListSortCompareFunc(list.Item(1), list.Item(3)), -1);
  // (2,1) against (1,5): the part number decides before the characteristic is looked at.
  EXPECT_EQ(T_gr_list_mm::ListSortCompareFunc(list.Item(3), list.Item(2)), 1);
  EXPECT_EQ(T_gr_list_mm::ListSortCompareFunc(list.Item(3), nullptr), 0);
  // Removes P1 and leaves C1, C5, D1; the dispose_item that follows empties the place of C1 but
  // keeps the count at 3.
  list.Delete_item(0);
  EXPECT_EQ(list.Count(), 3);
  list.dispose_item(0);
  EXPECT_EQ(list.Item(0), nullptr);
  EXPECT_EQ(list.Count(), 3);
  auto kept = list.ClearWithoutDispose();
  EXPECT_EQ(list.Count(), 0);
  // The released place is handed over too, as a null pointer.
  EXPECT_EQ(kept.size(), 3u);
}

TEST(ValueList, CopiesOwnTheirDataRecords) {
  T_gr_list_mm list;
  gr_list_mm_rec_t* e = list.Add_Item(nullptr, nullptr);
  e->WertNr = 4;
  e->WertNrPrev = 3;
  e->skalen_text = "scale";
  e->p_data_boxplot = std::make_unique<boxplot_list_rec_t>();
  e->p_data_boxplot->med = 2.5;
  e->p_data_grade = std::make_unique<grade_rec_t>();
  e->p_data_grade->grade_array.resize(3);
  e->p_data_alarm_Uebersicht = std::make_unique<Alarm_list_rec_t>();
  // Without the check word the copy would refuse this record, and the query and counts expected
  // below would be missing.
  InitAlarmListRec(*e->p_data_alarm_Uebersicht);
  e->p_data_alarm_Uebersicht->AL_DB_Query = "SELECT 1";
  // The items are mere addresses that are not followed; after the Clear below they point to a
  // freed entry, so only their number is checked.
  e->p_data_alarm_Uebersicht->AlarmCounts = std::make_unique<std::vector<const void*>>(2, e);
  e->p_achsen_bereich_rec = std::make_unique<achsen_bereich_rec_t>();
  e->p_gr_handle_array = std::make_shared<std::vector<gr_handle_t>>(2);
  auto copy = T_gr_list_mm::Copy_Item(e);
  // Freeing the source before the checks shows that the copy does not lean on its records; the
  // handle array survives through the copy's own reference.
  list.Clear();  // the source goes
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->WertNr, 4);
  EXPECT_EQ(copy->WertNrPrev, 0);
  EXPECT_EQ(copy->skalen_text, "scale");
  EXPECT_DOUBLE_EQ(copy->p_data_boxplot->med, 2.5);
  EXPECT_EQ(copy->p_data_grade->grade_array.size(), 3u);
  EXPECT_TRUE(copy->p_data_alarm_Uebersicht->DB_Q_Ptr_Copy);
  EXPECT_EQ(copy->p_data_alarm_Uebersicht->AlarmCounts->size(), 2u);
  EXPECT_EQ(copy->p_achsen_bereich_rec, nullptr);
  EXPECT_EQ(copy->p_gr_handle_array->size(), 2u);
  EXPECT_EQ(T_gr_list_mm::Copy_Item(nullptr), nullptr);
}

TEST(AlarmListRec, CopyNeedsResetRecords) {
  Alarm_list_rec_t a, b;
  // Both records are only default-constructed, so zg3 is 0 and the copy is refused.
  EXPECT_EQ(CopyAlarmListRec(&a, &b), 1);
  InitAlarmListRec(a);
  InitAlarmListRec(b);
  a.Text = "alarm";
  EXPECT_EQ(CopyAlarmListRec(&a, &b), 0);
  EXPECT_EQ(b.Text, "alarm");
  EXPECT_FALSE(b.DB_Q_Ptr_Copy);
  EXPECT_EQ(CopyAlarmListRec(nullptr, &b), 1);
  auto p = std::make_unique<Alarm_list_rec_t>();
  FreeAlarmListRec(p);
  EXPECT_EQ(p, nullptr);
}

TEST(AxisList, OnlyOwnedObjectsGoWithTheEntry) {
  auto shared = std::make_shared<int>(5);
  {
    T_gr_list_xyz list;
    // The owner flag stays false: the entry lets go of the object, which lives on in the variable
    // outside.
    list.Add_Item(nullptr)->p_data_obj = shared;
    gr_list_xyz_rec_t* owned = list.Add_Item(nullptr);
    owned->p_data_obj = std::make_shared<int>(6);
    owned->p_data_obj_owner = true;
    list.Delete_item(0);
    EXPECT_EQ(list.Count(), 1);
  }
  // Counted after the list is gone: one reference left means the entry neither kept nor destroyed
  // the object.
  EXPECT_EQ(shared.use_count(), 1);
}

TEST(OverviewKeys, FreesItsObjectsWithoutAConnection) {
  std::vector<std::string> log;
  auto old = SetChartLogSink([&](const std::string& l) { log.push_back(l); });
  {
    TTMMKeysL keys;
    keys.RandomFilterKey = 17;  // no connection: nothing to delete
    auto a = std::make_unique<Alarm_list_rec_t>();
    InitAlarmListRec(*a);
    keys.AddObject("K1", std::move(a));
    // A key without an object must pass through the freeing loop as well.
    keys.AddObject("K2", nullptr);
    EXPECT_EQ(keys.Count(), 2);
    EXPECT_EQ(keys.Objects(0)->zg3, 0x014FE030);
  }
  // Checked after the inner block, so that the destructor of the keys has already run.
  EXPECT_TRUE(log.empty());
  // The test's sink refers to the local log vector and must be replaced before that goes out of
  // scope.
  SetChartLogSink(old);
}

TEST(WerteSearch, DisposeAndDialogLayoutText) {
  std::unique_ptr<werte_search_rec_t> p;
  DisposeWerteSearchRec(p);
  EXPECT_EQ(p, nullptr);
  p = std::make_unique<werte_search_rec_t>();
  p->PParam_list = std::make_unique<T_gr_list_xyz>();
  DisposeWerteSearchRec(p);
  EXPECT_EQ(p, nullptr);

  Mini_Form_rec_t r;
  r.Dlg_Left = 10;
  r.Dlg_Top = 20;
  r.Dlg_Width = 300;
  r.Dlg_Heigth = 200;
  r.SplitterPos = 150;
  r.SplitterPosArray = {100, 200};
  r.ColumnConfig = {"A", "B"};
  r.ShortCutsSichtbar = true;
  r.Dlg_WinState = wsMaximized;
  std::string text;
  MiniFormRecToStr(&r, text);
  // The splitter positions and the columns each form a braced group, with columns numbered from 1.
  // After them come 1 for the visible shortcuts, 2 for the maximized window and the empty
  // CompatStr.
  EXPECT_EQ(text, "(10,20,300,200,150,{1010,100,200,}{1005,{1,A}{2,B}},1,2,)");
  Mini_Form_rec_t empty;
  empty.CompatStr = "rest";
  MiniFormRecToStr(&empty, text);
  EXPECT_EQ(text, "(0,0,0,0,0,{1010,}{1005,},0,1,rest)");
  MiniFormRecToStr(nullptr, text);
  // The text still held the previous layout, so a null record must clear it, not leave it alone.
  EXPECT_EQ(text, "");
  EXPECT_EQ(WindowStateCode(wsMinimized), 3);
}

}  // namespace
}  // namespace lorvik
