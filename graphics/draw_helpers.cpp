// Integer geometry, colour conversions and the scan-line polygon filler.
#include "graphics/draw_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace lorvik {

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t p = static_cast<int64_t>(a) * b;
  const int64_t ap = std::llabs(p);
  const int64_t ac = std::llabs(static_cast<int64_t>(c));
  int64_t q = (ap + ac / 2) / ac;
  if ((p < 0) != (c < 0)) q = -q;
  if (q > std::numeric_limits<int32_t>::max() || q < std::numeric_limits<int32_t>::min())
    return -1;
  return static_cast<int32_t>(q);
}

int32_t Sign(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

int32_t RectExtent(int32_t direction, const TRect& rect) {
  if (direction == 0) return rect.Width();
  if (direction == 1) return rect.Height();
  return 0;
}

int32_t RectExtentAcross(int32_t direction, const TRect& rect) {
  return RectExtent(1 - direction, rect);
}

void ScanFillPolygon(const TPoint* points, int highIndex, const TRect& area, ScanFillVisit visit,
                     void* data) {
  if (points == nullptr || visit == nullptr || highIndex < 2) return;
  const int n = highIndex + 1;
  int32_t ymin = points[0].y, ymax = points[0].y;
  for (int i = 1; i < n; ++i) {
    ymin = std::min(ymin, points[i].y);
    ymax = std::max(ymax, points[i].y);
  }
  ymin = std::max(ymin, area.Top);
  ymax = std::min(ymax, area.Bottom);
  auto next = [n](int i) { return i + 1 == n ? 0 : i + 1; };
  std::vector<int64_t> xs;
  for (int64_t y = ymin; y <= ymax; ++y) {
    xs.clear();
    for (int j = 0; j < n; ++j) {
      const TPoint a = points[j], b = points[next(j)];
      if (a.y == b.y) continue;  // horizontal: its ends come from the edges beside it
      const int64_t lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
      if (y < lo || y > hi || y == a.y) continue;  // a start vertex is counted with its edge in
      if (y != b.y) {
        const double dx = static_cast<double>(static_cast<int64_t>(b.x) - a.x);
        const double dy = static_cast<double>(static_cast<int64_t>(b.y) - a.y);
        xs.push_back(a.x + static_cast<int64_t>(std::llround(dx * static_cast<double>(y - a.y) / dy)));
        continue;
      }
      // The edge ends on this line: look past horizontal edges for the way the boundary goes on.
      int k = next(j);
      int guard = 0;
      while (points[k].y == points[next(k)].y && guard++ < n) k = next(k);
      const TPoint c = points[k], d = points[next(k)];
      const bool through = (b.y > a.y) == (d.y > c.y);
      xs.push_back(b.x);
      if (!through) xs.push_back(c.x);
    }
    // insertion sort: few crossings per line
    for (size_t i = 1; i < xs.size(); ++i)
      for (size_t k = i; k > 0 && xs[k - 1] > xs[k]; --k) std::swap(xs[k - 1], xs[k]);
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      const int64_t from = std::max<int64_t>(xs[i], area.Left);
      const int64_t to = std::min<int64_t>(xs[i + 1], area.Right);
      for (int64_t x = from; x <= to; ++x)
        visit(static_cast<int32_t>(x), static_cast<int32_t>(y), data);
    }
  }
}

void ColorToHSV(TColor color, int32_t& h, int32_t& s, int32_t& v) {
  const double r = GetRValue(color) / 255.0, g = GetGValue(color) / 255.0,
               b = GetBValue(color) / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double vv = mx;
  const double ss = mx == 0 ? 0 : (mx - mn) / mx;
  double hh = 0;
  if (ss != 0) {
    const double delta = mx - mn;
    if (r == mx) hh = (g - b) / delta;
    else if (g == mx) hh = 2 + (b - r) / delta;
    else hh = 4 + (r - g) / delta;
    hh *= 60;
    if (hh < 0) hh += 360;
  }
  h = static_cast<int32_t>(std::lround(hh));
  s = static_cast<int32_t>(std::lround(ss * 255));
  v = static_cast<int32_t>(std::lround(vv * 255));
}

TColor HSVToColor(int32_t h, int32_t s, int32_t v) {
  if (h < 0) return 0;
  h %= 360;
  const double S = std::clamp(s, 0, 255) / 255.0, V = std::clamp(v, 0, 255) / 255.0;
  const double hh = h / 60.0;
  const int sector = static_cast<int>(hh);
  const double f = hh - sector;
  const double p = V * (1 - S), q = V * (1 - S * f), t = V * (1 - S * (1 - f));
  double r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = V; g = t; b = p; break;
    case 1: r = q; g = V; b = p; break;
    case 2: r = p; g = V; b = t; break;
    case 3: r = p; g = q; b = V; break;
    case 4: r = t; g = p; b = V; break;
    default: r = V; g = p; b = q; break;
  }
  auto byte = [](double x) { return std::clamp(static_cast<int32_t>(std::lround(x * 255)), 0, 255); };
  return RGBColor(byte(r), byte(g), byte(b));
}

TColor ChangeColorBrightness(TColor color, int32_t delta) {
  int32_t h, s, v;
  ColorToHSV(color, h, s, v);
  const int32_t nv = v + delta;
  if (nv < 255) {
    v = std::max(nv, 0);
  } else {
    v = 255;
    s -= nv - 255;
    if (s < 0) s = 5;
  }
  return HSVToColor(h, s, v);
}

bool IsDarkColor(TColor color) {
  if (color < 0) return false;
  return (GetRValue(color) + GetGValue(color) + GetBValue(color)) / 3 < 100;
}

TColor ColorToRGB(TColor color) {
  if (color >= 0) return color;
  // The usual light scheme, by system colour index.
  static constexpr TColor kSystem[] = {
      0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xF0F0F0, 0xFFFFFF, 0x000000, 0x000000,
      0x000000, 0xFFFFFF, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
      0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
      0xE1FFFF, 0xFFFFFF, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xD77800, 0xF0F0F0};
  const uint32_t index = static_cast<uint32_t>(color) & 0xFFu;
  return index < std::size(kSystem) ? kSystem[index] : 0;
}

}  // namespace lorvik
