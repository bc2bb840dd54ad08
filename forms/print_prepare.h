// Preparing and finishing a form's printed output: the printer metrics and output frame, the
// drawing surface by output kind (31 a recorded picture, 32 a bitmap, 33 the printer itself),
// and copying what was drawn onto the printer. Progress goes to the log "LogFile_PDF".
#pragma once

#include <QSize>
#include <cstdint>
#include <memory>
#include <string>

class QImage;
class QPainter;
class QPicture;

namespace lorvik {

struct system_rec_t;
struct gr_handle_ges_t;
struct DB_text_t;

struct printer_size_rec_t {
  int32_t LOGPIXELSX_printer = 0, LOGPIXELSY_printer = 0;
  int32_t PHYSICALOFFSETX_printer = 0, PHYSICALOFFSETY_printer = 0;
  int32_t Pix_width_printer = 0, Pix_height_printer = 0;
  int32_t Graphic_Width = 0, Graphic_Height = 0;  // in: wanted size in dim units; out: drawing pixels
  int32_t print_faktor = 1;
  int32_t dim_faktor = 1;
  int32_t dim = 2;  // 2: inch-based units, else millimetre-based
};

struct frame_size_rec_t {
  int32_t left = 0, top = 0, width = 0, height = 0;
};

// What a device reports for the calculation: resolution, physical offsets, printable size.
struct PrintDeviceMetrics {
  int32_t dpiX = 0, dpiY = 0, offsetX = 0, offsetY = 0, horzRes = 0, vertRes = 0;
};

// The surfaces of one output; the form paints on Canvas.
struct print_output_t {
  std::unique_ptr<QImage> Bitmap;
  std::unique_ptr<QPicture> Metafile;
  std::unique_ptr<QPainter> MetafileCanvas;
  std::unique_ptr<QPainter> BitmapCanvas;
  QPainter* Canvas = nullptr;      // not owned: one of the above or the printer's
  int32_t FontPixelsPerInch = 96;  // the resolution the canvas font was made for
  print_output_t();
  ~print_output_t();
  print_output_t(print_output_t&&) noexcept;
  print_output_t& operator=(print_output_t&&) noexcept;
};

// With SetOrientation, hardcopy format 0 turns the settings printer to portrait and 2 to
// landscape. An output kind other than 31, 32 and 33 becomes 33; the graphic takes the kind.
void ApplyPrintSettings(system_rec_t* sys, gr_handle_ges_t* ctx, bool SetOrientation);

// Computes the printer metrics, frame and drawing size and makes the drawing surface, whose font
// is made for the device resolution divided by the print factor (a bitmap takes that resolution
// for every font given in points). The metrics come from the settings printer, or with
// DirectPdf from the PDF printer. An image of width or height 0 is not fitted to its aspect
// ratio.
void print_calculate(system_rec_t* sys, gr_handle_ges_t* ctx, bool FitToPage, printer_size_rec_t& size,
                     print_output_t& out, QSize Image, frame_size_rec_t& Frame, bool DirectPdf);
// The calculation over given metrics (the part that needs no device).
void print_calculate_metrics(system_rec_t* sys, gr_handle_ges_t* ctx, const PrintDeviceMetrics& m, bool FitToPage,
                             printer_size_rec_t& size, print_output_t& out, QSize Image, frame_size_rec_t& Frame,
                             bool DirectPdf);

// Makes the canvas's font, given in points, as large as it is at `pixelsPerInch`.
void SetFontPixelsPerInch(QPainter& canvas, int32_t pixelsPerInch);

// Copies a bitmap or picture onto the settings printer (starting its job when none runs), ends
// the job with EndJob or else, while converting to PDF, starts a new page unless NoNewPage; the
// output's surfaces are freed in every case.
void PrintPreparedOutput(system_rec_t* sys, gr_handle_ges_t* ctx, bool EndJob, bool NoNewPage,
                         const printer_size_rec_t& size, print_output_t& out);

// Draws a bitmap at (left, top): stretched to (right - left + 1) x (bottom - top + 1), else at its
// own size; positions and sizes are 16-bit unsigned values.
void DrawBitmapToDC(QPainter* target, int32_t left, int32_t top, int32_t right, int32_t bottom, bool Stretch,
                    const QImage& bitmap);

// The PDF printer: the queue named PDFDefDriver when there is one, else the built-in PDF
// printer. Driver receives the queue name, Port its port (none on this system).
bool FindPrinterPortAndDriver(system_rec_t* sys, std::string& Port, std::string& Driver);

// The three printer messages in the user's language; any other message unchanged.
std::string TranslatePrinterError(DB_text_t* text, const std::string& message);

}  // namespace lorvik
