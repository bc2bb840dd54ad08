// Print preparation over the settings printer.
#include "forms/print_prepare.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "charts/gr_records.h"
#include "core/config_defaults.h"
#include "core/sys_record.h"
#include "db/db_log.h"
#include "forms/lorvik_printer.h"
#include "text/db_text.h"

namespace lorvik {
namespace {

constexpr const char* kLog = "LogFile_PDF";

void Log(const system_rec_t* sys, const std::string& text) {
  WriteNamedLogFile(sys ? sys->P_sys_rec : nullptr, kLog, text);
}

// Rounding as the printer arithmetic does it: halves to even.
int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Measures the printable area in device pixels: the offsets are its top left corner on the page,
// and horzRes and vertRes its size without the margins.
PrintDeviceMetrics MetricsOf(QPrinter& p) {
  PrintDeviceMetrics m;
  m.dpiX = p.logicalDpiX();
  m.dpiY = p.logicalDpiY();
  const QPageLayout layout = p.pageLayout();
  const QRect paint = layout.paintRectPixels(p.resolution());
  m.offsetX = paint.left();
  m.offsetY = paint.top();
  m.horzRes = paint.width();
  m.vertRes = paint.height();
  return m;
}

}  // namespace

print_output_t::print_output_t() = default;
print_output_t::~print_output_t() {
  // A painter ends before the surface it paints on.
  MetafileCanvas.reset();
  BitmapCanvas.reset();
}
print_output_t::print_output_t(print_output_t&&) noexcept = default;
// The painters are replaced first, so an old painter ends while its old picture or image still
// exists. Assigning a fresh print_output_t relies on this order to release everything. Canvas is a
// plain pointer and owns nothing.
print_output_t& print_output_t::operator=(print_output_t&& other) noexcept {
  MetafileCanvas = std::move(other.MetafileCanvas);
  BitmapCanvas = std::move(other.BitmapCanvas);
  Metafile = std::move(other.Metafile);
  Bitmap = std::move(other.Bitmap);
  Canvas = other.Canvas;
  FontPixelsPerInch = other.FontPixelsPerInch;
  return *this;
}

void ApplyPrintSettings(system_rec_t* sys, gr_handle_ges_t* ctx, bool SetOrientation) {
  if (!sys || !sys->P_sys_rec) return;
  sys_B_rec_t* s = sys->P_sys_rec;
  if (SetOrientation && ctx) {
    // Formats other than 0 and 2 leave the printer's orientation as it is.
    const int32_t format = ctx->gr_ini.print_settings_rec.Hardcopy_Format;
    if (format == 0) GetSettingsPrinter(s)->SetOrientation(TLORVIKPrinterOrientation::poPortrait);
    if (format == 2) GetSettingsPrinter(s)->SetOrientation(TLORVIKPrinterOrientation::poLandscape);
  }
  // kind refers to the stored setting, so an unknown output kind is replaced in the settings
  // themselves. The copy in ctx->out_art is what PrintPreparedOutput reads, while
  // print_calculate_metrics reads the setting; the two must agree, or the prepared surface is not
  // the one printed.
  int32_t& kind = s->konf_printer_rec.Out_art;
  if (kind != kOutArtPrintMetafile && kind != kOutArtPrintBitmap && kind != kOutArtPrinterCanvas)
    kind = kOutArtPrinterCanvas;
  if (ctx) ctx->out_art = kind;
}

// Works out the drawing size in pixels, then creates the surface and canvas to draw on. With
// FitToPage the size comes from the printable area and is returned in Frame too; otherwise
// Graphic_Width and Graphic_Height go in as measures and come out as pixels, so they must be
// filled again before another call.
void print_calculate_metrics(system_rec_t* sys, gr_handle_ges_t* ctx, const PrintDeviceMetrics& m, bool FitToPage,
                             printer_size_rec_t& size, print_output_t& out, QSize Image, frame_size_rec_t& Frame,
                             bool DirectPdf) {
  const konf_printer_rec_t defaults;
  const konf_printer_rec_t& settings = sys && sys->P_sys_rec ? sys->P_sys_rec->konf_printer_rec : defaults;
  const int32_t X = m.dpiX, Y = m.dpiY;
  size.LOGPIXELSX_printer = X;
  size.LOGPIXELSY_printer = Y;
  size.PHYSICALOFFSETX_printer = m.offsetX;
  size.PHYSICALOFFSETY_printer = m.offsetY;
  size.print_faktor = X <= 300 ? 1 : X <= 600 ? 2 : 3;
  // ctx receives the factor taken from the resolution, before the next line can reset the one in
  // size. At 600 dpi a metafile therefore has 2 in ctx and 1 in size.
  if (ctx) ctx->print_faktor = size.print_faktor;
  // Only the bitmap is drawn smaller and enlarged when printed; the other two kinds are drawn at
  // full device resolution.
  if (settings.Out_art == kOutArtPrintMetafile || settings.Out_art == kOutArtPrinterCanvas) size.print_faktor = 1;

  if (FitToPage) {
    Frame = {0, 0, m.horzRes, m.vertRes};
    const double W = Image.width(), H = Image.height();
    const bool keepRatio = ctx && ctx->gr_ini.print_settings_rec.Hardcopy_Ratio == 1;
    // Without an image there is no aspect ratio to keep.
    if (keepRatio && W > 0 && H > 0 && X > 0 && Y > 0) {
      // v is the width that goes with the full frame height, u the height that goes with the full
      // width, both corrected for unequal dpi. An image of 400 x 200 in a frame of 4800 x 6000 at
      // 600 dpi gives v = 12000 and u = 2400: the width fills the frame, the height becomes 2400
      // and top moves down by 1800. An exact fit leaves the frame unchanged.
      const double FW = Frame.width, FH = Frame.height;
      const int32_t v = Round(W * FH / Y / (H / X));
      const int32_t u = Round(H * FW / X / (W / Y));
      if (std::min<double>(v, FW) == FW && std::min<double>(u, FH) < FH) {
        Frame.top += Round((FH - u) / 2);
        Frame.height = u;
      } else if (std::min<double>(u, FH) == FH && std::min<double>(v, FW) < FW) {
        Frame.left += Round((FW - v) / 2);
        Frame.width = v;
      }
    }
    size.Graphic_Width = Round(double(Frame.width) / size.print_faktor);
    size.Graphic_Height = Round(double(Frame.height) / size.print_faktor);
  } else {
    // At least 1, so a factor of zero cannot divide. The measures are in 1/df inch when dim is 2,
    // otherwise in 1/df millimetre: 2100 with a factor of 10 is 210 mm, which at 600 dpi gives
    // 4961 pixels.
    const double df = std::max(size.dim_faktor, 1);
    if (size.dim == 2) {
      size.Pix_width_printer = Round(size.Graphic_Width / df * X);
      size.Pix_height_printer = Round(size.Graphic_Height / df * Y);
    } else {
      size.Pix_width_printer = Round(size.Graphic_Width / (df * 25.4) * X);
      size.Pix_height_printer = Round(size.Graphic_Height / (df * 25.4) * Y);
    }
    // Halves go to the even number: 4961 pixels at a factor of 2 become 2480, not 2481.
    size.Graphic_Width = Round(double(size.Pix_width_printer) / size.print_faktor);
    size.Graphic_Height = Round(double(size.Pix_height_printer) / size.print_faktor);
  }

  // Fonts on the canvas are made for the drawing's resolution.
  const int32_t fontPpi = Round(double(X) / std::max(size.print_faktor, 1));
  // Releases the painters and surfaces of an earlier call. Canvas stays null if none of the
  // branches below applies.
  out = print_output_t();
  if (settings.Out_art == kOutArtPrintBitmap && !DirectPdf) {
    const bool mono = settings.Color_art == kColorArtBlack || settings.Color_art == kColorArtWhite;
    // At least one pixel each way, because a painter cannot begin on an empty image.
    out.Bitmap = std::make_unique<QImage>(std::max(size.Graphic_Width, 1), std::max(size.Graphic_Height, 1),
                                          mono ? QImage::Format_Mono : QImage::Format_RGB16);
    out.Bitmap->fill(Qt::white);
    // Set before the painter begins, so that every font given in points takes it.
    if (fontPpi > 0) {
      // Qt wants dots per metre: 300 per inch become 11811.
      const int dpm = static_cast<int>(std::lround(fontPpi / 0.0254));
      out.Bitmap->setDotsPerMeterX(dpm);
      out.Bitmap->setDotsPerMeterY(dpm);
    }
    out.BitmapCanvas = std::make_unique<QPainter>(out.Bitmap.get());
    out.Canvas = out.BitmapCanvas.get();
  } else if (DirectPdf || settings.Out_art == kOutArtPrintMetafile) {
    out.Metafile = std::make_unique<QPicture>();
    out.MetafileCanvas = std::make_unique<QPainter>(out.Metafile.get());
    out.Canvas = out.MetafileCanvas.get();
  } else if (settings.Out_art == kOutArtPrinterCanvas && sys && sys->P_sys_rec) {
    TLORVIKPrinter* printer = GetSettingsPrinter(sys->P_sys_rec);
    // NoCheck is changed just for the Canvas call and then gets its former value back. The canvas
    // belongs to the printer, so releasing out does not end it.
    const bool check = printer->NoCheck;
    printer->NoCheck = true;
    out.Canvas = printer->Canvas();
    printer->NoCheck = check;
  }
  if (ctx) {
    const int32_t c = settings.Color_art;
    ctx->gr_ini.Color_art = c == kColorArtBlack || c == kColorArtWhite ? c : kColorArtKeep;
  }
  out.FontPixelsPerInch = fontPpi;
  if (out.Canvas && fontPpi > 0) SetFontPixelsPerInch(*out.Canvas, fontPpi);
}

// Turns a point size into pixels, at least 1: 12 points at 300 per inch become 50. The font then
// has no point size, so a second call changes nothing.
void SetFontPixelsPerInch(QPainter& canvas, int32_t pixelsPerInch) {
  QFont f = canvas.font();
  const double points = f.pointSizeF();
  if (points <= 0 || pixelsPerInch <= 0) return;  // already in pixels
  f.setPixelSize(std::max(1, Round(points * pixelsPerInch / 72.0)));
  canvas.setFont(f);
}

// Chooses the device to measure, then leaves the rest to print_calculate_metrics. A direct PDF
// takes the configured printer if it is valid, or else a 600 dpi PDF printer, and so needs no
// settings; other output needs the settings printer and throws a translated error without it.
void print_calculate(system_rec_t* sys, gr_handle_ges_t* ctx, bool FitToPage, printer_size_rec_t& size,
                     print_output_t& out, QSize Image, frame_size_rec_t& Frame, bool DirectPdf) {
  Log(sys, "print_calculate: Start");
  PrintDeviceMetrics m;
  bool measured = false;
  if (DirectPdf) {
    Log(sys, "print_calculate: DirectPdf, before FindPrinterPortAndDriver");
    std::string port, driver;
    // The built-in PDF printer is the fallback name of the search, not a configured match, so it
    // is measured through the reference printer below.
    if (FindPrinterPortAndDriver(sys, port, driver) && driver != TLORVIKPrinter::kPdfPrinterName) {
      QPrinter pdfPrinter(QPrinterInfo::printerInfo(QString::fromStdString(driver)), QPrinter::HighResolution);
      if (pdfPrinter.isValid()) {
        m = MetricsOf(pdfPrinter);
        measured = true;
        Log(sys, "print_calculate: DirectPdf, printer = " + driver);
      }
    }
    if (!measured) {
      QPrinter reference(QPrinter::HighResolution);
      reference.setOutputFormat(QPrinter::PdfFormat);
      reference.setResolution(600);
      m = MetricsOf(reference);
      measured = true;
    }
  }
  if (!measured) {
    TLORVIKPrinter* printer = sys && sys->P_sys_rec ? GetSettingsPrinter(sys->P_sys_rec) : nullptr;
    if (!printer) throw std::runtime_error(TranslatePrinterError(sys ? sys->p_DB_text : nullptr,
                                                                 "Printer selected is not valid"));
    m = MetricsOf(*printer->Device());
  }
  print_calculate_metrics(sys, ctx, m, FitToPage, size, out, Image, Frame, DirectPdf);
  Log(sys, "print_calculate: End");
}

void DrawBitmapToDC(QPainter* target, int32_t left, int32_t top, int32_t right, int32_t bottom, bool Stretch,
                    const QImage& bitmap) {
  if (!target || bitmap.isNull()) return;
  // Keeps the low 16 bits, so just 0 to 65535 pass unchanged; 70000 would become 4464.
  const auto u16 = [](int32_t v) { return static_cast<int32_t>(static_cast<uint16_t>(v)); };
  // The edges are inclusive: 0 to 99 is 100 pixels wide. Without Stretch, right and bottom are
  // ignored and the bitmap keeps its own size.
  const int32_t w = Stretch ? right - left + 1 : bitmap.width();
  const int32_t h = Stretch ? bottom - top + 1 : bitmap.height();
  const QImage rgb = bitmap.format() == QImage::Format_RGB888 ? bitmap : bitmap.convertToFormat(QImage::Format_RGB888);
  target->drawImage(QRect(u16(left), u16(top), u16(w), u16(h)), rgb);
}

void PrintPreparedOutput(system_rec_t* sys, gr_handle_ges_t* ctx, bool EndJob, bool NoNewPage,
                         const printer_size_rec_t& size, print_output_t& out) {
  // Empties out on every way of leaving, early returns and exceptions included, so the caller must
  // not use its canvas afterwards.
  struct Release {
    print_output_t& o;
    ~Release() { o = print_output_t(); }
  } release{out};
  if (!sys || !sys->P_sys_rec) return;
  TLORVIKPrinter* printer = GetSettingsPrinter(sys->P_sys_rec);
  const int32_t kind = ctx ? ctx->out_art : sys->P_sys_rec->konf_printer_rec.Out_art;
  // With the printer canvas the drawing has already gone to the printer, so just the end of the
  // job or the page change remains.
  if (kind == kOutArtPrintMetafile || kind == kOutArtPrintBitmap) {
    // A job already running is continued, which lets several prepared outputs share one document.
    if (!printer->Printing()) {
      printer->SetLORVIKPrinterIndex(printer->LORVIKPrinterIndex());
      printer->BeginDoc();
    }
    QPainter* canvas = printer->Canvas();
    // Back to device pixels: a width of 2480 at a factor of 2 covers 4960.
    const int32_t right = size.Graphic_Width * size.print_faktor, bottom = size.Graphic_Height * size.print_faktor;
    if (canvas && kind == kOutArtPrintBitmap && out.Bitmap) {
      // The painter must end before its image is read.
      out.BitmapCanvas.reset();
      DrawBitmapToDC(canvas, 0, 0, right, bottom, true, *out.Bitmap);
    } else if (canvas && kind == kOutArtPrintMetafile && out.Metafile) {
      out.MetafileCanvas.reset();  // completes the picture
      const QRect box = out.Metafile->boundingRect();
      // Save and restore keep the scaling away from whatever is drawn on this canvas next.
      canvas->save();
      if (box.width() > 0 && box.height() > 0 && size.Graphic_Width > 0 && size.Graphic_Height > 0)
        canvas->scale(double(right) / size.Graphic_Width, double(bottom) / size.Graphic_Height);
      canvas->drawPicture(0, 0, *out.Metafile);
      canvas->restore();
    }
  }
  // EndJob takes precedence over the page change, so no empty page follows the last one.
  if (EndJob) {
    printer->EndDoc();
  } else if (printer->ConvertToPdf && printer->Printing() && !NoNewPage) {
    printer->NewPage();
  }
}

// Looks for the configured printer by name, ignoring case, and falls back to the built-in PDF
// printer, so the result is true either way. Driver receives the printer's name as the system
// spells it, not its model, and Port is left empty.
bool FindPrinterPortAndDriver(system_rec_t* sys, std::string& Port, std::string& Driver) {
  const std::string wanted = sys && sys->P_sys_rec ? sys->P_sys_rec->konf_printer_rec.PDFDefDriver : std::string();
  Log(sys, "FindPrinterPortAndDriver: Start");
  Log(sys, "FindPrinterPortAndDriver: PDFDefDriver = " + wanted);
  bool found = false;
  if (!wanted.empty()) {
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
      const std::string name = info.printerName().toStdString();
      Log(sys, "FindPrinterPortAndDriver: Printer Name = " + name + "; Printer Driver = " +
                   info.makeAndModel().toStdString());
      if (info.printerName().compare(QString::fromStdString(wanted), Qt::CaseInsensitive) == 0) {
        Driver = name;
        Port.clear();
        found = true;
        Log(sys, "FindPrinterPortAndDriver: Lorvik Printer Found!");
        break;
      }
    }
  }
  if (!found) {
    // Every machine has the built-in PDF printer.
    Driver = TLORVIKPrinter::kPdfPrinterName;
    Port.clear();
    found = true;
    Log(sys, "FindPrinterPortAndDriver: Printer Found!");
  }
  Log(sys, "FindPrinterPortAndDriver: End - Printer Driver = " + Driver + "; Printer Port = " + Port);
  return found;
}

// Matches the whole English message exactly; a text worded differently comes back untranslated.
std::string TranslatePrinterError(DB_text_t* text, const std::string& message) {
  if (message == "Printer index out of range") return GetDBText(text, 1, 6101, 201);
  if (message == "There is no default printer currently selected") return GetDBText(text, 1, 6101, 101);
  if (message == "Printer selected is not valid") return GetDBText(text, 1, 6101, 121);
  return message;
}

}  // namespace lorvik
