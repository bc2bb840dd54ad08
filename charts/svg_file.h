// SVG export of a graphic. The graphic draws on a TSVGCanvas as on the screen; the canvas
// records the drawing as enhanced-metafile records; TSVGfile turns the records into SVG
// elements (MakeSVGNode walks bytes, so any enhanced metafile converts), adds the mouse-over
// hints of the form's graphic object with the script that shows them, and writes the file with
// the drawing's bitmaps as image files in a folder beside it.
#pragma once

#include <QImage>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "charts/canvas.h"
#include "charts/emf_records.h"
#include "charts/lorvik_form.h"
#include "platform/os/file_writes.h"

namespace lorvik {

struct system_rec_t;
class ref_gr_obj_t;

// The recorded drawing: an enhanced metafile as bytes.
class TPreSVGfile {
 public:
  virtual ~TPreSVGfile() = default;
  const TEmfBytes& MetafileBytes() const { return FMetafile; }
  // Takes a recorded or foreign metafile for conversion.
  void SetMetafileBytes(TEmfBytes bytes) { FMetafile = std::move(bytes); }
  void SetMetafileBytes(const std::vector<uint8_t>& bytes) { FMetafile = TEmfBytes(bytes); }

 protected:
  TEmfBytes FMetafile;
};

class TSVGfile : public TPreSVGfile {
 public:
  // A new document for the form: title, description, hint script, "defs".
  TSVGfile(system_rec_t* p_system_rec_in, TLorvikFormIntf* LorvikForm, int32_t CountryCode_in);
  // A converter writing into an existing document under SVGNode_in.
  TSVGfile(system_rec_t* p_system_rec_in, pugi::xml_document* xml_doc_in, pugi::xml_node SVGNode_in,
           int32_t CountryCode_in);
  ~TSVGfile() override;
  TSVGfile(const TSVGfile&) = delete;
  TSVGfile& operator=(const TSVGfile&) = delete;

  // Converts the drawing and writes the file whole (CR LF lines, DOCTYPE on line 2). False, with
  // the reason in LastError, when the file or an image of the drawing could not be written: the
  // images take their names only once all are written, the file after them, and a failure leaves
  // the old file and images as they were. DOM errors throw.
  bool SaveToFile(const std::string& Filename);
  void MakeSVGNode();
  std::string GetImageFileName(const std::string& FileExt);
  void SetRectRgn(const TRect& RegionRect);
  void NoRgn() { FActiveRegion.clear(); }
  // Falls back to `fallback` when the font table names no Unicode face.
  std::string GetUniCodeFont(const std::string& fallback = "") const;
  void SetUniCodeFont(const std::string& v) { FUniCodeFont = v; }
  const std::string& ActiveRegion() const { return FActiveRegion; }
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& v) { FFileName = v; }
  const std::string& LastError() const { return FLastError; }

  void SetSvgPenAttributes(pugi::xml_node element) const;
  void SetSvgBrushAttributes(pugi::xml_node element) const;
  void SetSvgFontAttributesAndText(pugi::xml_node element, const std::string& text, bool NeedUnicode);

  // The document as SaveToFile writes it, without writing (tests, callers that stream it).
  std::string DocumentText();

  pugi::xml_document* xml_doc = nullptr;
  pugi::xml_node SVGNode;
  int32_t Height = 0, Width = 0;
  TPoint CurrentPosition;
  pugi::xml_node CurrentLinePath;
  std::string CurrentLinePathD;
  std::map<uint32_t, LogPen> PenList;
  std::map<uint32_t, LogBrush32> BrushList;
  std::map<uint32_t, ExtLogFontW> FontList;
  LogPen CurrentPen;
  LogBrush32 CurrentBrush;
  ExtLogFontW CurrentFont;
  uint32_t CurrentTextColor = 0;
  uint32_t CurrentTextAlign = 0;

 private:
  struct MaskBitmap {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> bmi, bits;
  };
  void InitState();
  pugi::xml_node NewElement(const char* name);
  void ClosePath();
  void FlushPath();
  void ConvertMetafile();  // the records into SVGNode; images written under hidden names
  void Convert(const struct EmfRecord& rec);
  void Bitmap(const struct EmfRecord& rec);
  void TextOut(const struct EmfRecord& rec);
  // Writes the image file; the href of the image element, or nothing when it failed.
  std::optional<std::string> WriteImage(const std::string& ext, const std::vector<uint8_t>* bytes,
                                        const QImage* png);
  void ImageElement(const TRect& bounds, const std::string& href);
  std::string WriteDocument();

  system_rec_t* p_system_rec = nullptr;
  bool Own_Xml_Doc = false;
  ref_gr_obj_t* ref_gr_obj_form = nullptr;
  std::string FUniCodeFont;
  int32_t CountryCode = 0;
  std::string FFileName;
  int32_t FImageFileCount = 0;
  std::vector<std::pair<std::string, TRect>> FRectRegions;
  std::string FActiveRegion;
  pugi::xml_node FDefsNode;
  std::unique_ptr<MaskBitmap> FMaskBitmap;
  std::unique_ptr<pugi::xml_document> own_doc_;
  std::string FLastError;
  bool image_failed_ = false;
  std::unique_ptr<os::NewFileFolder> image_folder_;  // the images' folder, opened by the first image
  std::string image_folder_name_;
  size_t records_left_ = 0;  // bytes of the walk still to come
};

