// The canvas on QPainter over a QImage.
#include "charts/qt_canvas.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontMetrics>
#include <QPolygon>
#include <QRawFont>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace lorvik {

QColor ToQColor(TColor color) {
  const TColor c = ColorToRGB(color);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Points become pixels at the given density: 12 points at 96 per inch are 12 * 96 / 72 = 16
// pixels. The minimum of 1 is there because QFont rejects a pixel size of zero or less.
QFont ToQFont(const TFont& font, int32_t pixelsPerInch) {
  QFont f(QString::fromStdString(font.Name));
  f.setPixelSize(std::max(1, MulDiv(font.Size, pixelsPerInch, 72)));
  f.setBold((font.Style & fsBold) != 0);
  f.setItalic((font.Style & fsItalic) != 0);
  f.setUnderline((font.Style & fsUnderline) != 0);
  f.setStrikeOut((font.Style & fsStrikeOut) != 0);
  if (font.Pitch == fpFixed) f.setFixedPitch(true);
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

// The canvas paints into the caller's image and keeps a reference, so the image must outlive it.
// The painter stays open until the destructor.
QtCanvas::QtCanvas(QImage& image) : image_(image) {
  image_.setDotsPerMeterX(3780);  // 96 per inch
  image_.setDotsPerMeterY(3780);
  painter_.begin(&image_);
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, false);
}

QtCanvas::~QtCanvas() { painter_.end(); }

// The pen setters just store the value and mark a change; RealisePen builds the QPen at the next
// drawing call, so several changes in a row cost one rebuild.
void QtCanvas::SetPenColor(TColor color) {
  if (color != pen_color_) pen_dirty_ = true;
  pen_color_ = color;
}
void QtCanvas::SetPenStyle(uint8_t style) {
  if (style != pen_style_) pen_dirty_ = true;
  pen_style_ = style;
}
void QtCanvas::SetPenWidth(int32_t width) {
  if (width != pen_width_) pen_dirty_ = true;
  pen_width_ = width;
}
void QtCanvas::SetBrushColor(TColor color) {
  brush_dirty_ = true;
  brush_color_ = color;
}
void QtCanvas::SetBrushStyle(uint8_t style) {
  brush_dirty_ = true;
  brush_style_ = style;
}
void QtCanvas::SetFont(const TFont& font) {
  if (!(font == font_)) font_dirty_ = true;
  font_ = font;
}

void QtCanvas::RealisePen() {
  if (!pen_dirty_) return;
  pen_dirty_ = false;
  if (pen_style_ == psClear) {
    painter_.setPen(Qt::NoPen);
    return;
  }
  QPen pen(ToQColor(pen_color_));
  pen.setWidth(pen_width_ <= 1 ? 0 : pen_width_);  // 0: cosmetic one-pixel pen
  static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                         Qt::DashDotLine, Qt::DashDotDotLine};
  // Styles 0 to 4 index the table; psClear has returned above, and a number beyond the table draws
  // solid.
  pen.setStyle(pen_style_ < 5 ? kStyles[pen_style_] : Qt::SolidLine);
  pen.setCapStyle(pen_width_ <= 1 ? Qt::FlatCap : Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter_.setPen(pen);
}

void QtCanvas::RealiseBrush() {
  if (!brush_dirty_) return;
  brush_dirty_ = false;
  if (brush_style_ == bsClear) painter_.setBrush(Qt::NoBrush);
  else painter_.setBrush(ToQColor(brush_color_));
}

// Const because the measuring methods need the font too. It refreshes qfont_ but does not touch
// the painter; TextOut hands the font over itself.
void QtCanvas::RealiseFont() const {
  if (!font_dirty_) return;
  font_dirty_ = false;
  qfont_ = ToQFont(font_, PixelsPerInch());
}

void QtCanvas::LineTo(int32_t x, int32_t y) {
  RealisePen();
  // The position moves on even when nothing is drawn, so the next LineTo starts from here.
  const TPoint from = pos_;
  pos_ = {x, y};
  if (pen_width_ > 1) {
    painter_.drawLine(from.x, from.y, x, y);
    return;
  }
  // A thin flat-capped line leaves out its end pixel on QPainter as on Windows.
  if (from.x == x && from.y == y) return;
  painter_.drawLine(from.x, from.y, x, y);
}

// QPainter's outline reaches one pixel past the size it is given: Left 10 and Right 20 pass a
// width of 9, and a one-pixel pen covers columns 10 to 19.
void QtCanvas::Rectangle(const TRect& r) {
  RealisePen();
  RealiseBrush();
  if (r.Right - r.Left < 1 || r.Bottom - r.Top < 1) return;
  // The outline runs on the inside of Left..Right-1, Top..Bottom-1.
  painter_.drawRect(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1);
}

void QtCanvas::Ellipse(const TRect& r) {
  RealisePen();
  RealiseBrush();
  painter_.drawEllipse(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1);
}

namespace {
QPolygon ToQPolygon(const TPoint* points, int count) {
  QPolygon poly;
  poly.reserve(count);
  for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
  return poly;
}
}  // namespace

void QtCanvas::Polygon(const TPoint* points, int count) {
  RealisePen();
  RealiseBrush();
  if (points == nullptr || count < 2) return;
  painter_.drawPolygon(ToQPolygon(points, count));
}

// Going through MoveTo and LineTo leaves the position at the last point and lets a derived canvas
// that overrides LineTo see each segment.
void QtCanvas::Polyline(const TPoint* points, int count) {
  if (points == nullptr || count < 2) return;
  MoveTo(points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) LineTo(points[i].x, points[i].y);
}

void QtCanvas::Arc(const TRect& r, TPoint start, TPoint end) {
  RealisePen();
  const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  // Screen y grows downwards, so cy - y turns it round and the angles count anticlockwise from
  // three o'clock, as drawArc expects.
  const double a0 = std::atan2(cy - start.y, start.x - cx) * 180 / M_PI;
  const double a1 = std::atan2(cy - end.y, end.x - cx) * 180 / M_PI;
  double span = a1 - a0;
  // The arc runs anticlockwise from start to end: from 90 to 0 degrees the span is -90 + 360 =
  // 270, and equal angles give the full ellipse. drawArc takes sixteenths of a degree, here 4320.
  if (span <= 0) span += 360;
  painter_.drawArc(QRect(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1),
                   static_cast<int>(std::lround(a0 * 16)), static_cast<int>(std::lround(span * 16)));
}

// Fills without an outline, Right and Bottom excluded, straight from the stored colour, so the
// painter's brush need not be realised.
void QtCanvas::FillRect(const TRect& r) {
  if (brush_style_ == bsClear) return;
  painter_.fillRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), ToQColor(brush_color_));
}

