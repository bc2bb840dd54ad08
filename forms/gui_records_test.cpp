#include "forms/gui_records.h"

#include <gtest/gtest.h>

#include "core/sys_record.h"

namespace lorvik {
namespace {

TEST(GuiRecords, CheckWordGuardsTheSystemRecordsGuiPart) {
  std::unique_ptr<system_GUI_rec_t> gui = NewSystemGUIRec();
  ASSERT_NE(gui->P_steuer_GUI_rec, nullptr);
  ASSERT_NE(gui->P_sys_GUI_rec, nullptr);
  system_rec_t sys;
  EXPECT_EQ(SystemGUIRecOf(&sys), nullptr);
  sys.p_system_GUI_rec = gui.get();
  EXPECT_EQ(SystemGUIRecOf(&sys), gui.get());
  gui->zg3 = 0;
  EXPECT_EQ(SystemGUIRecOf(&sys), nullptr);
  EXPECT_EQ(SystemGUIRecOf(nullptr), nullptr);
}

TEST(GuiRecords, FindFunctionKeyTakesTheFirstBindingAndLeavesOutputsOnAMiss) {
  konf_bottom_button_rec_t bar;
  int32_t grp = -1, nr = -1, sub = -1, zus = -1;
  std::string text = "old";
  EXPECT_FALSE(FindFunctionKey(&bar, 113, 0, grp, nr, sub, zus, text));  // no key list
  EXPECT_EQ(zus, 0);
  EXPECT_EQ(text, "");
  EXPECT_FALSE(FindFunctionKey(nullptr, 113, 0, grp, nr, sub, zus, text));

  bar.F_Tasten = std::make_unique<TTastaturStrgList>();
  TTastaturStrgList& keys = *bar.F_Tasten;
  keys.Add(nullptr);
  keys.Add(TTastaturStrgList::NewTastaturStrg_rec(1, 0, 5, 1110, 2, 113, ssCtrl, false));
  keys.Items(1)->fkt_rueckgabe_rec.FktZusNummer = 9;
  keys.Items(1)->fkt_rueckgabe_rec.Text = "Save";
  keys.Add(TTastaturStrgList::NewTastaturStrg_rec(2, 0, 6, 2220, 3, 113, ssCtrl, true));
  ASSERT_TRUE(FindFunctionKey(&bar, 113, ssCtrl, grp, nr, sub, zus, text));
  EXPECT_EQ(grp, 5);
  EXPECT_EQ(nr, 1110);
  EXPECT_EQ(sub, 2);
  EXPECT_EQ(zus, 9);
  EXPECT_EQ(text, "Save");

  EXPECT_FALSE(FindFunctionKey(&bar, 113, 0, grp, nr, sub, zus, text));
  EXPECT_EQ(grp, 5);  // untouched by the miss
  EXPECT_EQ(nr, 1110);
  EXPECT_EQ(sub, 2);
  EXPECT_EQ(zus, 0);
  EXPECT_EQ(text, "");
}

TEST(GuiRecords, ViewerLinkIsABoundObjectThatCopiesFromAViewer) {
  TEXBViewer v;
  EXPECT_EQ(v.URL(), "");
  EXPECT_EQ(v.KeldID(), 0);
  v.SetPropertyValue("URL", TBindValue::Str("http://viewer:8080"));
  v.SetPropertyValue("KeldID", TBindValue::Int(17));
  EXPECT_EQ(v.GetPropertyValue("URL").s, "http://viewer:8080");
  EXPECT_EQ(v.GetPropertyValue("KeldID").i, 17);

  TEXBViewer copy;
  copy.Assign(&v);
  EXPECT_EQ(copy.URL(), "http://viewer:8080");
  EXPECT_EQ(copy.KeldID(), 17);
  EXPECT_TRUE(BoundObjectsEqual(&copy, &v));

  TBoundObject other;
  copy.Assign(&other);  // not a viewer: nothing changes
  EXPECT_EQ(copy.KeldID(), 17);
  copy.Assign(nullptr);
  EXPECT_EQ(copy.URL(), "http://viewer:8080");
}

}  // namespace
}  // namespace lorvik
