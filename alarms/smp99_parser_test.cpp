#include "alarms/smp99_parser.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

TEST(Smp99Parser, MessageTelegramsByteForByte) {
  struct Case {
    int quittungs_typ;
    std::string number, text, telegram;
  };
  const Case cases[] = {
      {2, "0123456789", "TEST", "0C001TN0123456789PTEST3F"},
      {1, "0123456789", "TEST", "0C001TN0123456789ATEST2E"},
      {0, "0123456789", "TEST", "0C001TN0123456789ATEST2E"},
      {2, "4711", "Alarm K2001", "0C001TN4711      PAlarm K200130"},
      {2, "", "", "0C001TN          P" + TSMP99ProtokollParser::CalcChecksum("0C001TN          P")},
  };
  for (const auto& c : cases) {
    TSMP99ProtokollParser p;
    p.SetQuittungsTyp(c.quittungs_typ);
    std::string id;
    EXPECT_EQ(p.FormatMessage(SMP99mtMessage, c.number, c.text, id), c.telegram) << c.number;
    EXPECT_EQ(id, "001");
  }
  TSMP99ProtokollParser p;
  std::string id;
  p.FormatMessage(SMP99mtMessage, "0123456789", "TEST", id);
  EXPECT_EQ(p.FormatMessage(SMP99mtMessage, "0123456789", "TEST", id), "0C002TN0123456789PTEST3C");
  EXPECT_EQ(id, "002");
  id = "001";
  EXPECT_EQ(p.FormatMessage(SMP99mtStop, "", "", id), "0S00152");
  EXPECT_EQ(id, "001");
  EXPECT_EQ(p.Counter(), 2);  // a stop draws no id
}

TEST(Smp99Parser, QuittungsTypAboveTwoIsIgnored) {
  TSMP99ProtokollParser p;
  EXPECT_EQ(p.AcknowledgementMode(), 0);
  p.SetQuittungsTyp(1);
  EXPECT_EQ(p.AcknowledgementMode(), 1);
  p.SetQuittungsTyp(3);
  EXPECT_EQ(p.QuittungsTyp(), SMPqtNetz);
  EXPECT_EQ(p.AcknowledgementMode(), 1);
}

TEST(Smp99Parser, IdsRunInBase36AndWrapAfter1297) {
  TSMP99ProtokollParser p;
  std::vector<std::string> ids;
  for (int i = 0; i < 1298; ++i) {
    std::string id;
    ASSERT_FALSE(p.FormatMessage(SMP99mtMessage, "1", "x", id).empty());
    ids.push_back(id);
  }
  EXPECT_EQ(ids[0], "001");
  EXPECT_EQ(ids[34], "00z");
  EXPECT_EQ(ids[35], "010");
  EXPECT_EQ(ids[1295], "100");
  EXPECT_EQ(ids[1296], "101");
  EXPECT_EQ(ids[1297], "001");
}

TEST(Smp99Parser, BaseConversion) {
  EXPECT_EQ(ConvertNumberBase("0", 10, 36), "");
  EXPECT_EQ(ConvertNumberBase("1296", 10, 36), "100");
  EXPECT_EQ(ConvertNumberBase("zz", 36, 10), "1295");
  EXPECT_EQ(IntToBase36(35, 3), "00z");
  EXPECT_EQ(IntToBase36(0, 3), "000");
  try {
    ConvertNumberBase("12a", 10, 36);
    FAIL();
  } catch (const EValueOutsideNumerativeSystem& e) {
    EXPECT_STREQ(e.what(), "Wert nicht im Zahlensystem");
  }
}

TEST(Smp99Parser, Checksum) {
  EXPECT_EQ(TSMP99ProtokollParser::CalcChecksum(""), "20");
  EXPECT_EQ(TSMP99ProtokollParser::CalcChecksum("AA"), "20");
  EXPECT_EQ(TSMP99ProtokollParser::CalcChecksum("A"), "41");
  EXPECT_EQ(TSMP99ProtokollParser::CalcChecksum("\x7f"), "7F");
  EXPECT_EQ(TSMP99ProtokollParser::CalcChecksum("\xC1"), "41");  // bit 7 masked
}

TEST(Smp99Parser, FramedTelegramKeepsChecksumInside) {
  TSMP99ProtokollParser p;
  p.ProtokollTyp = 1;
  std::string id;
  EXPECT_EQ(p.FormatMessage(SMP99mtMessage, "0123456789", "TEST", id),
            "\x02" "0C001TN0123456789PTEST3F\x03");
  p.ProtokollTyp = 2;
  id = "keep";
  EXPECT_EQ(p.FormatMessage(SMP99mtMessage, "0123456789", "TEST", id), "");
  EXPECT_EQ(id, "keep");
  EXPECT_EQ(p.Counter(), 2);  // the refused telegram still drew its id
}

