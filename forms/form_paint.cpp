// The painting and output pipeline of a level-0 form: the target canvas is chosen by the output
// kind of the drawing context, the descendant draws in Paint_kern, Paint_end delivers.
#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <array>
#include <stdexcept>

#include "charts/gr_records.h"
#include "charts/qt_canvas.h"
#include "charts/svg_file.h"
#include "core/config_defaults.h"
#include "core/sys_record.h"
#include "forms/form_level0.h"
#include "forms/lorvik_printer.h"
#include "forms/wait_cursor.h"
#include "platform/os/file_writes.h"
#include "text/db_text.h"
#include "text/text_module.h"

namespace lorvik {

namespace {

// These kinds are recorded through svgfile and leave through DeliverVectorOutput; the print kinds
// below go through DeliverPrintOutput.
bool IsVectorKind(int32_t k) { return k == kOutArtClipboard || k == kOutArtEmfFile || k == kOutArtSvgFile; }
bool IsPrintKind(int32_t k) {
  return k == kOutArtPrintMetafile || k == kOutArtPrintBitmap || k == kOutArtPrinterCanvas;
}

// Straight onto the printer the drawing keeps the frame's offset on the page.
bool PrinterDrawsAtFrame(const system_rec_t* sys) {
  // Asks the printer configuration, not the out_art of the drawing context.
  return sys != nullptr && sys->P_sys_rec != nullptr && sys->P_sys_rec->konf_printer_rec.Out_art == kOutArtPrinterCanvas;
}

// The state Print_Paint_ges and Paint_In_Foreign_Canvas_ges put back, also after a failure.
struct SavedPaintState {
  // Must be created before the caller changes canvas, kind or frame, because it keeps the values
  // it finds.
  explicit SavedPaintState(gr_handle_ges_t& ctx)
      : ctx_(ctx), canvas_(ctx.P_canvas), out_art_(ctx.out_art), color_art_(ctx.gr_ini.Color_art),
        left_(ctx.Pic_ge_left), top_(ctx.Pic_ge_top), width_(ctx.Pic_ge_width), height_(ctx.Pic_ge_height) {
    GetGrIni(ctx, ini_);
  }
  // The node selection's copy of the frame goes back too.
  void AlsoFrameOf(gr_handle_t* sel) {
    // Optional: without this call, or with null, the destructor leaves the node selection's frame
    // alone.
    if (sel == nullptr) return;
    sel_ = sel;
    in_ = {sel->data.Pic_in_left, sel->data.Pic_in_top, sel->data.Pic_in_width, sel->data.Pic_in_height};
  }
  ~SavedPaintState() {
    if (sel_ != nullptr) {
      sel_->data.Pic_in_left = in_[0];
      sel_->data.Pic_in_top = in_[1];
      sel_->data.Pic_in_width = in_[2];
      sel_->data.Pic_in_height = in_[3];
    }
    // The saved settings are written back before their content is freed. Color_art follows from
    // its own copy, taken from the context on construction.
    SetGrIni(ctx_, ini_);
    FreeGrIniContent(ini_);
    SetGrHandleGesCanvas(ctx_, canvas_);
    ctx_.out_art = out_art_;
    ctx_.gr_ini.Color_art = color_art_;
    ctx_.Pic_ge_left = left_;
    ctx_.Pic_ge_top = top_;
    ctx_.Pic_ge_width = width_;
    ctx_.Pic_ge_height = height_;
  }
  // A copy would restore the context and free the settings a second time.
  SavedPaintState(const SavedPaintState&) = delete;
  SavedPaintState& operator=(const SavedPaintState&) = delete;

