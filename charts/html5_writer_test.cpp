/*
 * Checks the exact statement lists that the canvas writer records and the sizes it measures. The
 * first test draws through a graphic context with the writer set as its canvas, while the text
 * tests call the writer directly. Comparing whole lists also catches statements that are
 * superfluous or out of order. The last test needs the Qt application for its fonts.
 */
#include "charts/html5_writer.h"

#include <gtest/gtest.h>

#include "charts/draw_ops.h"
#include "charts/gui_test_app.h"

namespace lorvik {
namespace {

using Lines = std::vector<std::string>;

TEST(Html5Writer, LinesShareAPathWhileThePenStays) {
  auto ctx = NewGrHandleGes();
  THTML5CanvasWriter w;
  SetGrHandleGesCanvas(*ctx, &w);
  SetPenColor(*ctx, 0x0000FF);
  SetPenWidth(*ctx, 2);
  DrawLine(*ctx, 1, 2, 3, 4);
  // Same pen as before, so this adds three statements and no new path.
  DrawLine(*ctx, 5, 6, 7, 8);
  SetPenStyle(*ctx, psDashDot);
  DrawLine(*ctx, 0, 0, 9, 9);
  SetPenStyle(*ctx, psSolid);  // the context keeps a dash pattern until it is cleared
  SetPenColor(*ctx, 0x00FF00);
  DrawLine(*ctx, 1, 1, 2, 2);
  SetPenStyle(*ctx, psClear);
  DrawLine(*ctx, 3, 3, 4, 4);
  const Lines want = {
      "ctx.beginPath();", "ctx.strokeStyle = \"#FF0000\";", "ctx.lineWidth = 2;",
      "ctx.moveTo(1, 2);", "ctx.lineTo(3, 4);", "ctx.stroke();",
      "ctx.moveTo(5, 6);", "ctx.lineTo(7, 8);", "ctx.stroke();",
      "ctx.closePath();", "ctx.beginPath();", "ctx.strokeStyle = \"#FF0000\";", "ctx.lineWidth = 2;",
      "ctx.setLineDash([9, 6, 3, 6]);", "ctx.moveTo(0, 0);", "ctx.lineTo(9, 9);", "ctx.stroke();",
      "ctx.closePath();", "ctx.beginPath();", "ctx.strokeStyle = \"#00FF00\";", "ctx.lineWidth = 2;",
      "ctx.setLineDash([]);", "ctx.moveTo(1, 1);", "ctx.lineTo(2, 2);", "ctx.stroke();",
      "ctx.closePath();", "ctx.beginPath();", "ctx.strokeStyle = \"\";", "ctx.lineWidth = 2;",
      "ctx.moveTo(3, 3);", "ctx.lineTo(4, 4);", "ctx.stroke();"};
  EXPECT_EQ(w.StatementList, want);
  // PenStyle is psClear here, which has no dash pattern.
  EXPECT_EQ(w.DashText(), "");
  w.PenStyle = psDashDotDot;
  EXPECT_EQ(w.DashText(), "[9, 4, 3, 4, 3, 4]");
}

TEST(Html5Writer, TextStatements) {
  THTML5CanvasWriter w;
  w.FontName = "Arial";
  w.FontSize = 9;
  w.FontColor = 0x0000FF;
  // Set by hand, as if a line had come before, so the first text has to close the path.
  w.PathOpen = true;
  w.WriteTextAt(100, 200, 0, 24, "Hi", 1);
  // The centre of 10 and 31 is 20 in whole numbers, and y is the top edge, also 20.
  w.WriteTextInRect(TRect{10, 20, 31, 40}, 6, "c");
  w.WriteTextAt(5, 6, 2, 56, "r", 0);
  const Lines want = {
      "ctx.closePath();", "ctx.save();", "ctx.translate(100, 200);", "ctx.rotate(-Math.PI/2);",
      "ctx.font = \"9pt Arial\";", "ctx.fillStyle = \"#FF0000\";", "ctx.textBaseline = \"alphabetic\";",
      "ctx.textAlign = \"left\";", "ctx.fillText(\"Hi\", 0, 0);", "ctx.restore();",
      "ctx.font = \"9pt Arial\";", "ctx.fillStyle = \"#FF0000\";", "ctx.textAlign = \"center\";",
      "ctx.fillText(\"c\", 20, 20);",
      "ctx.font = \"9pt Arial\";", "ctx.fillStyle = \"#FF0000\";", "ctx.textBaseline = \"middle\";",
      "ctx.textAlign = \"right\";", "ctx.fillText(\"r\", 5, 6);"};
  EXPECT_EQ(w.StatementList, want);
  EXPECT_FALSE(w.PathOpen);
}

TEST(Html5Writer, TextsAreEscapedAsScriptStrings) {
  THTML5CanvasWriter w;
  w.WriteTextInRect(TRect{0, 0, 10, 10}, 0,
                    "a \"b\" c:\\d\r\n</script><b>\xE2\x80\xA8\xE2\x80\xA9 \xC3\xA4");
  EXPECT_EQ(w.StatementList.back(),
            "ctx.fillText(\"a \\\"b\\\" c:\\\\d\\r\\n<\\/script><b>\\u2028\\u2029 \xC3\xA4\", 0, 0);");
  // The slash in "1/2" follows no '<' and stays, and a '<' at the end is copied.
  EXPECT_EQ(EscapeJsString("1/2 </ <"), "1/2 <\\/ <");
}

TEST(Html5Writer, MeasuresInItsFont) {
  GuiTestApp();
  THTML5CanvasWriter w;
  w.FontSize = 10;
  const int32_t one = w.TextWidth("MMMM");
  w.FontSize = 20;
  // Twice the size is asked to give more than one and a half times the width, which leaves room
  // for rounded glyph widths.
  EXPECT_GT(w.TextWidth("MMMM"), one * 3 / 2);
  EXPECT_GT(w.TextHeight("x"), 20);
  EXPECT_EQ(w.TextWidth(""), 0);
}

}  // namespace
}  // namespace lorvik