void QtCanvas::SetPixel(int32_t x, int32_t y, TColor color) {
  if (painter_.hasClipping() && !painter_.clipBoundingRect().contains(QPointF(x + 0.5, y + 0.5)))
    return;
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
  // The painter may hold pending work for the image: draw through it.
  const QPen saved = painter_.pen();
  // This bypasses RealisePen, so the old pen must go back: pen_dirty_ stays unset, and the next
  // line would otherwise be drawn in the pixel's colour.
  painter_.setPen(QPen(ToQColor(color), 0));
  painter_.drawPoint(x, y);
  painter_.setPen(saved);
}

TColor QtCanvas::GetPixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return -1;
  const QRgb p = image_.pixel(x, y);
  return RGBColor(qRed(p), qGreen(p), qBlue(p));
}

void QtCanvas::DrawImage(int32_t x, int32_t y, const QImage& image) { painter_.drawImage(x, y, image); }

void QtCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  RealiseFont();
  const QString s = QString::fromStdString(text);
  const QFontMetrics fm(qfont_, &image_);
  const int width = fm.horizontalAdvance(s);
  // Offsets from the reference point to the left end of the baseline, in the text's direction.
  int along = 0, across = 0;
  // Centre and baseline are compared with their full masks first, since they contain the bits of
  // right and bottom. A centred text 40 wide starts at -20.
  if ((align_ & kTaCenter) == kTaCenter) along = -width / 2;
  else if (align_ & kTaRight) along = -width;
  if ((align_ & kTaBaseline) == kTaBaseline) across = 0;
  else if (align_ & kTaBottom) across = -fm.descent();
  else across = fm.ascent();
  TPoint at = (align_ & kTaUpdateCP) ? pos_ : TPoint{x, y};
  // Save and restore keep the text's pen, shift and rotation away from later shapes, whose pen is
  // not set again unless it changes.
  painter_.save();
  painter_.setFont(qfont_);
  painter_.setPen(ToQColor(font_.Color));
  painter_.translate(at.x, at.y);
  // Escapement is in tenths of a degree anticlockwise, while rotate turns clockwise, hence the
  // sign. Translating first makes the reference point the pivot.
  if (font_.Escapement != 0) painter_.rotate(-font_.Escapement / 10.0);
  painter_.drawText(along, across, s);
  painter_.restore();
  if (align_ & kTaUpdateCP) {
    // The position moves behind the text (left alignment) or stays (centre, right).
    if ((align_ & kTaCenter) != kTaCenter && !(align_ & kTaRight)) {
      // Tenths of a degree to radians: at 900, a text 40 wide leaves x as it is and moves y up by
      // 40.
      const double a = font_.Escapement * M_PI / 1800.0;
      pos_.x += static_cast<int32_t>(std::lround(width * std::cos(a)));
      pos_.y -= static_cast<int32_t>(std::lround(width * std::sin(a)));
    }
  }
}

