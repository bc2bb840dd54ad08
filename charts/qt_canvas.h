// The canvas on QPainter over a QImage: drawing without a display (offscreen), for pictures,
// printing previews and tests that read the pixels back.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <memory>
#include <optional>
#include <string>

#include "charts/canvas.h"

namespace lorvik {

// QColor of a TColor; system colours resolve through the fixed table of ColorToRGB.
QColor ToQColor(TColor color);
// QFont of a canvas font: face, pixel size from the point size at `pixelsPerInch`, style, pitch.
QFont ToQFont(const TFont& font, int32_t pixelsPerInch);
// The text metrics of a font as the canvas reports them.
TTextMetric QtTextMetrics(const QFont& font, const QPaintDevice* device = nullptr);
// The bytes of `image` in a file format ("PNG", "BMP", "JPG"), for the platform file functions
// to write; nothing when Qt cannot encode it.
std::optional<std::string> EncodeImage(const QImage& image, const char* format);

class QtCanvas : public TCanvas {
 public:
  // Draws on `image`, which must outlive the canvas; 96 pixels per inch as on a screen.
  explicit QtCanvas(QImage& image);
  ~QtCanvas() override;
  QtCanvas(const QtCanvas&) = delete;
  QtCanvas& operator=(const QtCanvas&) = delete;

  void SetPenColor(TColor color) override;
  TColor PenColor() const override { return pen_color_; }
  void SetPenStyle(uint8_t style) override;
  uint8_t PenStyle() const override { return pen_style_; }
  void SetPenWidth(int32_t width) override;
  int32_t PenWidth() const override { return pen_width_; }
  void SetBrushColor(TColor color) override;
  TColor BrushColor() const override { return brush_color_; }
  void SetBrushStyle(uint8_t style) override;
  uint8_t BrushStyle() const override { return brush_style_; }
  void SetFont(const TFont& font) override;
  const TFont& Font() const override { return font_; }

  void MoveTo(int32_t x, int32_t y) override { pos_ = {x, y}; }
  void LineTo(int32_t x, int32_t y) override;
  TPoint PenPos() const override { return pos_; }
  void Rectangle(const TRect& r) override;
  void Ellipse(const TRect& r) override;
  void Polygon(const TPoint* points, int count) override;
  void Polyline(const TPoint* points, int count) override;
  void Arc(const TRect& r, TPoint start, TPoint end) override;
  void FillRect(const TRect& r) override;
  void SetPixel(int32_t x, int32_t y, TColor color) override;
  TColor GetPixel(int32_t x, int32_t y) const override;
  void DrawImage(int32_t x, int32_t y, const QImage& image) override;

  void SetTextAlign(uint32_t flags) override { align_ = flags; }
  uint32_t TextAlign() const override { return align_; }
  void TextOut(int32_t x, int32_t y, const std::string& text) override;
  TPoint TextExtent(const std::string& text) const override;
  TTextMetric TextMetrics() const override;
  bool HasGlyph(char32_t c) const override;
  int32_t PixelsPerInch() const override { return 96; }
  void SetClipRect(const TRect* r) override;

  QPainter& Painter() { return painter_; }

 private:
  void RealisePen();
  void RealiseBrush();
  void RealiseFont() const;

  QImage& image_;
  QPainter painter_;
  TColor pen_color_ = 0;
  uint8_t pen_style_ = psSolid;
  int32_t pen_width_ = 1;
  bool pen_dirty_ = true;
  TColor brush_color_ = 0xFFFFFF;
  uint8_t brush_style_ = bsSolid;
  bool brush_dirty_ = true;
  TFont font_;
  mutable bool font_dirty_ = true;
  mutable QFont qfont_;
  TPoint pos_;
  uint32_t align_ = kTaTop | kTaLeft;
};

}  // namespace lorvik
