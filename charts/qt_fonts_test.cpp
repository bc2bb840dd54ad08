#include "charts/qt_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "charts/gui_test_app.h"
#include "charts/qt_canvas.h"
#include "platform/os/numeric_locale_for_tests.h"

namespace lorvik {
namespace {

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(QtFonts, WindowsFacesCountByTheirInstalledStandIns) {
  GuiTestApp();
  EXPECT_EQ(SubstituteFamily("ARIAL"), "Liberation Sans");
  EXPECT_EQ(SubstituteFamily("Calibri"), "Carlito");
  EXPECT_EQ(SubstituteFamily("MS Sans Serif"), "DejaVu Sans");
  EXPECT_EQ(SubstituteFamily("Microsoft YaHei"), "WenQuanYi Micro Hei");
  EXPECT_FALSE(SubstituteFamily("Angsana New").empty());
  EXPECT_EQ(SubstituteFamily("No Such Face 42"), "");
  const auto latin = QtFamiliesOfCharSet(0);
  EXPECT_TRUE(Has(latin, "Arial") && Has(latin, "Calibri") && Has(latin, "MS Sans Serif"));
  EXPECT_TRUE(Has(QtFamiliesOfCharSet(134), "Microsoft YaHei"));
  EXPECT_TRUE(Has(QtFamiliesOfCharSet(222), "Angsana New"));
  EXPECT_FALSE(Has(QtFamiliesOfCharSet(222), "Arial"));

  Owned<FontInfoRec_t> info;
  ASSERT_EQ(CreateGlobalFontInfo(info), 0);
  const FontInfoEntry* west = FindFontInfoByCharSet(&info->GlobalFontInfoList, 0);
  ASSERT_NE(west, nullptr);
  EXPECT_TRUE(west->HasArial && west->HasCalibri && west->HasMSSansSerif);
  // a scalable stand-in passes every size probe
  EXPECT_EQ(west->MSSansSerifMinSize, 3);
  EXPECT_EQ(west->MSSansSerifMaxSize, 100);
  const FontInfoEntry* chinese = FindFontInfoByCharSet(&info->GlobalFontInfoList, 134);
  EXPECT_TRUE(chinese->HasMicrosoftYaHei);
  EXPECT_FALSE(chinese->HasArial);

  // Arial for Chinese becomes a CJK face, and Arial again for German.
  font_rec_t rec;
  StrToCharArray("Arial", rec.Name, 31);
  // With useLangCharset set, the record's character set follows the language too, which the 134
  // below shows.
  AdaptFontRecToLangKey(&info->GlobalFontInfoList, rec, 86, true);
  std::string name;
  CharArrayToStr(rec.Name, 31, name);
  EXPECT_EQ(rec.Charset, 134);
  EXPECT_EQ(name, "Microsoft JhengHei");
  // Starts from the record the previous call changed, so the incoming name is already the CJK
  // face.
  AdaptFontRecToLangKey(&info->GlobalFontInfoList, rec, 49, false);
  CharArrayToStr(rec.Name, 31, name);
  EXPECT_EQ(name, "Microsoft JhengHei");  // not of the Arial group any more
  // Comes last, since west and chinese point to entries of this table.
  FreeGlobalFontInfo(info);
}

// Face names are ASCII and find their stand-ins for a Turkish user too, also in the spelling the
// substitution itself writes ("aRIAL uNICODE ms").
TEST(QtFonts, FacesFoldAlikeUnderTurkishLocale) {
  GuiTestApp();
  // Turkish pairs "I" with a dotless small i, so folding by locale would not match "ARIAL" with
  // "Arial". The application must exist before the switch, because Qt sets the process locale
  // itself when one is created on Unix.
  os::ScopedLocale turkish(os::kTurkishLocale);
  if (!turkish.Active()) GTEST_SKIP() << "tr_TR.UTF-8 is not generated (scripts/setup generates it)";
  // Every spelling here contains the letter i in one case or the other, the one that Turkish folds
  // differently.
  const struct {
    const char* face;
    const char* family;
  } faces[] = {{"ARIAL", "Liberation Sans"},          {"arial", "Liberation Sans"},
               {"CALIBRI", "Carlito"},                {"TIMES NEW ROMAN", "Liberation Serif"},
               {"aRIAL uNICODE ms", "DejaVu Sans"},   {"MICROSOFT SANS SERIF", "DejaVu Sans"}};
  for (const auto& f : faces) EXPECT_EQ(SubstituteFamily(f.face), f.family) << f.face;

  // The substitution's own groups: "ARIAL" for Chinese becomes a CJK face.
  Owned<FontInfoRec_t> info;
  ASSERT_EQ(CreateGlobalFontInfo(info), 0);
  for (const char* face : {"ARIAL", "CALIBRI", "aRIAL uNICODE ms"}) {
    font_rec_t rec;
    StrToCharArray(face, rec.Name, 31);
    AdaptFontRecToLangKey(&info->GlobalFontInfoList, rec, 86, true);
    std::string name;
    CharArrayToStr(rec.Name, 31, name);
    EXPECT_EQ(name, "Microsoft JhengHei") << face;
  }
  FreeGlobalFontInfo(info);
}

TEST(QtFonts, RecordAndCanvasFontConvert) {
  font_rec_t rec;
  // Eight characters more than the record can hold, to show the cut at 32.
  StrToCharArray(std::string(40, 'F'), rec.Name, 31);
  rec.Charset = 238;
  rec.Size = 11;
  rec.Color = 0x123456;
  rec.Pitch = fpFixed;
  rec.Style = fsBold | fsUnderline;
  rec.Height_l = -15;
  TFont f;
  FontRecToFont(rec, f);
  EXPECT_EQ(f.Name, std::string(32, 'F'));
  EXPECT_EQ(f.Charset, 238);
  EXPECT_EQ(f.Size, 11);
  EXPECT_EQ(f.Color, 0x123456);
  EXPECT_EQ(f.Pitch, fpFixed);
  EXPECT_EQ(f.Style, fsBold | fsUnderline);
  font_rec_t back;
  // A marker value: the canvas font has no such field, so the conversion must leave it alone.
  back.Height_l = 99;
  FontToFontRec(f, back);
  EXPECT_EQ(back.Height_l, 99);  // not touched
  EXPECT_EQ(back.Size, 11);
  // Read with an explicit length, as a full name leaves no room for a terminator.
  EXPECT_EQ(std::u16string(back.Name, 32), std::u16string(32, u'F'));
}

TEST(QtFonts, GlyphsOfTheSelectedFaceOnly) {
  GuiTestApp();
  // Declared before the canvas so that it is destroyed after it; the canvas only refers to the
  // image.
  QImage img(8, 8, QImage::Format_RGB32);
  QtCanvas c(img);
  TFont f;
  f.Name = "Lorvik Ascii Sans";
  c.SetFont(f);
  EXPECT_TRUE(FontHasGlyph(&c, U'A'));
  // DejaVu Sans is installed and has this letter, as the check further down shows, so a "no" here
  // proves that no fallback font is consulted.
  EXPECT_FALSE(FontHasGlyph(&c, U'\u03B1'));
  f.Name = "DejaVu Sans";
  c.SetFont(f);
  EXPECT_TRUE(FontHasGlyph(&c, U'\u03B1'));
  EXPECT_FALSE(FontHasGlyph(nullptr, U'A'));
}

}  // namespace
}  // namespace lorvik
