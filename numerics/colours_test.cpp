/*
 * Checks the colour routines against hand-computed values. Conversions run in both directions over
 * primary, mixed, grey and black colours, then with hues at and outside the ends of the circle and
 * with arrays that are too short. Interpolation is tried along both ways round the circle, and the
 * gradient at its ends and middle. A call counter shows when a function-driven colour is
 * evaluated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "numerics/base_help.h"

namespace lorvik {
namespace {

using Vec = std::vector<double>;
using TB = TBaseHelp;

// The size check comes first because the loop indexes b by a's length; a failed ASSERT leaves only
// this helper, not the calling test.
void ExpectNear(const Vec& a, const Vec& b, double tol) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], tol) << i;
}

TEST(Colours, Conversions) {
  struct Case {
    Vec rgb, hsv;
  };
  for (const Case& c : {Case{{1, 0, 0}, {0, 1, 1}}, Case{{0, 0, 1}, {4 * std::numbers::pi / 3, 1, 1}},
                        Case{{1, 0, 1}, {5 * std::numbers::pi / 3, 1, 1}}, Case{{0.5, 0.5, 0.5}, {0, 0, 0.5}},
                        Case{{0, 0, 0}, {0, 0, 0}}, Case{{0.2, 0.6, 0.4}, {5 * std::numbers::pi / 6, 2.0 / 3, 0.6}}}) {
    // The -9 filler would show up in the comparison if a component were left unwritten.
    Vec rgb = c.rgb, hsv(3, -9);
    TB::RGB_HSV_Switch(rgb, hsv, true);
    ExpectNear(hsv, c.hsv, 1e-15);
    Vec back(3, -9);
    TB::RGB_HSV_Switch(back, hsv, false);
    ExpectNear(back, c.rgb, 1e-15);
  }
  // A hue of exactly one turn must give red, as hue 0 does.
  Vec rgb(3, 9), hsv{2 * std::numbers::pi, 1, 1};
  TB::RGB_HSV_Switch(rgb, hsv, false);
  ExpectNear(rgb, {1, 0, 0}, 1e-15);
  hsv = {-0.1, 1, 1};
  TB::RGB_HSV_Switch(rgb, hsv, false);
  EXPECT_EQ(rgb, (Vec{0, 0, 0}));
  Vec shortVec(2);
  EXPECT_THROW(TB::RGB_HSV_Switch(shortVec, hsv, false), ERangeError);
  EXPECT_THROW(TB::RGB_HSV_Switch(rgb, shortVec, true), ERangeError);
  EXPECT_EQ(TB::RGB(255, 0, 0), 255);
  // 255 * 65536: blue occupies the third byte, red the lowest.
  EXPECT_EQ(TB::RGB(0, 0, 255), 16711680);
}

TEST(Colours, InterpolationAndSetting) {
  Vec out;
  TB::LinearHSVColorInterpolation({0.5, 0, 0}, {6.0, 1, 1}, 0.5, 0.5, 0.25, true, out);
  // Downward from 0.5 by half of 6.28318531 - 5.5.
  EXPECT_NEAR(out[0], 0.5 - 0.5 * (6.28318531 - 5.5), 1e-12);
  EXPECT_EQ(out[1], 0.5);
  EXPECT_EQ(out[2], 0.25);
  // Without the shortest way the hue is the plain mean, (0.5 + 6.0) / 2.
  TB::LinearHSVColorInterpolation({0.5, 0, 0}, {6.0, 1, 1}, 0.5, 0, 0, false, out);
  EXPECT_EQ(out[0], 3.25);
  // Upward from 6.0 past the full turn, brought back once.
  TB::LinearHSVColorInterpolation({6.0, 0, 0}, {0.5, 1, 1}, 0.5, 0, 0, true, out);
  EXPECT_NEAR(out[0], 6.0 + 0.5 * (6.28318531 - 5.5) - 6.28318531, 1e-12);
  for (bool shortest : {true, false}) {
    TB::LinearHSVColorInterpolation({0.5, 0, 0}, {6.0, 1, 1}, 0, 0, 0, shortest, out);
    EXPECT_NEAR(out[0], 0.5, 1e-12);
    TB::LinearHSVColorInterpolation({0.5, 0, 0}, {6.0, 1, 1}, 1, 0, 0, shortest, out);
    // At weight 1 both ways must end at the second hue, up to a full turn.
    EXPECT_NEAR(std::fmod(out[0], 6.28318531), 6.0, 1e-8);
  }
  TB::DirectHSVColorSetting(7, -1, 2, out);
  EXPECT_EQ(out, (Vec{6.28318531, 0, 1}));
}

TEST(Colours, Gradient) {
  Vec rgb(3);
  TB::ColorGradient(0, rgb, nullptr);
  // The hue lies at 3.875 sectors and the brightness is 0.5, so green is 0.5 * (1 - 0.875) =
  // 0.0625.
  ExpectNear(rgb, {0, 0.0625, 0.5}, 1e-12);
  TB::SetColor(rgb, 0.5);
  ExpectNear(rgb, {0, 1, 0}, 1e-12);
  TB::ColorGradient(1, rgb, nullptr);
  ExpectNear(rgb, {0.5, 0.0625, 0}, 1e-12);
  // A flat hue curve keeps the hue blue whatever the intensity.
  TB::ColorGradient(0.5, rgb, [](const double&) { return 0.0; });
  ExpectNear(rgb, {0, 0.125, 1}, 1e-12);
  Vec shortVec(2);
  EXPECT_THROW(TB::SetColor(shortVec, 0.5), ERangeError);

  int calls = 0;
  const auto paint = TB::HSVColorByFunction([&](const double& x) {
    ++calls;
    return Vec{x, 1, 1};
  });
  const auto red = paint(0);
  EXPECT_EQ(calls, 0);  // evaluated when the procedure runs
  // The function runs again on each call of the procedure; its result is not kept from the first
  // one.
  red(rgb);
  red(rgb);
  EXPECT_EQ(calls, 2);
  ExpectNear(rgb, {1, 0, 0}, 1e-15);
}

}  // namespace
}  // namespace lorvik
