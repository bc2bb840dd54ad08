// The foundation as a Qt program of the family uses it: linked like vandrel-window, run
// offscreen, started by the two start-up calls after the application object exists, and shut
// down in reverse. Fonts, bindings, hot-key texts and an SVG export need nothing else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "charts/lorvik_form.h"
#include "charts/svg_file.h"
#include "core/owned.h"
#include "datamodel/binding_registry.h"
#include "forms/bind_control_qt.h"
#include "forms/qt_start.h"
#include "graphics/font_info.h"
#include "graphics/hot_keys.h"
#include "system/system_start.h"

namespace lorvik {
namespace {

class ChartForm : public TLorvikFormIntf {
 public:
  std::string GetCxCaption() const override { return "Chart"; }
  ref_gr_obj_t* Get_Ref_Gr_Obj() override { return nullptr; }
};

TEST(WindowProgram, StartsTheQtServicesAndExportsAChart) {
  int argc = 1;
  char name[] = "window_program_test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  StartLorvikSystem();
  StartLorvikQtServices();

  // The font table knows the installed faces: Arial stands for its Debian stand-in.
  Owned<FontInfoRec_t> fonts;
  ASSERT_EQ(CreateGlobalFontInfo(fonts), 0);
  const FontInfoEntry* ansi = FindFontInfoByCharSet(&fonts->GlobalFontInfoList, 0);
  ASSERT_NE(ansi, nullptr);
  EXPECT_TRUE(ansi->HasArial);
  EXPECT_EQ(FreeGlobalFontInfo(fonts), 0);

  // A binding's "Tag" paints the frame of a check box.
  {
    QCheckBox box;
    TQtBindControl control(&box);
    EXPECT_FALSE(BindingRegistry().CallPropertyCallbacks(control, "Tag", TBindValue::Int(0x0000FF)));
    EXPECT_EQ(control.GetProperty("FrameColor").i, 255);
  }
  ASSERT_NE(BindingRegistry().FindMethod("IfThenElseInt"), nullptr);

  // The hot-key texts are the toolkit's.
  EXPECT_EQ(TTastaturStrgList(true).GetHotKeyText(12500, 0), " (Ctrl+S)");

  // A chart drawn on the SVG canvas and saved.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("lorvik_window_program_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  ChartForm form;
  TSVGfile file(nullptr, &form, 1252);
  file.Width = 100;
  file.Height = 50;
  {
    TSVGCanvas canvas(&file);
    canvas.MoveTo(0, 40);
    canvas.LineTo(90, 10);
    canvas.SetFont(TFont{"Arial", 1, 9, 0, fpDefault, 0, 0});
    canvas.TextOut(10, 30, "A&B");
  }
  const std::string svg = (dir / "chart.svg").string();
  ASSERT_TRUE(file.SaveToFile(svg)) << file.LastError();
  std::ifstream in(svg, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("font-family=\"Arial\""), std::string::npos);
  EXPECT_NE(text.find(">A&#x26;B</text>"), std::string::npos);
  EXPECT_NE(text.find("</svg>"), std::string::npos);
  std::filesystem::remove_all(dir);

  ShutdownLorvikQtServices();
  ShutdownLorvikSystem();
  EXPECT_EQ(BindingRegistry().FindMethod("IfThenElseInt"), nullptr);
}

}  // namespace
}  // namespace lorvik