// The canvas that drawing code recognises as an SVG target.
class TSVGCanvasBasis : public TCanvas {
 public:
  bool IsRecording() const override { return true; }
};

// Records every drawing call as enhanced-metafile records; the recording goes to the document
// when the canvas is destroyed (or Finish is called).
class TSVGCanvas : public TSVGCanvasBasis {
 public:
  // ReferenceDevice: pixels per inch of the text measurement, 0 for the screen's 96.
  explicit TSVGCanvas(TSVGfile* ASVGfile, int32_t ReferenceDevice = 0);
  ~TSVGCanvas() override;
  TSVGCanvas(const TSVGCanvas&) = delete;
  TSVGCanvas& operator=(const TSVGCanvas&) = delete;
  // Ends the recording and hands the metafile to the document; drawing afterwards is ignored.
  void Finish();

  // A line written straight into the document, before every recorded element.
  void SvgDrawLine(double x1, double y1, double x2, double y2);

  void SetPenColor(TColor color) override { pen_.color = color; }
  TColor PenColor() const override { return pen_.color; }
  void SetPenStyle(uint8_t style) override { pen_.style = style; }
  uint8_t PenStyle() const override { return pen_.style; }
  void SetPenWidth(int32_t width) override { pen_.width = width; }
  int32_t PenWidth() const override { return pen_.width; }
  void SetBrushColor(TColor color) override { brush_.color = color; }
  TColor BrushColor() const override { return brush_.color; }
  void SetBrushStyle(uint8_t style) override { brush_.style = style; }
  uint8_t BrushStyle() const override { return brush_.style; }
  void SetFont(const TFont& font) override { font_ = font; }
  const TFont& Font() const override { return font_; }

  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  TPoint PenPos() const override { return pos_; }
  void Rectangle(const TRect& r) override;
  void Ellipse(const TRect& r) override;
  void Polygon(const TPoint* points, int count) override;
  void Polyline(const TPoint* points, int count) override;
  void Arc(const TRect& r, TPoint start, TPoint end) override;
  void FillRect(const TRect& r) override;
  void SetPixel(int32_t x, int32_t y, TColor color) override;
  TColor GetPixel(int32_t, int32_t) const override { return -1; }
  void DrawImage(int32_t x, int32_t y, const QImage& image) override;

  void SetTextAlign(uint32_t flags) override { align_ = flags; }
  uint32_t TextAlign() const override { return align_; }
  void TextOut(int32_t x, int32_t y, const std::string& text) override;
  TPoint TextExtent(const std::string& text) const override;
  TTextMetric TextMetrics() const override;
  bool HasGlyph(char32_t c) const override;
  int32_t PixelsPerInch() const override { return ppi_; }
  void SetClipRect(const TRect* r) override;

 private:
  struct PenState {
    TColor color = 0;
    uint8_t style = psSolid;
    int32_t width = 1;
    bool operator==(const PenState&) const = default;
  };
  struct BrushState {
    TColor color = 0xFFFFFF;
    uint8_t style = bsSolid;
    bool operator==(const BrushState&) const = default;
  };
  void RealisePen(const PenState& pen);
  void RealiseBrush(const BrushState& brush);
  void RealiseFont();
  uint32_t NewHandle();
  void Select(uint32_t handle, uint32_t& current);
  void Bounded(uint32_t type, const TRect& r);
  void Poly(uint32_t type, const TPoint* points, int count);
  void Blt(uint32_t type, const TRect& dest, const std::vector<uint8_t>& bmi, const std::vector<uint8_t>& bits,
           uint32_t bk_color);

  TSVGfile* FSVGfile;
  EmfBuilder emf_;
  int32_t ppi_;
  bool finished_ = false;
  PenState pen_;
  BrushState brush_;
  TFont font_;
  std::optional<PenState> pen_made_;
  std::optional<BrushState> brush_made_;
  std::optional<TFont> font_made_;
  std::optional<uint32_t> text_color_made_, align_made_;
  uint32_t pen_handle_ = 0, brush_handle_ = 0, font_handle_ = 0;
  uint32_t next_handle_ = 1;
  std::vector<uint32_t> free_handles_;
  TPoint pos_;
  uint32_t align_ = kTaTop | kTaLeft;
  TRect bounds_{0, 0, 0, 0};
};

// A device-independent bitmap (info and bits) of an image at 32 bits per pixel, and the mask of
// its transparent pixels at 1 bit per pixel (bit 1: alpha below 128).
void ImageToDib(const QImage& image, std::vector<uint8_t>& bmi, std::vector<uint8_t>& bits);
void MaskToDib(const QImage& image, std::vector<uint8_t>& bmi, std::vector<uint8_t>& bits);
// The image of a device-independent bitmap (1, 4, 8, 24 or 32 bits, uncompressed); null when
// the bitmap is of another form or its sizes do not fit.
QImage DibToImage(const uint8_t* bmi, uint32_t cbBmi, const uint8_t* bits, uint32_t cbBits);

}  // namespace lorvik
