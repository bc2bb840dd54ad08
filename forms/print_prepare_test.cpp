/*
 * Checks print preparation from the calculation to a finished PDF. The calculation tests pass
 * invented device values to print_calculate_metrics, so their expected numbers depend on no
 * installed printer. One test takes the whole path: settings applied, surface made, text drawn,
 * output copied to a PDF printer. The others cover unknown output kinds, the fallback PDF printer
 * and the translated messages. Tests that draw or use a printer call QtTestApp first, because
 * fonts need the application object.
 */
#include "forms/print_prepare.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "charts/gr_records.h"
#include "core/sys_record.h"
#include "platform/os/testing/test_folder.h"
#include "forms/lorvik_printer.h"
#include "forms/pdf_test_tools.h"
#include "forms/qt_test_app.h"
#include "text/db_text.h"

namespace lorvik {
namespace {
namespace fs = std::filesystem;

// The linked records of one case. sys points at the settings member of the same object, so a
// PrintSetup must stay where it was made. The output kind goes into both settings and graphic,
// because the calculation tests do not run ApplyPrintSettings, which would carry it over.
struct PrintSetup {
  sys_B_rec_t settings;
  system_rec_t sys;
  std::unique_ptr<gr_handle_ges_t> ctx = NewGrHandleGes();
  explicit PrintSetup(int32_t outArt, int32_t colorArt = 1) {
    settings.konf_printer_rec.Out_art = outArt;
    settings.konf_printer_rec.Color_art = colorArt;
    sys.P_sys_rec = &settings;
    ctx->out_art = outArt;
  }
  ~PrintSetup() { FreeSettingsPrinter(&settings); }
};

PrintDeviceMetrics Device(int dpi, int w, int h) { return {dpi, dpi, 10, 12, w, h}; }

TEST(PrintCalculate, FactorByResolutionAndKind) {
  QtTestApp();
  struct Case {
    int dpi, outArt;
    int sizeFactor, handleFactor;
  };
  // The graphic's factor is 1 at 300 dpi, 2 at 600, 3 at 601 and still 3 at 1200. The size record
  // takes it over only for the bitmap kind; 31 and 33 keep 1 there, as they draw in device pixels.
  const Case cases[] = {
      {300, 32, 1, 1}, {600, 32, 2, 2}, {601, 32, 3, 3}, {600, 31, 1, 2}, {1200, 33, 1, 3},
  };
  for (const auto& c : cases) {
    PrintSetup s(c.outArt);
    printer_size_rec_t size;
    print_output_t out;
    frame_size_rec_t frame;
    print_calculate_metrics(&s.sys, s.ctx.get(), Device(c.dpi, 4000, 6000), true, size, out, QSize(100, 100), frame,
                            false);
    EXPECT_EQ(size.print_faktor, c.sizeFactor) << c.dpi << "/" << c.outArt;
    EXPECT_EQ(s.ctx->print_faktor, c.handleFactor) << c.dpi << "/" << c.outArt;
    EXPECT_EQ(size.LOGPIXELSX_printer, c.dpi);
    EXPECT_EQ(size.PHYSICALOFFSETY_printer, 12);
  }
}

TEST(PrintCalculate, SizeInMillimetreUnits) {
  QtTestApp();
  PrintSetup s(32);
  printer_size_rec_t size;
  // Not 2, so millimetre-based: with dim_faktor 10 an inch has 254 units. The width is 1000 / 254
  // * 600 = 2362.2, so 2362 printer pixels, and factor 2 halves that to 1181 drawing pixels.
  size.dim = 1;
  size.dim_faktor = 10;
  size.Graphic_Width = 1000;
  size.Graphic_Height = 500;
  print_output_t out;
  frame_size_rec_t frame;
  print_calculate_metrics(&s.sys, s.ctx.get(), Device(600, 4960, 7016), false, size, out, QSize(), frame, false);
  EXPECT_EQ(size.Pix_width_printer, 2362);  // 1000 / 254 * 600
  EXPECT_EQ(size.Graphic_Width, 1181);
  EXPECT_EQ(size.Pix_height_printer, 1181);
  EXPECT_EQ(size.Graphic_Height, 590);  // 590.5 to even
  ASSERT_NE(out.Bitmap, nullptr);
  EXPECT_EQ(out.Bitmap->size(), QSize(1181, 590));
  EXPECT_EQ(out.Bitmap->depth(), 16);
  EXPECT_EQ(out.Canvas, out.BitmapCanvas.get());
  EXPECT_EQ(out.FontPixelsPerInch, 300);
  // The canvas font is made for 300 pixels per inch, and so is a font given later in points.
  const double points = QFont().pointSizeF();
  EXPECT_EQ(out.Canvas->font().pixelSize(), std::lround(points * 300 / 72));
  QFont ten = out.Canvas->font();
  ten.setPointSize(10);
  out.Canvas->setFont(ten);
  // Ascent plus descent is taken as about 1.16 times the font size: 41.7 pixels give 48.3, give or
  // take 10.4. At 96 pixels per inch the same font would measure only about 15 and fail.
  EXPECT_NEAR(out.Canvas->fontMetrics().ascent() + out.Canvas->fontMetrics().descent(), 10 * 300 / 72.0 * 1.16,
              10 * 300 / 72.0 * 0.25);
}

TEST(PrintCalculate, PictureFontFollowsTheDeviceResolution) {
  QtTestApp();
  PrintSetup s(31);
  printer_size_rec_t size;
  print_output_t out;
  frame_size_rec_t frame;
  print_calculate_metrics(&s.sys, s.ctx.get(), Device(600, 4960, 7016), true, size, out, QSize(), frame, false);
  ASSERT_NE(out.Canvas, nullptr);
  EXPECT_EQ(out.FontPixelsPerInch, 600);  // a picture is drawn in device pixels
  EXPECT_EQ(out.Canvas->font().pixelSize(), std::lround(QFont().pointSizeF() * 600 / 72));
}

TEST(PrintCalculate, FitToPageKeepsTheAspectRatio) {
  QtTestApp();
  struct Case {
    const char* name;
    QSize image;
    frame_size_rec_t frame;
  };
  // On a page of 4960 x 7016 the 400 x 100 image fills the width: height 4960 * 100 / 400 = 1240,
  // top (7016 - 1240) / 2 = 2888. The 100 x 1000 image fills the height: width 701.6, rounded to
  // 702, left (4960 - 702) / 2 = 2129. A side of 0 gives no usable ratio, so those cases expect
  // the whole page.
  const Case cases[] = {
      {"wide image centred vertically", {400, 100}, {0, 2888, 4960, 1240}},
      {"tall image centred horizontally", {100, 1000}, {2129, 0, 702, 7016}},
      {"empty image keeps the page", {0, 0}, {0, 0, 4960, 7016}},
      {"image without height", {300, 0}, {0, 0, 4960, 7016}},
  };
  for (const auto& c : cases) {
    PrintSetup s(33);
    s.ctx->gr_ini.print_settings_rec.Hardcopy_Ratio = 1;
    printer_size_rec_t size;
    print_output_t out;
    frame_size_rec_t frame;
    print_calculate_metrics(&s.sys, s.ctx.get(), Device(600, 4960, 7016), true, size, out, c.image, frame, false);
    EXPECT_EQ(frame.left, c.frame.left) << c.name;
    EXPECT_EQ(frame.top, c.frame.top) << c.name;
    EXPECT_EQ(frame.width, c.frame.width) << c.name;
    EXPECT_EQ(frame.height, c.frame.height) << c.name;
    EXPECT_EQ(size.Graphic_Width, c.frame.width) << c.name;  // kind 33 draws in device pixels
  }
}

TEST(PrintCalculate, OutputSurfaceByKind) {
  QtTestApp();
  {
    // Colour setting 2 makes a one-bit image; with the default 1 the millimetre test gets 16 bits.
    PrintSetup s(32, 2);
    printer_size_rec_t size;
    print_output_t out;
    frame_size_rec_t frame;
    print_calculate_metrics(&s.sys, s.ctx.get(), Device(300, 800, 600), true, size, out, QSize(), frame, false);
    ASSERT_NE(out.Bitmap, nullptr);
    EXPECT_EQ(out.Bitmap->format(), QImage::Format_Mono);
    EXPECT_EQ(s.ctx->gr_ini.Color_art, 2);
  }
  {
    // Kind 32 asks for a bitmap, but the last argument, DirectPdf, overrides it. Colour setting 7
    // reaches the graphic as 1.
    PrintSetup s(32, 7);
    printer_size_rec_t size;
    print_output_t out;
    frame_size_rec_t frame;
    print_calculate_metrics(&s.sys, s.ctx.get(), Device(300, 800, 600), true, size, out, QSize(), frame, true);
    EXPECT_EQ(out.Bitmap, nullptr);  // direct PDF records a picture
    ASSERT_NE(out.Metafile, nullptr);
    EXPECT_EQ(out.Canvas, out.MetafileCanvas.get());
    EXPECT_EQ(s.ctx->gr_ini.Color_art, 1);
  }
}

TEST(ApplyPrintSettings, UnknownKindBecomesThePrinterCanvas) {
  QtTestApp();
  for (int kind : {0, 12, 34}) {
    PrintSetup s(kind);
    ApplyPrintSettings(&s.sys, s.ctx.get(), false);
    EXPECT_EQ(s.settings.konf_printer_rec.Out_art, 33);
    EXPECT_EQ(s.ctx->out_art, 33);
  }
  // A known kind passes unchanged. SetOrientation has to be true here for format 2 to turn the
  // printer.
  PrintSetup s(31);
  s.ctx->gr_ini.print_settings_rec.Hardcopy_Format = 2;
  ApplyPrintSettings(&s.sys, s.ctx.get(), true);
  EXPECT_EQ(s.ctx->out_art, 31);
  EXPECT_EQ(GetSettingsPrinter(&s.settings)->Orientation(), TLORVIKPrinterOrientation::poLandscape);
}

TEST(PrintPreparedOutput, BitmapAndPictureReachThePdf) {
  QtTestApp();
  const lorvik::testing::TestFolder folder;
  const fs::path dir = folder.path();
  for (int kind : {31, 32}) {
    PrintSetup s(kind);
    s.settings.LogfileCategories = {"LogFile_PDF=" + (dir / "pdf.log").string()};
    TLORVIKPrinter* printer = GetSettingsPrinter(&s.settings);
    // Takes the last printer of the list; the test relies on that one writing a PDF to OutputFile.
    printer->SetLORVIKPrinterIndex(static_cast<int32_t>(printer->LORVIKPrinters().size()) - 1);
    const fs::path pdf = dir / ("kind" + std::to_string(kind) + ".pdf");
    printer->OutputFile = pdf.string();
    ApplyPrintSettings(&s.sys, s.ctx.get(), false);
    printer_size_rec_t size;
    print_output_t out;
    frame_size_rec_t frame;
    print_calculate(&s.sys, s.ctx.get(), true, size, out, QSize(), frame, false);
    ASSERT_NE(out.Canvas, nullptr);
    out.Canvas->setFont(QFont("DejaVu Sans", 40));
    out.Canvas->drawText(100, 200, QStringLiteral("Prepared output"));
    // EndJob is true, so the job is over on return; the checks below need that for Printing to be
    // false and the PDF to be complete.
    PrintPreparedOutput(&s.sys, s.ctx.get(), true, false, size, out);
    EXPECT_EQ(out.Bitmap, nullptr);
    EXPECT_EQ(out.Metafile, nullptr);
    EXPECT_FALSE(printer->Printing());
    ASSERT_TRUE(fs::exists(pdf)) << kind;
    const std::string text = PdfText(pdf.string());
    // A bitmap reaches the PDF as pixels, so for kind 32 only the file's existence and size are
    // checked.
    if (kind == 31) {
      EXPECT_NE(text.find("Prepared output"), std::string::npos) << text;  // a picture keeps its text
    }
    EXPECT_GT(fs::file_size(pdf), 500u);
  }
  std::stringstream log;
  log << std::ifstream(dir / "pdf.log").rdbuf();
  EXPECT_NE(log.str().find("print_calculate: Start"), std::string::npos);
  EXPECT_NE(log.str().find("print_calculate: End"), std::string::npos);
}

TEST(FindPrinterPortAndDriver, FallsBackToTheBuiltInPdfPrinter) {
  QtTestApp();
  PrintSetup s(33);
  s.settings.konf_printer_rec.PDFDefDriver = "No such queue";
  // The port starts non-empty to show that the call clears it.
  std::string port = "x", driver;
  EXPECT_TRUE(FindPrinterPortAndDriver(&s.sys, port, driver));
  EXPECT_EQ(driver, TLORVIKPrinter::kPdfPrinterName);
  EXPECT_EQ(port, "");
}

TEST(TranslatePrinterError, OnlyThePrinterMessages) {
  // Both sides look the text up with the same null handle, so the test does not depend on the
  // wording.
  EXPECT_EQ(TranslatePrinterError(nullptr, "Printer index out of range"), GetDBText(nullptr, 1, 6101, 201));
  EXPECT_EQ(TranslatePrinterError(nullptr, "paper jam"), "paper jam");
}

}  // namespace
}  // namespace lorvik
