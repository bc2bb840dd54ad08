#include "alarms/alarm_lists.h"

#include <gtest/gtest.h>

#include "alarms/smp99_controller.h"

namespace lorvik {
namespace {

TEST(HistAlarmList, StoresAndMergesAlarms) {
  THistAlarmList l;
  alarm_struc_t pred_only;
  pred_only.alarm_pred = 1;
  l.AddAlarm(1, 1, pred_only, "s", 0);
  EXPECT_EQ(l.Count(), 0);
  alarm_struc_t a;
  a.alarm_ew = 1;
  a.alarm_pred = 8;
  l.AddAlarm(5, 10, a, "first", 1);
  a.alarm_ew = 4;
  a.alarm_none = 2;
  l.AddAlarm(5, 11, a, "second", 2);
  ASSERT_EQ(l.Count(), 1);
  THistAlarm* h = l.GetHistAlarm(5);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->alarm_ew, 5u);
  EXPECT_EQ(h->alarm_pred, 0u);
  EXPECT_EQ(h->SPNr, "second");
  EXPECT_EQ(h->lfdMWNr, 11);
  alarm_struc_t out;
  out.alarm_ew = 0x10;
  out.alarm_pred = 0x20;
  l.GetHistAlarm(5, out);
  EXPECT_EQ(out.alarm_ew, 0x15u);
  EXPECT_EQ(out.alarm_none, 2u);
  EXPECT_EQ(out.alarm_pred, 0x20u);
  EXPECT_EQ(l.GetHistAlarm(6), nullptr);
}

TEST(AlarmRangfolgeList, IteratesCopies) {
  TAlarmRangfolgeList l;
  const Alarm_rec_t* p = nullptr;
  EXPECT_EQ(l.GetFirst(p), 1);
  Alarm_rec_t r{1, 2, 3, false, 0, 0};
  l.CreateEntry(&r);
  r.TeilNr = 9;
  l.CreateEntry(&r);
  ASSERT_EQ(l.GetFirst(p), 0);
  EXPECT_EQ(p->TeilNr, 1);
  ASSERT_EQ(l.GetNext(p), 0);
  EXPECT_EQ(p->TeilNr, 9);
  EXPECT_EQ(l.GetNext(p), 1);
  EXPECT_EQ(p->TeilNr, 9);  // left as it was
}

TEST(AlarmList, EntriesCopyAndText) {
  TAlarmList l(4);
  EXPECT_EQ(l.GetFirst(), nullptr);
  EXPECT_EQ(l.AddAlarm(nullptr), -1);
  alarm_struc_t ew;
  ew.alarm_ew = 0x12;
  alarm_struc_t cp_only;
  cp_only.alarm_cp = 1;
  alarm_struc_t qrk;
  qrk.alarm_qrk_s = 0xABCDE;
  l.AddAlarm(&ew);
  l.AddAlarm(&cp_only);
  l.AddAlarm(&qrk);
  EXPECT_EQ(l.ListToString(), "EW : 0012???QRK-S : ABCDE");
  alarm_struc_t ew_pred = ew;
  ew_pred.alarm_pred = 7;
  EXPECT_TRUE(l.IsInList(&ew_pred));
  l.DeleteEntry(&ew_pred);
  EXPECT_FALSE(l.IsInList(&ew));
  EXPECT_EQ(l.StringToList("EW : 0012"), -1);

  l.Text = "t";
  l.TextKey = 3;
  l.TextChanged = false;
  TAlarmList dst(0);
  dst.AddAlarm(&ew);
  EXPECT_EQ(l.CopyList(nullptr, false), 1);
  ASSERT_EQ(l.CopyList(&dst, true), 0);
  EXPECT_EQ(dst.Count(), 3);
  EXPECT_EQ(dst.ListIndex(), 4);
  EXPECT_EQ(dst.Text, "t");
  EXPECT_TRUE(dst.TextChanged);  // not copied
  ASSERT_EQ(l.CopyList(&dst, false), 0);
  EXPECT_EQ(dst.Count(), 2);
}

TEST(AlarmGroups, CopiesAndSeek) {
  TAlarmGroups g;
  EXPECT_EQ(g.SelectedAlarmLight, -1);
  EXPECT_EQ(g.AddAlarmList(nullptr), 1);
  TAlarmList a(3), b(8);
  alarm_struc_t ew;
  ew.alarm_ew = 1;
  a.AddAlarm(&ew);
  g.AddAlarmList(&a);
  g.AddAlarmList(&b);
  ASSERT_NE(g.Seek(8), nullptr);
  EXPECT_EQ(g.Seek(3)->Count(), 1);
  EXPECT_NE(g.Seek(3), &a);
  EXPECT_EQ(g.Seek(5), nullptr);
  EXPECT_EQ(g.GetFirst()->ListIndex(), 3);
  EXPECT_EQ(g.GetNext()->ListIndex(), 8);
  EXPECT_EQ(g.GetNext(), nullptr);
  EXPECT_EQ(g.AlarmGroupsToString(), "");
  EXPECT_EQ(g.StringToALarmGroups("{anything}"), 0);
  EXPECT_EQ(g.Count(), 0);
}

TEST(AlarmColorList, FindAlarmByKind) {
  TAlarmColorList l;
  alarm_struc_t ew3;
  ew3.alarm_ew = 3;
  alarm_struc_t none1280;
  none1280.alarm_none = 0x500;
  alarm_struc_t none7;
  none7.alarm_none = 7;
  frame_rec_t f;
  InitFrameRec(f);
  l.CreateEntry(&ew3, &f, nullptr, "a@b", 1);
  l.CreateEntry(&none1280, &f, &f, "", 0);
  l.CreateEntry(&none7, &f, &f, "", 0);
  alarmcolor_rec_t* first = l.FindAlarm(1, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->MailAdresse, "a@b");
  EXPECT_EQ(first->AktivesMerkmal.zg3, 0x014FE030);
  EXPECT_EQ(first->InaktivesMerkmal.bk_style, 0);  // nil inactive frame: zero-filled
  EXPECT_EQ(first->InaktivesMerkmal.zg3, 0x014FE030);
  EXPECT_EQ(l.FindAlarm(1, 2), first);
  EXPECT_EQ(l.FindAlarm(1, 4), nullptr);
  EXPECT_EQ(l.FindAlarm(0, 0)->Alarm_Struct.alarm_none, 0x500u);
  EXPECT_EQ(l.FindAlarm(0, 1), nullptr);
  EXPECT_EQ(l.FindAlarm(5, 7)->Alarm_Struct.alarm_none, 7u);
  EXPECT_EQ(l.FindAlarm(2, 1), nullptr);
  EXPECT_EQ(l.FindAlarm(9, 0), nullptr);
  TAlarmColorList copy;
  copy.Copy(&l);
  copy.Copy(nullptr);
  EXPECT_EQ(copy.Count(), 3);
}

TEST(SMSController, ConfigDefaultsAndCreation) {
  SMS_Controller_config_rec_t c;
  c.TracingOn = true;
  c.CompatStr = "x";
  InitSMSControllerConfig(&c);
  InitSMSControllerConfig(nullptr);
  EXPECT_EQ(c.ProtokollTyp, 0);
  EXPECT_EQ(c.NUM_PORT, 1200);
  EXPECT_EQ(c.NOM_NS, "127.0.0.1");
  const uint32_t got[] = {c.NB_MSG_STOCK, c.LG_NUMERO_BIP, c.LG_LIBELLE_BIP, c.TIMEOUT_REEMIS,
                          c.TEMPO_ACQU,   c.TYPE_ACQUIT,   c.QuittungsTyp,   uint32_t(c.MaxNrOfRetries),
                          uint32_t(c.NrOfEntries)};
  const uint32_t expected[] = {15, 10, 128, 10, 500, 1, SMPqtNetz, 7, 0};
  for (size_t i = 0; i < std::size(got); ++i) EXPECT_EQ(got[i], expected[i]) << i;
  EXPECT_EQ(c.Separator, '\t');
  EXPECT_FALSE(c.TracingOn);
  EXPECT_EQ(c.CompatStr, "");

  Owned<TSMP99Controller> ctl;
  EXPECT_EQ(FreeSMP99Controller(ctl), 1);
  ASSERT_EQ(CreateSMP99Controller(ctl), 0);
  TSMP99Controller* first = ctl.get();
  EXPECT_EQ(CreateSMP99Controller(ctl), 1);
  EXPECT_EQ(ctl.get(), first);
  EXPECT_EQ(ctl->ACKTimeout(), 500);
  ctl->SetACKTimeout(-5);
  EXPECT_EQ(ctl->ACKTimeout(), 500);
  EXPECT_EQ(FreeSMP99Controller(ctl), 0);
  EXPECT_FALSE(ctl);
}

}  // namespace
}  // namespace lorvik