 private:
  gr_handle_ges_t& ctx_;
  gr_ini_t ini_;
  TDrawTarget* canvas_;
  int32_t out_art_, color_art_;
  int32_t left_, top_, width_, height_;
  gr_handle_t* sel_ = nullptr;
  std::array<int32_t, 4> in_{};
};

}  // namespace

const QImage& TF_form_level0::ScreenImage() const {
  // Gives callers a valid reference even before the first painting. A reference to the real
  // picture lasts only until Paint_init builds the next one.
  static const QImage empty;
  return screen_image_ ? *screen_image_ : empty;
}

void TF_form_level0::Paint_init(QObject*, const TRect* p_image_frame_rec) {
  if (p_DB_text != nullptr) SetDBTextLanguage(p_DB_text, Sprache_key());
  if (p_gr_handle == nullptr || p_gr_handle_ges == nullptr) return;
  gr_handle_ges_t& ctx = *p_gr_handle_ges;
  int32_t left = 0, top = 0, w = 0, h = 0;
  // The size comes from the given frame, or for an active scroller from the existing picture, or
  // else from the form. A frame from Left 10 to Right 210 gives a width of 200. Without an image
  // control it stays 0.
  if (p_Image != nullptr) {
    if (p_image_frame_rec != nullptr) {
      left = p_image_frame_rec->Left;
      top = p_image_frame_rec->Top;
      w = p_image_frame_rec->Right - p_image_frame_rec->Left;
      h = p_image_frame_rec->Bottom - p_image_frame_rec->Top;
    } else if (ctx.scroller_aktiv && screen_image_) {
      w = screen_image_->width();
      h = screen_image_->height();
    } else {
      w = width();
      h = height();
    }
  }
  const int32_t kind = ctx.out_art;
  // Only an output of its own replaces the output bitmap: a foreign-canvas paint (kind 1) inside a
  // pending output leaves that output whole.
  if (kind == kOutArtImage || kind == kOutArtWmfFile || kind == kOutArtBitmapFile || kind == kOutArtJpegFile ||
      IsVectorKind(kind) || IsPrintKind(kind)) Bitmap.reset();
  switch (kind) {
    case kOutArtImage:
      if (p_Image != nullptr) {
        // That form's picture keeps its own width; every other one takes the frame's.
        const int32_t bw = std::max(objectName() == QStringLiteral("F_cx_mdi") ? p_Image->width() : w, 0);
        // The canvas paints on the old image, so it has to end before that image is replaced.
        screen_canvas_.reset();
        // At least one pixel each way, since a QImage of size 0 is null and cannot be painted on;
        // the control itself may still shrink to 0.
        screen_image_ = std::make_unique<QImage>(std::max(bw, 1), std::max(h, 1), QImage::Format_RGB32);
        screen_image_->fill(Qt::white);
        screen_canvas_ = std::make_unique<QtCanvas>(*screen_image_);
        screen_canvas_->SetPenStyle(psClear);
        p_Image->move(left, top);
        p_Image->resize(bw, std::max(h, 0));
        SetGrHandleGesCanvas(ctx, screen_canvas_.get());
      }
      break;
    case kOutArtWmfFile:
      // Put back before the throw, so the form is left on screen output.
      ctx.out_art = kOutArtImage;
      throw std::runtime_error("Windows metafiles (output kind 21) cannot be written on this system");
    case kOutArtClipboard:
    case kOutArtEmfFile:
    case kOutArtSvgFile: {
      left = top = 0;
      const int32_t codepage = p_DB_text != nullptr && p_DB_text->pDBTextModule != nullptr
                                   ? p_DB_text->pDBTextModule->TM_Codepage_from_key(ctx.Country_code, false)
                                   : 0;
      svgfile = std::make_unique<TSVGfile>(p_system_rec, this, codepage);
      svgfile->Height = std::max(h, 0);
      svgfile->Width = std::max(w, 0);
      drawcanvas = std::make_unique<TSVGCanvas>(svgfile.get());
      // Kept for the way back: DeliverVectorOutput, or Paint_ges after a failed drawing, sets this
      // canvas again.
      oldCanvas = ctx.P_canvas;
      SetGrHandleGesCanvas(ctx, drawcanvas.get());
      break;
    }
    case kOutArtPrintMetafile:
    case kOutArtPrintBitmap:
    case kOutArtPrinterCanvas: {
      // The settings are applied before print_calculate, which works out the frame and printer
      // size used below.
      ApplyPrintSettings(p_system_rec, &ctx, true);
      frame_size_rec_t frame;
      const QSize image = screen_image_ ? screen_image_->size() : QSize();
      print_calculate(p_system_rec, &ctx, true, p_printer_size_rec, print_out_, image, frame, false);
      left = frame.left;
      top = frame.top;
      // The drawing size: the frame, reduced by the print factor for a bitmap.
      w = p_printer_size_rec.Graphic_Width;
      h = p_printer_size_rec.Graphic_Height;
      printer_left_top = {left, top};
      // The prepared surfaces are painters; the form's canvas draws into an image of the
      // drawing, which Paint_end lays onto the prepared surface.
      const bool atFrame = PrinterDrawsAtFrame(p_system_rec);
      Bitmap = std::make_unique<QImage>(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
      Bitmap->fill(Qt::white);
      auto canvas = std::make_unique<QtCanvas>(*Bitmap);
      // Moves the frame's corner to the image's corner: with left 100 and top 50, a point drawn at
      // (100, 50) lands on pixel (0, 0). DeliverPrintOutput then lays the image at (100, 50), so
      // the offset counts once.
      if (atFrame) canvas->Painter().translate(-left, -top);
      drawcanvas = std::move(canvas);
      SetGrHandleGesCanvas(ctx, drawcanvas.get());
      if (kind == kOutArtPrinterCanvas && p_system_rec != nullptr && p_system_rec->P_sys_rec != nullptr) {
        TLORVIKPrinter* printer = GetSettingsPrinter(p_system_rec->P_sys_rec);
        // A job already running is joined, not restarted. The flag records that this form began
        // the job, so that DropPendingOutput aborts no other.
        if (!printer->Printing()) {
          printer->BeginDoc();
          began_print_job_ = true;
        }
      }
      // Away from the printer canvas, the drawing starts at the corner of its image.
      if (!atFrame) left = top = 0;
      break;
    }
    case kOutArtBitmapFile:
    case kOutArtJpegFile:
      left = top = 0;
      Bitmap = std::make_unique<QImage>(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
      Bitmap->fill(Qt::white);
      drawcanvas = std::make_unique<QtCanvas>(*Bitmap);
      oldCanvas = ctx.P_canvas;
      SetGrHandleGesCanvas(ctx, drawcanvas.get());
      break;
    default:
      break;
  }
  // The screen offset has already served to place the control; within the picture, drawing starts
  // at 0.
  if (!IsPrintKind(kind)) left = top = 0;
  ctx.Pic_ge_left = left;
  ctx.Pic_ge_top = top;
  ctx.Pic_ge_width = w;
  ctx.Pic_ge_height = h;
  // The node selection holds its own copy of the frame, which has to match the one in the context.
  p_gr_handle->data.Pic_in_left = left;
  p_gr_handle->data.Pic_in_top = top;
  p_gr_handle->data.Pic_in_width = w;
  p_gr_handle->data.Pic_in_height = h;
}

void TF_form_level0::Paint_end(QObject*) {
  if (p_gr_handle == nullptr || p_gr_handle_ges == nullptr) return;
  gr_handle_ges_t& ctx = *p_gr_handle_ges;
  const int32_t kind = ctx.out_art;
  if (kind == kOutArtImage) {
    screen_canvas_.reset();  // ends the painter so the picture can be shown
    if (p_Image != nullptr && screen_image_) {
      p_Image->setPixmap(QPixmap::fromImage(*screen_image_));
      // The context needs a live canvas between paintings, so a new one is opened on the same
      // picture after the pixmap has been taken.
      screen_canvas_ = std::make_unique<QtCanvas>(*screen_image_);
      SetGrHandleGesCanvas(ctx, screen_canvas_.get());
    }
    return;
  }
  if (IsVectorKind(kind)) {
    DeliverVectorOutput(kind);
    return;
  }
  if (IsPrintKind(kind)) {
    DeliverPrintOutput();
    return;
  }
  // Other kinds, among them a drawing into a foreign canvas, have nothing to deliver.
  if (kind != kOutArtBitmapFile && kind != kOutArtJpegFile) return;
  // The bitmap is at least 1 x 1 even for an empty frame, so emptiness has to be read from the
  // frame size.
  const bool empty = ctx.Pic_ge_width <= 0 || ctx.Pic_ge_height <= 0;
  // Moving the pointer leaves the image where it is, so the canvas can still finish on it in the
  // next line.
  std::unique_ptr<QImage> picture = std::move(Bitmap);
  drawcanvas.reset();
  const bool hadBitmap = picture != nullptr;
  SetGrHandleGesCanvas(ctx, hadBitmap ? oldCanvas : ctx.P_canvas);
  // Canvas and kind go back before anything below can throw, so a failed save leaves the form on
  // screen output.
  ctx.out_art = kOutArtImage;
  if (!hadBitmap) {
    // With no bitmap prepared, a copy of the screen picture is saved. The screen canvas ends
    // before the copy is made and is opened again afterwards.
    screen_canvas_.reset();
    if (screen_image_) picture = std::make_unique<QImage>(*screen_image_);
    if (screen_image_) {
      screen_canvas_ = std::make_unique<QtCanvas>(*screen_image_);
      SetGrHandleGesCanvas(ctx, screen_canvas_.get());
    }
  }
  if (!picture || picture->isNull() || (hadBitmap && empty))
    throw std::runtime_error("Nothing to save to " + bmp_emf_jpg_file_name + ": the picture is empty");
  // Encoded in memory first, so a picture that cannot be encoded does not touch the file.
  const std::optional<std::string> encoded = EncodeImage(*picture, kind == kOutArtBitmapFile ? "BMP" : "JPG");
  if (!encoded) throw std::runtime_error("Cannot encode the picture for " + bmp_emf_jpg_file_name);
  std::string error;
  if (!os::WriteWholeFile(bmp_emf_jpg_file_name, *encoded, os::FileAccess::Shared, &error))
    throw std::runtime_error("Cannot write " + bmp_emf_jpg_file_name + ": " + error);
}

void TF_form_level0::DeliverVectorOutput(int32_t kind) {
  gr_handle_ges_t& ctx = *p_gr_handle_ges;
  // Runs on return and on each throw below. The canvas goes before the document it records into,
  // and emf, which refers to the document's bytes, is not used after that.
  struct Restore {
    TF_form_level0& f;
    gr_handle_ges_t& ctx;
    ~Restore() {
      f.drawcanvas.reset();
      f.svgfile.reset();
      SetGrHandleGesCanvas(ctx, f.oldCanvas);
      ctx.out_art = kOutArtImage;
    }
  } restore{*this, ctx};
  drawcanvas.reset();  // ends the recording and hands it to the document
  if (!svgfile) throw std::runtime_error("Output kind " + std::to_string(kind) + " was not prepared");
  if (kind == kOutArtSvgFile) {
    if (!svgfile->SaveToFile(bmp_emf_jpg_file_name)) throw std::runtime_error(svgfile->LastError());
    return;
  }
  const TEmfBytes& emf = svgfile->MetafileBytes();
  if (emf.empty()) throw std::runtime_error("Nothing was recorded for output kind " + std::to_string(kind));
  if (kind == kOutArtEmfFile) {
    // Written beside and renamed, so a failed write leaves an existing file whole and no link is followed.
    std::string error;
    if (!os::WriteWholeFile(bmp_emf_jpg_file_name,
                            std::string_view(reinterpret_cast<const char*>(emf.data()), emf.size()),
                            os::FileAccess::Shared, &error))
      throw std::runtime_error("Cannot write " + bmp_emf_jpg_file_name + ": " + error);
    return;
  }
  QClipboard* clipboard = qApp != nullptr ? QGuiApplication::clipboard() : nullptr;
  if (clipboard == nullptr) throw std::runtime_error("No clipboard is available");
  // Both formats are offered in one object, and the receiving program picks one. QByteArray copies
  // the bytes, so they outlive svgfile; the clipboard takes ownership of the object.
  auto* mime = new QMimeData;
  mime->setData(kEmfMimeType, QByteArray(reinterpret_cast<const char*>(emf.data()), static_cast<qsizetype>(emf.size())));
  mime->setData(kSvgMimeType, QByteArray::fromStdString(svgfile->DocumentText()));
  clipboard->setMimeData(mime);
}

void TF_form_level0::DeliverPrintOutput() {
  gr_handle_ges_t& ctx = *p_gr_handle_ges;
  std::unique_ptr<QImage> picture = std::move(Bitmap);
  drawcanvas.reset();
  SetGrHandleGesCanvas(ctx, nullptr);  // the drawing canvas is gone; print kinds stay set
  // The prepared surface is the default target, but the printer canvas kind draws on the printer
  // itself.
  QPainter* target = print_out_.Canvas;
  if (ctx.out_art == kOutArtPrinterCanvas && p_system_rec != nullptr && p_system_rec->P_sys_rec != nullptr)
    target = GetSettingsPrinter(p_system_rec->P_sys_rec)->Canvas();
  const bool atFrame = PrinterDrawsAtFrame(p_system_rec);
  if (target != nullptr && picture) {
    // Only a drawing that was shifted by the frame in Paint_init is laid back at that offset;
    // others start at (0, 0).
    const TPoint at = atFrame ? printer_left_top : TPoint{0, 0};
    target->drawImage(at.x, at.y, *picture);
  }
  // Cleared before the hand-over: from here PrintPreparedOutput has the job, and a
  // DropPendingOutput after a failure in it no longer aborts the printer.
  began_print_job_ = false;
  PrintPreparedOutput(p_system_rec, &ctx, true, false, p_printer_size_rec, print_out_);
}

void TF_form_level0::DropPendingOutput() {
  // The canvas goes first because it draws on the document or bitmap released after it.
  drawcanvas.reset();
  svgfile.reset();
  Bitmap.reset();
  print_out_ = print_output_t();
  if (began_print_job_ && p_system_rec != nullptr && p_system_rec->P_sys_rec != nullptr)
    GetSettingsPrinter(p_system_rec->P_sys_rec)->Abort();
  began_print_job_ = false;
}

void TF_form_level0::Paint_ges(QObject* Sender) {
  // Outside the try block, like Paint_end: the handler below deals only with a failed Paint_kern.
  Paint_init(Sender, nullptr);
  try {
    Paint_kern(Sender, false);
  } catch (...) {
    // A failed drawing delivers nothing; the canvas and output kind go back as after delivery.
    if (p_gr_handle_ges != nullptr && IsVectorKind(p_gr_handle_ges->out_art)) {
      DropPendingOutput();
      SetGrHandleGesCanvas(*p_gr_handle_ges, oldCanvas);
      p_gr_handle_ges->out_art = kOutArtImage;
    } else if (p_gr_handle_ges != nullptr && IsPrintKind(p_gr_handle_ges->out_art)) {
      DropPendingOutput();
      // The canvas just dropped must not stay in the context; the print kind itself is kept.
      SetGrHandleGesCanvas(*p_gr_handle_ges, nullptr);
    }
    throw;
  }
  Paint_end(Sender);
}

void TF_form_level0::Print_Paint_ges(QObject* Sender, int32_t Out_art) {
  if (p_gr_handle_ges == nullptr) return;
  gr_handle_ges_t& ctx = *p_gr_handle_ges;
  TWaitCursor cursor(TWaitCursor::Start::Later);
  // Declared outside the try block, so the old state comes back after the handler has dropped the
  // output, and the context ends with its former canvas.
  SavedPaintState saved(ctx);
  SetGrHandleGesCanvas(ctx, nullptr);
  ctx.out_art = Out_art;
  try {
    Paint_init(Sender, nullptr);
    Paint_kern(Sender, false);
    // The wait cursor appears only for the delivery, after the drawing is done.
    cursor.Show();
    Paint_end(Sender);
  } catch (...) {
    DropPendingOutput();
    throw;
  }
}

void TF_form_level0::Paint_In_Foreign_Canvas_ges(QObject* Sender, int32_t Out_art, TDrawTarget* P_canvas,
                                                  const TRect& r) {
  if (p_gr_handle_ges == nullptr) return;
  gr_handle_ges_t& ctx = *p_gr_handle_ges;
  TWaitCursor cursor(TWaitCursor::Start::Later);
  // Drawn into the caller's canvas: no output of the form's own is prepared or delivered (kind 1
  // around the drawing), and the form's screen frame is back afterwards on every path.
  SavedPaintState saved(ctx);
  saved.AlsoFrameOf(p_gr_handle);
  // The canvas stays the caller's; the context only borrows it until saved puts the old one back.
  SetGrHandleGesCanvas(ctx, P_canvas);
  if (p_system_rec != nullptr && p_system_rec->P_sys_rec != nullptr)
    ctx.gr_ini.Color_art = p_system_rec->P_sys_rec->konf_printer_rec.Color_art;
  ctx.out_art = kOutArtForeignCanvas;
  // With the foreign kind set, this prepares no canvas but still writes a frame of the form's own
  // size, so the caller's rectangle has to be entered afterwards. A rectangle from Left 20 to
  // Right 320 gives a width of 300.
  Paint_init(Sender, nullptr);
  ctx.Pic_ge_left = r.Left;
  ctx.Pic_ge_top = r.Top;
  ctx.Pic_ge_width = r.Right - r.Left;
  ctx.Pic_ge_height = r.Bottom - r.Top;
  if (p_gr_handle != nullptr) {
    p_gr_handle->data.Pic_in_left = r.Left;
    p_gr_handle->data.Pic_in_top = r.Top;
    p_gr_handle->data.Pic_in_width = r.Right - r.Left;
    p_gr_handle->data.Pic_in_height = r.Bottom - r.Top;
  }
  // Paint_kern sees the kind the caller asked for. The foreign kind returns before Paint_end,
  // which would otherwise try to deliver an output that was never prepared.
  ctx.out_art = Out_art;
  Paint_kern(Sender, false);
  ctx.out_art = kOutArtForeignCanvas;
  cursor.Show();
  Paint_end(Sender);
}

}  // namespace lorvik