TEST(Smp99Parser, NumberLongerThanTheFieldIsRefusedNotCut) {
  TSMP99ProtokollParser p;
  std::string id = "none";
  EXPECT_EQ(p.FormatMessage(SMP99mtMessage, "012345678901", "TEST", id), "");
  EXPECT_EQ(id, "none");
  EXPECT_EQ(p.LastDrawnId(), "001");
  EXPECT_EQ(p.FormatMessage(SMP99mtMessage, "0123456789", "TEST", id), "0C002TN0123456789PTEST3C");
}

TEST(Smp99Parser, TextBytesForTheGateway) {
  EXPECT_EQ(ToGatewayBytes("Öl 5°C"), "\xD6l 5\xB0" "C");
  EXPECT_EQ(ToGatewayBytes("10 €"), "10 ?");
  EXPECT_EQ(ToGatewayBytes("a\x02" "b\x03\r\nc\t"), "abc");
  TSMP99ProtokollParser p;
  p.ProtokollTyp = 1;
  std::string id;
  std::string t = p.FormatMessage(SMP99mtMessage, "1", "x\x03y", id);
  EXPECT_EQ(t.find('\x03'), t.size() - 1);
  EXPECT_NE(t.find("xy"), std::string::npos);
}

TEST(Smp99Parser, Acknowledgements) {
  struct Case {
    std::string datagram;
    uint8_t framing;
    bool ok;
    std::string id;
    uint8_t type;
    char value, cause;
    std::string cause_text;
  };
  const Case cases[] = {
      {"xT001O52", 0, true, "001", 1, 0, 0, ""},
      {"xK001KU3C", 0, true, "001", 2, 1, 'U', "Utilisateur inconnu"},
      {"xK001KC2A", 0, true, "001", 2, 1, 'C', "Horst Zone"},
      {"\x02xT001O52\x03", 1, true, "001", 1, 0, 0, ""},
      {"xT001K" + TSMP99ProtokollParser::CalcChecksum("xT001K"), 0, true, "001", 1, 1, 0, ""},
      {"xK00aKX" + TSMP99ProtokollParser::CalcChecksum("xK00aKX"), 0, true, "00a", 2, 1, 'X',
       "Cause inconnu"},
      {"xK00aKL" + TSMP99ProtokollParser::CalcChecksum("xK00aKL"), 0, true, "00a", 2, 1, 'L',
       "Perte de lien avec le PABX\""},
      {"xK001KU3c", 0, false, "", 0, 0, 0, ""},  // lower-case checksum
      {"xT001O53", 0, false, "", 0, 0, 0, ""},   // wrong checksum
      {"xQ001O" + TSMP99ProtokollParser::CalcChecksum("xQ001O"), 0, false, "", 0, 0, 0, ""},
      {"xT001X" + TSMP99ProtokollParser::CalcChecksum("xT001X"), 0, false, "", 0, 0, 0, ""},
      {"xT0" + TSMP99ProtokollParser::CalcChecksum("xT0"), 0, false, "", 0, 0, 0, ""},  // too short
      {"xK001K" + TSMP99ProtokollParser::CalcChecksum("xK001K"), 0, false, "", 0, 0, 0, ""},  // cause missing
      {"", 1, false, "", 0, 0, 0, ""},
      {"xT001O52", 3, false, "", 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    std::string id, cause_text = "old";
    uint8_t type = 0;
    char value = 9, cause = 9;
    bool ok = TSMP99ProtokollParser::ParseAcquittementNS(c.datagram, c.framing, id, type, value,
                                                         cause, cause_text);
    ASSERT_EQ(ok, c.ok) << c.datagram;
    if (!ok) continue;
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(cause, c.cause);
    EXPECT_EQ(cause_text, c.cause_text);
  }
}

TEST(Smp99Parser, ParseProtokollHandsOutTheMessage) {
  TSMP99ProtokollParser p;
  std::unique_ptr<TProtokollMessageBase> msg;
  ASSERT_TRUE(p.ParseProtokoll("xK001KU3C", msg));
  auto* ack = dynamic_cast<TProtokollMessageSMP99*>(msg.get());
  ASSERT_NE(ack, nullptr);
  EXPECT_EQ(ack->ProtokollMessageType, pmtAcknolegde);
  EXPECT_EQ(ack->ReceivedString, "xK001KU3C");
  EXPECT_EQ(ack->Trame, "001");
  EXPECT_EQ(ack->CauseNonAcqChaine, "Utilisateur inconnu");
  EXPECT_FALSE(p.ParseProtokoll("garbage", msg));
  EXPECT_EQ(msg, nullptr);
  p.ProtokollTyp = 1;  // the parser's framing applies
  EXPECT_FALSE(p.ParseProtokoll("xT001O52", msg));
}

}  // namespace
}  // namespace lorvik