// The size is that of the unturned text, whatever the Escapement.
TPoint QtCanvas::TextExtent(const std::string& text) const {
  RealiseFont();
  const QFontMetrics fm(qfont_, &image_);
  return {fm.horizontalAdvance(QString::fromStdString(text)), fm.ascent() + fm.descent()};
}

TTextMetric QtTextMetrics(const QFont& font, const QPaintDevice* device) {
  const QFontMetrics fm = device ? QFontMetrics(font, device) : QFontMetrics(font);
  TTextMetric tm;
  tm.tmAscent = fm.ascent();
  tm.tmDescent = fm.descent();
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  // What the line height has beyond the pixel size: ascent 15, descent 4 and size 16 give 3. The
  // font must have been given a pixel size, as ToQFont does; for one set in points pixelSize
  // returns -1.
  tm.tmInternalLeading = std::max(0, tm.tmHeight - font.pixelSize());
  tm.tmExternalLeading = std::max(0, fm.leading());
  tm.tmAveCharWidth = fm.averageCharWidth();
  return tm;
}

TTextMetric QtCanvas::TextMetrics() const {
  RealiseFont();
  return QtTextMetrics(qfont_, &image_);
}

// Asks the raw face itself, so a character that Qt would draw from a substitute font counts as
// lacking.
bool QtCanvas::HasGlyph(char32_t c) const {
  RealiseFont();
  return QRawFont::fromFont(qfont_).supportsCharacter(static_cast<uint>(c));
}

// A rectangle replaces the previous clip instead of narrowing it; null lifts clipping altogether.
void QtCanvas::SetClipRect(const TRect* r) {
  if (r == nullptr) {
    painter_.setClipping(false);
    return;
  }
  painter_.setClipRect(QRect(r->Left, r->Top, r->Right - r->Left, r->Bottom - r->Top));
}

// The string holds binary data that may contain zero bytes, so callers must go by its size. A
// format that Qt cannot write gives nullopt.
std::optional<std::string> EncodeImage(const QImage& image, const char* format) {
  QByteArray encoded;
  QBuffer buffer(&encoded);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format)) return std::nullopt;
  return encoded.toStdString();
}

}  // namespace lorvik
