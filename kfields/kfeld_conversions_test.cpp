// Value conversions of the K-fields: replacement, number and date texts in the format modes,
// fixed text fields, GUIDs, loaded bits, names and the CAD view text.
#include "kfields/kfeld_conversions.h"

#include <gtest/gtest.h>

#include <limits>
#include <mutex>

#include "core/sys_record.h"
#include "datamodel/kernel_records.h"
#include "datamodel/template_auswahl.h"
#include "text/text_module.h"

namespace lorvik {
namespace {

// Modes 0 and 1 read through the global record, and mode 0 takes its format lock, so the mutex has
// to exist before a conversion runs. It is recursive, so one thread may take it again while
// already holding it.
struct Globals {
  Globals() { global.CS_formatLock = std::make_unique<std::recursive_mutex>(); }
  global_rec_t global;
};

// The arguments run new text first, then old text. Growing "a" to "aa" gives four letters from
// two, which shows the search resumes behind the inserted text; searching that text again would
// not end.
TEST(KFeldConversions, ReplaceTexts) {
  std::string t = "aXa";
  EXPECT_TRUE(ReplaceAllText("aa", "a", t));
  EXPECT_EQ(t, "aaXaa");
  t = "XyZ";
  EXPECT_FALSE(ReplaceAllText("aa", "a", t));
  EXPECT_EQ(t, "XyZ");
  // Two CR LF pairs turn into tabs, while the lone CR before "z" and the lone LF at the end stay,
  // because only the pair counts.
  t = "x\r\ny\r\n\rz\n";
  EXPECT_TRUE(ReplaceCrLfByTab(t));
  EXPECT_EQ(t, "x\ty\t\rz\n");
  std::string r;
  // "xabab" holds "ab" twice and only the first goes, giving "x-ab".
  ReplaceFirstText("-", "ab", "xabab", r);
  EXPECT_EQ(r, "x-ab");
}

TEST(KFeldConversions, TextToVariantByTypeCode) {
  struct Case {
    const char* text;
    uint8_t type;
    int32_t result;
    double value;
  };
  // Integers are cut to their width: 300 in a byte leaves 300 - 256 = 44, 200 in a signed byte 200
  // - 256 = -56, 70000 in a word 70000 - 65536 = 4464, and -1 in a word 65535. Both comma and
  // point serve as decimal separator for type 13, and surrounding blanks and tabs are skipped.
  const Case cases[] = {
      {"", 3, 1, 0},          {"", 13, 1, 0},       {"12a", 3, 0x10000, 0},  {"300", 9, 0, 44},
      {"1,5", 13, 0, 1.5},    {"1.5", 13, 0, 1.5},  {" 42\t", 4, 0, 42},     {"-1", 7, 0, 65535},
      {"200", 2, 0, -56},     {"x", 13, 0x10000, 0}, {"70000", 7, 0, 4464},
  };
  for (const Case& c : cases) {
    KFeldValue v;
    EXPECT_EQ(KFeldTextToVariant(c.text, v, c.type), c.result) << c.text << " type " << int(c.type);
    // Result 1 is checked too, because an empty text still stores a byte 0; after 0x10000 the
    // value is not looked at.
    if (c.result == 0 || c.result == 1) {
      // Alternatives that are not arithmetic map to -999, which no case expects, so a value left
      // empty or stored as text fails here.
      EXPECT_EQ(std::visit([](auto x) -> double {
                  if constexpr (std::is_arithmetic_v<decltype(x)>) return static_cast<double>(x);
                  else return -999;
                }, v), c.value) << c.text;
    }
  }
  // The writer's largest double reads as it; a single takes what rounds into its range and
  // refuses the rest instead of turning infinite.
  struct Range {
    const char* text;
    uint8_t type;
    int32_t result;
    double value;
  };
  // 1.79769313486232E308 is the largest double rounded up to 15 digits, so it lies above the range
  // and must be brought back to the maximum, while the slightly larger 1.7976931348624E308 is
  // refused. For singles the border is halfway between the maximum and 2^128, about 3.40282357E38:
  // 3.40282355E38 rounds down to the maximum and 3.4028236E38 is out.
  for (const Range& c : {Range{"1.79769313486232E308", 13, 0, std::numeric_limits<double>::max()},
                         Range{"-1.79769313486232E308", 13, 0, -std::numeric_limits<double>::max()},
                         Range{"1.7976931348624E308", 13, 0x10000, 0},
                         Range{"3.4028235E38", 12, 0, std::numeric_limits<float>::max()},
                         Range{"-3.4028235E38", 12, 0, -std::numeric_limits<float>::max()},
                         Range{"3.40282355E38", 12, 0, std::numeric_limits<float>::max()},
                         Range{"3.4028236E38", 12, 0x10000, 0},
                         Range{"1.79769313486232E308", 12, 0x10000, 0}}) {
    KFeldValue v;
    ASSERT_EQ(KFeldTextToVariant(c.text, v, c.type), c.result) << c.text;
    if (c.result != 0) continue;
    // std::get throws when the variant holds another kind, so this also checks that code 12 stores
    // a single and code 13 a double.
    const double got = c.type == 12 ? static_cast<double>(std::get<float>(v)) : std::get<double>(v);
    EXPECT_EQ(got, c.value) << c.text;
  }
  // A single is written with the digits it needs to read back as itself: seven digits write the
  // single 1.00000006E28 as 1E28, which reads as the single 9.99999944E27.
  for (const char* text : {"1.00000006E28", "0.1", "3.402823E38", "1.175494E-38"}) {
    KFeldValue first, second;
    ASSERT_EQ(KFeldTextToVariant(text, first, 12), 0) << text;
    std::string written, again;
    // Mode 2 has a fixed form, so it gets by without the global and text records.
    VariantToKFeldText(first, 2, nullptr, nullptr, -1, "", written);
    ASSERT_EQ(KFeldTextToVariant(written, second, 12), 0) << written;
    EXPECT_EQ(std::get<float>(second), std::get<float>(first)) << text;
    VariantToKFeldText(second, 2, nullptr, nullptr, -1, "", again);
    EXPECT_EQ(again, written) << text;
  }
  // Code 16 has no conversion, so the result is 8 and the earlier value, kind included, survives.
  KFeldValue keep = int32_t{7};
  EXPECT_EQ(KFeldTextToVariant("abc", keep, 16), 8);
  EXPECT_EQ(std::get<int32_t>(keep), 7);
}

TEST(KFeldConversions, VariantTextsInTheFormatModes) {
  Globals g;
  std::string t = "old";
  VariantToKFeldText(KFNull{}, 0, &g.global, nullptr, -1, "null", t);
  EXPECT_EQ(t, "null");
  VariantToKFeldText(2.5, 2, &g.global, nullptr, 3, "", t);
  EXPECT_EQ(t, "2.500");
  // The sum is stored as 0.30000000000000004; the limit of 15 digits drops the tail and leaves
  // "0.3".
  VariantToKFeldText(0.1 + 0.2, 2, &g.global, nullptr, -1, "", t);
  EXPECT_EQ(t, "0.3");
  VariantToKFeldText(int32_t{-12}, 2, nullptr, nullptr, 0, "", t);
  EXPECT_EQ(t, "-12");
  t = "kept";
  VariantToKFeldText(std::monostate{}, 0, nullptr, nullptr, 0, "", t);
  EXPECT_EQ(t, "kept");
  // the process's settings stay untouched by the modes
  const char before = ProcessFormatSettings().decimal_separator;
  // With a comma set for the process, mode 0 must follow it and mode 2 must still write a point.
  ProcessFormatSettings().decimal_separator = ',';
  VariantToKFeldText(2.5, 0, &g.global, nullptr, 1, "", t);
  EXPECT_EQ(t, "2,5");
  VariantToKFeldText(2.5, 2, &g.global, nullptr, 1, "", t);
  EXPECT_EQ(t, "2.5");
  EXPECT_EQ(ProcessFormatSettings().decimal_separator, ',');
  // The settings are process-wide, so later tests would see the comma without this. The checks
  // above are EXPECT, not ASSERT, since a failing ASSERT would return before this line.
  ProcessFormatSettings().decimal_separator = before;
}

TEST(KFeldConversions, DateTextsAndTheirReading) {
  Globals g;
  std::string t;
  // A zero date-time gives an empty text, not the NullText "null" passed along.
  KFeldDateTimeToText(3, 2, &g.global, 0, nullptr, "null", t);
  EXPECT_EQ(t, "");
  // 45000.5 is noon on day 45000 counted from 1899-12-30. Mode 2 ignores the date part, so all
  // three values give the full text.
  for (int part : {0, 1, 2}) {
    KFeldDateTimeToText(part, 2, &g.global, 45000.5, nullptr, "", t);
    EXPECT_EQ(t, "15.03.2023/12:00:00");
  }
  double v = -1;
  EXPECT_EQ(KFeldTextToDateTime("15.03.2023/12:00:00", v, &g.global, nullptr, 2), 0);
  EXPECT_DOUBLE_EQ(v, 45000.5);
  struct Case {
    const char* text;
    int32_t result;
  };
  // The first text has a blank where mode 2 needs "/", so it counts as no date: result 0 with
  // value 0. The others have the separators but hold an impossible day, a non-digit or hour 24,
  // and are refused.
  for (const Case& c : {Case{"15.03.2023 12:00", 0}, Case{"31.02.2023/12:00:00", 0x10000},
                        Case{"15.03.2023/12:00:6x", 0x10000}, Case{"15.03.2023/24:00:00", 0x10000}}) {
    // Starting from -1 proves that the value is reset to 0 in the refused cases as well.
    v = -1;
    EXPECT_EQ(KFeldTextToDateTime(c.text, v, &g.global, nullptr, 2), c.result) << c.text;
    EXPECT_EQ(v, 0) << c.text;
  }
  // mode 0 in the process's (invariant) settings: MM/dd/yyyy HH:mm:ss
  KFeldDateTimeToText(3, 0, &g.global, 45000.5, nullptr, "", t);
  EXPECT_EQ(t, "03/15/2023 12:00:00");
  // A whole number is midnight, so the time is left out.
  KFeldDateTimeToText(3, 0, &g.global, 45000, nullptr, "", t);
  EXPECT_EQ(t, "03/15/2023");
  EXPECT_EQ(KFeldTextToDateTime("03/15/2023 12:00:00", v, &g.global, nullptr, 0), 0);
  EXPECT_DOUBLE_EQ(v, 45000.5);
  // Separators decide the outcome: month 13 is refused, while "no date" below has none and reads
  // as 0 without an error.
  EXPECT_EQ(KFeldTextToDateTime("13/45/2023", v, &g.global, nullptr, 0), 0x10000);
  EXPECT_EQ(KFeldTextToDateTime("no date", v, &g.global, nullptr, 0), 0);
  EXPECT_EQ(v, 0);
  // A date before 1899-12-30 with a time of day reads back as written, in every mode.
  const double old = EncodeDateTime(1012, 1, 2, 3, 4, 5, 0);
  // Days before the zero day are negative numbers, so writing and reading must combine day and
  // time of day in the same way. The comparison is exact, not approximate.
  for (uint8_t mode : {0, 2}) {
    KFeldDateTimeToText(3, mode, &g.global, old, nullptr, "", t);
    EXPECT_EQ(t, mode == 2 ? "02.01.1012/03:04:05" : "01/02/1012 03:04:05");
    EXPECT_EQ(KFeldTextToDateTime(t, v, &g.global, nullptr, mode), 0) << t;
    EXPECT_EQ(v, old) << t;
  }
  // Only a year written with two digits takes the century window.
  struct Year {
    const char* text;
    int year;
  };
  // The number of digits decides, not the value: "50" becomes 1950 and "49" becomes 2049, but
  // "0050" and "049" stay years 50 and 49.
  for (const Year& c : {Year{"01/01/50", 1950}, Year{"01/01/49", 2049}, Year{"01/01/0050", 50},
                        Year{"01/01/049", 49}, Year{"01/01/1950", 1950}}) {
    EXPECT_EQ(KFeldTextToDateTime(c.text, v, &g.global, nullptr, 0), 0) << c.text;
    EXPECT_EQ(v, EncodeDate(c.year, 1, 1)) << c.text;
  }
}

// Mode 1 takes the separators and formats of the text language and leaves the process's alone.
TEST(KFeldConversions, UserLanguageFormats) {
  Globals g;
  DB_text_t text;
  text.pDBTextModule = MakeOwned<TDBTextModule>();
  const FormatSettings saved = ProcessFormatSettings();
  // The order matters: the language record is filled while the process is German, then the process
  // turns invariant, so a comma in a later text can only come from the language record.
  ProcessFormatSettings() = FormatSettings::German();
  text.pDBTextModule->FillLanguageFormatRec(true, 49);  // the language record takes the German forms
  ProcessFormatSettings() = FormatSettings::Invariant();
  std::string t;
  VariantToKFeldText(2.5, 1, &g.global, &text, 2, "", t);
  EXPECT_EQ(t, "2,50");
  VariantToKFeldText(2.5, 1, &g.global, nullptr, 2, "", t);  // without the text record: mode 0
  EXPECT_EQ(t, "2.50");
  KFeldDateTimeToText(3, 1, &g.global, 45000.5, &text, "", t);
  EXPECT_EQ(t, "15.03.2023 12:00:00");
  double v = 0;
  EXPECT_EQ(KFeldTextToDateTime("15.03.2023 12:00:00", v, &g.global, &text, 1), 0);
  EXPECT_DOUBLE_EQ(v, 45000.5);
  EXPECT_EQ(KFeldTextToDateTime("15.03.2023", v, &g.global, &text, 1), 0);
  EXPECT_DOUBLE_EQ(v, 45000);
  // A time alone reads as a fraction of a day: 12 hours are 0.5 and 30 minutes 30/1440.
  EXPECT_EQ(KFeldTextToDateTime("12:30", v, &g.global, &text, 1), 0);
  EXPECT_DOUBLE_EQ(v, 0.5 + 30.0 / 1440);
  EXPECT_EQ(ProcessFormatSettings().decimal_separator, '.');
  ProcessFormatSettings() = saved;
}

// Number settings of mode 1 held at the same time keep each their language's separators, with
// the process's thousands separator, and the process's settings stay as they were.
TEST(KFeldConversions, UserLanguageNumberFormatsHeldTogether) {
  Globals g;
  const FormatSettings saved = ProcessFormatSettings();
  DB_text_t german, invariant;
  german.pDBTextModule = MakeOwned<TDBTextModule>();
  invariant.pDBTextModule = MakeOwned<TDBTextModule>();
  ProcessFormatSettings() = FormatSettings::German();
  german.pDBTextModule->FillLanguageFormatRec(true, 49);
  ProcessFormatSettings() = FormatSettings::Invariant();
  invariant.pDBTextModule->FillLanguageFormatRec(true, 49);
  // Set after both records are filled, so the apostrophe in the expected texts can only come from
  // the process.
  ProcessFormatSettings().thousand_separator = '\'';
  {
    // Three objects live at once, two for the same language and one for another. Building a later
    // one must not change the settings an earlier one refers to, which is why the texts are
    // formatted only after all three exist.
    KFeldFormat outer(1, &g.global, &german, false);
    KFeldFormat inner(1, &g.global, &german, false);
    KFeldFormat same(1, &g.global, &invariant, false);
    EXPECT_EQ(FloatToStrF(1234.5, FloatFormat::Number, 15, 1, outer.settings()), "1'234,5");
    EXPECT_EQ(FloatToStrF(1234.5, FloatFormat::Number, 15, 1, inner.settings()), "1'234,5");
    EXPECT_EQ(FloatToStrF(1234.5, FloatFormat::Number, 15, 1, same.settings()), "1'234.5");
  }
  std::string t;
  // By now the block has ended and the destructors have released the held settings. Switching from
  // one text record to the other must still give each its own separator, not the one used last.
  VariantToKFeldText(2.5, 1, &g.global, &german, 2, "", t);
  EXPECT_EQ(t, "2,50");
  VariantToKFeldText(2.5, 1, &g.global, &invariant, 2, "", t);
  EXPECT_EQ(t, "2.50");
  EXPECT_EQ(ProcessFormatSettings().decimal_separator, '.');
  ProcessFormatSettings() = saved;
}

TEST(KFeldConversions, FixedTextNeverSpillsIntoTheNextField) {
  struct Pair {
    char16_t field[20];
    char16_t next[4];
  } rec{};
  // The marker sits directly behind the 20 units, so a 21st unit or a terminating zero written too
  // far would overwrite it.
  rec.next[0] = u'N';
  std::string text(25, 'x');
  // Three bytes replace three, so the text keeps 25 bytes but has 24 characters; 20 fit, leaving
  // the umlaut, "b" and 18 of the "x". The literal is split because "b" would otherwise be read as
  // part of the hex escape.
  text.replace(0, 3, "\xC3\xA4" "b");  // a two-byte character counts once
  GetSetFixedText(text, rec.field, 1);
  EXPECT_EQ(rec.next[0], u'N');
  EXPECT_EQ(rec.field[0], u'\u00E4');
  std::string back;
  GetSetFixedText(back, rec.field, 0);
  EXPECT_EQ(back, "\xC3\xA4" "b" + std::string(18, 'x'));
  // The field is still full from the first set, so the zeros at units 2 and 19 show that the whole
  // rest is cleared, not just one terminator written.
  std::string shorter = "ab";
  GetSetFixedText(shorter, rec.field, 1);
  EXPECT_EQ(rec.field[2], 0);
  EXPECT_EQ(rec.field[19], 0);
  // a limit below the array, as a one-character field in a two-unit array
  char16_t one[2] = {u'q', u'q'};
  std::string two = "AB";
  // The limit of 1 stores only "A", yet the second unit is zeroed, since clearing covers the full
  // array.
  GetSetFixedText(two, one, 2, 1, 1);
  EXPECT_EQ(one[0], u'A');
  EXPECT_EQ(one[1], 0);
}

TEST(KFeldConversions, GuidTexts) {
  TGUID g{};
  g[0] = 0xAB;
  std::string t;
  GUIDToKFeldText(g, t);
  // The first group is written from the highest byte down, so byte 0 ends up as its last pair of
  // digits.
  EXPECT_EQ(t, "{000000AB-0000-0000-0000-000000000000}");
  TGUID back{};
  EXPECT_EQ(KFeldTextToGUID(t, back), 0);
  EXPECT_EQ(back, g);
  // Without braces the text has 36 characters instead of 38; it is refused and the GUID read
  // before is reset to null.
  EXPECT_EQ(KFeldTextToGUID("000000AB-0000-0000-0000-000000000000", back), 0x10000);
  EXPECT_EQ(back, TGUID{});
  GUIDToKFeldText(TGUID{}, t);
  EXPECT_EQ(t, "");
}

TEST(KFeldConversions, LoadedBits) {
  uint8_t bits[125] = {};
  SetFieldLoaded(1009, bits);
  SetFieldLoaded(2999, bits);
  // 1009 mod 1000 is 9, which is byte 1, bit 1; 2999 gives 999, the last bit of byte 124. Numbers
  // a thousand apart share a bit, so one set can serve only one range.
  EXPECT_EQ(bits[1], 0x02);
  EXPECT_EQ(bits[124], 0x80);
  EXPECT_TRUE(IsFieldLoaded(1009, bits));
  EXPECT_FALSE(IsFieldLoaded(1008, bits));
  EXPECT_FALSE(IsFieldLoaded(1009, nullptr));
  SetFieldLoaded(1009, nullptr);
}

TEST(KFeldConversions, NamesFromTheTextModule) {
  DB_text_t text;
  text.pDBTextModule = MakeOwned<TDBTextModule>();
  std::string long_name = "-", short_name, further;
  // Bit 0 asks for the long name without an output, hence 32, but the other two are still fetched.
  // With variant 0 the further name uses the sub-key 3 from the last argument.
  EXPECT_EQ(GetKFeldNameTexts(&text, 11001, 0, 1 | 2 | 128, nullptr, &short_name, &further, 0, 3), 32);
  EXPECT_EQ(short_name, "F,5,11001,2,0");
  EXPECT_EQ(further, "F,5,11001,3,0");
  // Variant 4 is added to the sub-keys, 1 + 4 = 5 and 2 + 4 = 6, and takes the place of sub-key 3
  // for the further name.
  EXPECT_EQ(GetKFeldNameTexts(&text, 11001, 4, 1 | 2 | 128, &long_name, &short_name, &further, 1, 3), 0);
  EXPECT_EQ(long_name, "F,5,11001,5,0");
  EXPECT_EQ(short_name, "F,5,11001,6,0");
  EXPECT_EQ(further, "F,5,11001,4,0");
}

TEST(KFeldConversions, CadViewText) {
  CADPositionProperties_t p{};
  std::string t = "x";
  EXPECT_EQ(CADViewPropsToString(t, &p, 0, 0), 0);
  EXPECT_EQ(t, "");
  p.lookFrom.X = 1.5;
  p.lookAt.Y = -2;
  p.bounds = {1, 2, 3, 4};
  p.CADViewStatus = 1;
  EXPECT_EQ(CADViewPropsToString(t, &p, 0, 0), 0);
  // A positive number carries a blank in the sign's place, so each real is 23 characters wide and
  // the "/" is the 24th.
  EXPECT_EQ(t.substr(0, 24), " 1.50000000000000E+0000/");
  EXPECT_NE(t.find("/-2.00000000000000E+0000/"), std::string::npos);
  EXPECT_NE(t.find("/1/2/3/4/"), std::string::npos);
  CADPositionProperties_t q{};
  bool valid = false;
  EXPECT_EQ(StringToCADViewProps(t, &q, valid, 0), 0);
  EXPECT_TRUE(valid);
  EXPECT_EQ(q.lookFrom.X, 1.5);
  EXPECT_EQ(q.bounds.Right, 3);
  EXPECT_EQ(q.CADViewStatus, 1);
  // Cutting at the last "/" leaves 20 items. The result is still 0, so a caller has to look at the
  // valid flag to notice a short text.
  const std::string twenty = t.substr(0, t.rfind('/'));
  EXPECT_EQ(StringToCADViewProps(twenty, &q, valid, 0), 0);
  EXPECT_FALSE(valid);
  EXPECT_EQ(StringToCADViewProps(t, nullptr, valid, 0), 32);
  EXPECT_EQ(CADViewPropsToString(t, nullptr, 0, 0), 32);
}

TEST(KFeldConversions, TemplateNames) {
  TTemplateEingabereihenfolgeList list;
  auto e = std::make_unique<TTemplateEingabereihenfolgeEntry>();
  e->Guid[3] = 7;
  e->KurzName = "short";
  e->LangName = "long";
  std::string guid_text;
  // The text is made before the move, which leaves the pointer null.
  GUIDToKFeldText(e->Guid, guid_text);
  list.Items.push_back(std::move(e));
  std::string name = "x";
  // With both bits set the long name wins.
  EXPECT_EQ(GetTemplateName(guid_text, &list, &name, 3), 0);
  EXPECT_EQ(name, "long");
  EXPECT_EQ(GetTemplateName(guid_text, &list, &name, 2), 0);
  EXPECT_EQ(name, "short");
  // An unknown GUID empties the name because the list has entries; with the empty list below the
  // name is left as it was.
  EXPECT_EQ(GetTemplateName("{00000000-0000-0000-0000-000000000001}", &list, &name, 1), 0);
  EXPECT_EQ(name, "");
  TTemplateEingabereihenfolgeList empty;
  name = "kept";
  EXPECT_EQ(GetTemplateName(guid_text, &empty, &name, 1), 0);
  EXPECT_EQ(name, "kept");
}

}  // namespace
}  // namespace lorvik
