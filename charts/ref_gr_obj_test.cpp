/*
 * Checks the hint map, the highlight, the SVG export and the settings of a graphic object through
 * its public methods alone. A marking writes numbered cells into the map and adds a text and a
 * hint object beside it. Hit tests read the cells and remember the index found, the highlight
 * works from that index, and the SVG export turns the areas into elements. The order of calls is
 * therefore size the map, mark, query, highlight. The expected cells, indices and attribute
 * strings fix the exact geometry and numbering that a change has to keep.
 */
#include "charts/ref_gr_obj.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace lorvik {
namespace {

using Cells = std::set<std::pair<int, int>>;

// A value of 0 means an unmarked cell, so the scan collects the coordinates without regard to
// which hint owns them. With no map, width and height are 0 and the set stays empty.
Cells MarkedCells(const ref_gr_obj_t& g) {
  Cells cells;
  for (int y = 0; y < g.HintArrayHeight; ++y)
    for (int x = 0; x < g.HintArrayWidth; ++x)
      if (g.GetHint1Pix(x, y) != 0) cells.insert({x, y});
  return cells;
}

// Both corners are inclusive, unlike the end of a line hint: the line from x 0 to 3 is expected as
// Block(0, 0, 2, 0).
Cells Block(int x1, int y1, int x2, int y2) {
  Cells c;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) c.insert({x, y});
  return c;
}

struct MarkCase {
  const char* name;
  // Receives the drawing context as well, so that the thick-line cases can set the pen width
  // before they mark.
  std::function<void(ref_gr_obj_t&, gr_handle_ges_t&)> mark;
  Cells expected;
};

TEST(RefGrObjHints, AreasSetTheirCells) {
  // The rectangle (14,12)-(10,10) is given with swapped corners and loses one column on each side,
  // leaving 11 to 13; one of width 3 is not narrowed. Pen width 4 at y 20 cannot be centred, so
  // the flag picks rows 18 to 21 or 19 to 22, while width 3 gives 19 to 21 around the line. Points
  // at the border are clipped to the map, and the triangle includes the cells on its slanted edge.
  const MarkCase cases[] = {
      {"point at origin", [](auto& g, auto&) { g.SetPointHint(0, 0, "p", 1); }, Block(0, 0, 1, 1)},
      {"point bottom right", [](auto& g, auto&) { g.SetPointHint(29, 29, "p", 1); }, Block(28, 28, 29, 29)},
      {"rectangle", [](auto& g, auto&) { g.SetRectHint(14, 12, 10, 10, "r", 1); }, Block(11, 10, 13, 12)},
      {"rectangle of width 3 keeps 4 columns", [](auto& g, auto&) { g.SetRectHint(2, 2, 5, 2, "r", 1); },
       Block(2, 2, 5, 2)},
      {"line without its end", [](auto& g, auto&) { g.SetLineHint(0, 0, 3, 0, "l", false, 1); },
       Block(0, 0, 2, 0)},
      {"rotated line", [](auto& g, auto&) { g.SetLineHint(0, 5, 3, 5, "l", true, 1); }, Block(5, 0, 5, 2)},
      {"width 4 above", [](auto& g, auto& c) { c.pen_width_nom = 4; g.SetLineHint_hor_p(&c, nullptr, 2, 5, 20, true, "h"); },
       Block(2, 18, 4, 21)},
      {"width 4 below", [](auto& g, auto& c) { c.pen_width_nom = 4; g.SetLineHint_hor_p(&c, nullptr, 2, 5, 20, false, "h"); },
       Block(2, 19, 4, 22)},
      {"width 3", [](auto& g, auto& c) { c.pen_width_nom = 3; g.SetLineHint_hor_p(&c, nullptr, 2, 5, 20, true, "h"); },
       Block(2, 19, 4, 21)},
      {"vertical width 4 right", [](auto& g, auto& c) { c.pen_width_nom = 4; g.SetLineHint_ver_p(&c, nullptr, 10, 1, 3, true, "v"); },
       Block(9, 1, 12, 2)},
      {"triangle", [](auto& g, auto&) { g.SetPolygonHint({{0, 0}, {4, 0}, {0, 4}}, "t", 1); },
       Cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2},
             {0, 3}, {1, 3}, {0, 4}}},
      {"two points: no cells", [](auto& g, auto&) { g.SetPolygonHint({{0, 0}, {4, 0}}, "t", 1); }, Cells{}},
      {"empty text", [](auto& g, auto&) { g.SetRectHint(0, 0, 5, 5, "", 1); }, Cells{}},
  };
  for (const auto& c : cases) {
    // A fresh object for each case keeps the cells of one marking out of the next comparison.
    ref_gr_obj_t g;
    gr_handle_ges_t ctx;
    // Has to come before the marking, because without a map a marking leaves nothing behind.
    g.SetHintArraySize(30, 30);
    c.mark(g, ctx);
    EXPECT_EQ(MarkedCells(g), c.expected) << c.name;
  }
}

TEST(RefGrObjHints, ObjectsIndicesAndPlaceholders) {
  ref_gr_obj_t g;
  g.SetRectHint(0, 0, 5, 5, "before", 1);  // no map yet
  EXPECT_EQ(g.HintList(), nullptr);
  g.SetHintArraySize(40, 20);
  g.SetRectHint(10, 10, 14, 12, "a", 1);
  g.SetPointHint(1, 1, "a", 2);
  g.SetPointHint(5, 1, "b", 2);
  g.SetPointHint(9, 1, "a", 2);
  // Slot 0 holds an empty placeholder, so index 0 can stand for no hint. A text is compared with
  // the last one only: the second "a" reuses index 1, but the "a" after "b" gets a new entry, 3.
  ASSERT_EQ(*g.HintList(), (std::vector<std::string>{"", "a", "b", "a"}));
  const auto& objs = *g.HintObjectList();
  // One null placeholder plus four areas. Objects are not shared when the text is, so objects 1
  // and 2 both carry hint index 1.
  ASSERT_EQ(objs.size(), 5u);
  EXPECT_EQ(objs[0], nullptr);
  // The object stores the narrowed rectangle, 11 to 13, not the 10 to 14 passed in.
  EXPECT_EQ(objs[1]->Points[0], (TPoint{11, 10}));
  EXPECT_EQ(objs[1]->Points[1], (TPoint{13, 12}));
  EXPECT_EQ(objs[2]->HintIndex, 1);
  EXPECT_EQ(objs[4]->HintIndex, 3);
  // The two low bits hold the priority and the rest the hint index, so index 1 with priority 2
  // gives 6.
  EXPECT_EQ(g.GetHint1Pix(1, 1), 1u * 4 + 2);
  EXPECT_EQ(g.GetHint1Pix(-1, 0), 0u);
  EXPECT_EQ(g.GetHintByNo(0), "");
  EXPECT_EQ(g.GetHintByNo(4), "");
  // Clearing empties the cells and the texts but leaves the placeholder, so numbering starts at 1
  // again.
  g.ClearAllHints();
  EXPECT_EQ(*g.HintList(), std::vector<std::string>{""});
  EXPECT_TRUE(MarkedCells(g).empty());
  // 70000 * 70000 is 4.9 billion cells, beyond 32 bits. The earlier 40 by 20 map does not survive
  // the failed call: the size is 0 afterwards.
  EXPECT_THROW(g.SetHintArraySize(70000, 70000), std::overflow_error);
  EXPECT_EQ(g.HintArraySize, 0);
}

TEST(RefGrObjHints, HitTestPrefersPriorityWithinFivePixels) {
  ref_gr_obj_t g;
  g.SetHintArraySize(50, 50);
  g.SetRectHint(0, 0, 49, 49, "background", 1);
  g.SetLineHint(30, 10, 30, 20, "limit", false, 3);
  // The search looks around the pointer, and priority 3 beats the background's 1 even though the
  // background lies directly under it. At x 20 the line is ten pixels away and out of reach.
  EXPECT_EQ(g.GetHint(27, 15), "limit");  // three pixels beside the line
  EXPECT_EQ(g.LastHintIndex(), 2);
  EXPECT_EQ(g.GetHint(20, 15), "background");
  EXPECT_EQ(g.LastHintIndex(), 1);

  // Equal priorities: the nearer ring, then the earlier cell in ring order (top row first).
  struct RingCase {
    // Distance is counted in square rings around (20,20). A and B both lie in ring 2, and A wins
    // by its upper row although B was marked first. D in ring 2 beats C in ring 3, (26,20) in ring
    // 6 is too far, and the corner (25,25) still belongs to ring 5.
    std::vector<std::pair<TPoint, std::string>> cells;
    std::string expected;
  } rings[] = {{{{{22, 22}, "B"}, {{22, 18}, "A"}}, "A"},
               {{{{17, 20}, "C"}, {{20, 22}, "D"}}, "D"},
               {{{{26, 20}, "far"}}, ""},
               {{{{25, 25}, "corner"}}, "corner"}};
  for (const auto& c : rings) {
    ref_gr_obj_t r;
    r.SetHintArraySize(40, 40);
    for (const auto& [p, text] : c.cells) r.SetRectHint(p.x, p.y, p.x, p.y, text, 2);
    EXPECT_EQ(r.GetHint(20, 20), c.expected) << c.expected;
  }

  ref_gr_obj_t z;
  z.SetHintArraySize(20, 20);
  // Priority 0 marks an area that the hit test does not report, so the result is 0 and the last
  // index is -1.
  z.SetRectHint(5, 5, 8, 8, "zero", 0);
  EXPECT_EQ(z.GetHintNo(6, 6), 0);
  EXPECT_EQ(z.LastHintIndex(), -1);

  ref_gr_obj_t empty;
  EXPECT_EQ(empty.GetHint(1, 1), "");
}

TEST(RefGrObjHints, HighlightInvertsAndRestoresEveryPixel) {
  QImage img(20, 10, QImage::Format_RGB32);
  // Colours differ from pixel to pixel, so a pixel restored from the wrong place would show up.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) img.setPixel(x, y, qRgb(x * 10, y * 20, 77));
  const QImage before = img.copy();
  ref_gr_obj_t g;
  g.SetHintArraySize(20, 10);
  g.SetRectHint(2, 2, 4, 4, "a", 1);
  g.SetRectHint(10, 2, 12, 4, "b", 1);
  g.AddHighLightImage(&img);
  // The query comes first because it sets the index that SetHighLight then takes up.
  g.GetHintNo(3, 3);
  g.SetHighLight();
  EXPECT_EQ(g.HighlightedIndex(), 1);
  // Pixel (3,3) has the colour 30, 60, 77 and becomes 225, 195, 178. The mask leaves the unused
  // top byte of RGB32 out of the comparison.
  EXPECT_EQ(img.pixel(3, 3) & 0xFFFFFF, (before.pixel(3, 3) ^ 0xFFFFFF) & 0xFFFFFF);
  EXPECT_EQ(img.pixel(11, 3), before.pixel(11, 3));
  g.GetHintNo(11, 3);
  g.SetHighLight();  // moves to the other area
  EXPECT_EQ(img.pixel(3, 3), before.pixel(3, 3));
  g.ResetHighLight(false);
  EXPECT_EQ(g.HighlightedIndex(), -1);
  EXPECT_EQ(img, before);
}

std::string Xml(pugi::xml_node n) {
  std::ostringstream out;
  n.print(out, "", pugi::format_raw);
  return out.str();
}

TEST(RefGrObjHints, HintsToSvgWritesWholeElements) {
  ref_gr_obj_t g;
  g.SetHintArraySize(100, 100);
  // The group #(L(x)(y)) puts y on a second line. The break skips a number, so x is 1 and y is 3,
  // and the "b" after the group does not appear.
  g.SetPointHint(5, 6, "a#(L(x)(y))b", 1);
  // An unclosed "#(" is kept as text in a piece of its own, while the closed code T becomes a
  // textSpan.
  g.SetLineHint(1, 2, 3, 4, "#(T)lo #(q", false, 1);
  // The ampersand is first turned into a character reference and then escaped by the XML writer,
  // hence the doubled form; "<" is escaped by the writer alone.
  g.SetRectHint(10, 10, 14, 12, "A & B < C", 1);
  g.SetPolygonHint({{10, 20}, {30, 40}, {50, 60}}, "tri", 1);
  std::vector<TPoint> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back({i, 2 * i});
  // A hint object holds at most ten points, so the exported polygon ends at "9 18".
  g.SetPolygonHint(twelve, "Größe", 1);
  pugi::xml_document doc;
  auto svg = doc.append_child("svg");
  g.HintsToSVG(svg, 1252);
  const std::string ev = R"~( onmouseover="hintMouseOver(evt)" onmouseout="hintMouseOut(evt)"/>)~";
  EXPECT_EQ(Xml(svg),
            "<svg>"
            R"~(<circle cx="5" cy="6" r="3" fill="black" stroke="none" opacity="0" hintText_0="a" hintText_1="x" )~"
            R"~(textSpan_3="CRLF" hintText_3="y" hintLineCount="2" hintTSpanCount="4")~" + ev +
            R"~(<line x1="1" y1="2" x2="3" y2="4" fill="none" stroke="black" stroke-width="4" opacity="0" )~"
            R"~(textSpan_0="T" hintText_0="lo " hintText_1="#(" hintText_2="q" hintLineCount="1" hintTSpanCount="3")~" + ev +
            R"~(<rect x="11" y="10" width="2" height="2" fill="black" stroke="none" opacity="0" )~"
            R"~(hintText_0="A &amp;#x26; B &lt; C" hintLineCount="1" hintTSpanCount="1")~" + ev +
            R"~(<polygon points="10 20,30 40,50 60" fill="black" stroke="none" opacity="0" hintText_0="tri" )~"
            R"~(hintLineCount="1" hintTSpanCount="1")~" + ev +
            R"~(<polygon points="0 0,1 2,2 4,3 6,4 8,5 10,6 12,7 14,8 16,9 18" fill="black" stroke="none" opacity="0" )~"
            R"~(hintText_0="Gr&amp;#xF6;&amp;#xDF;e" hintLineCount="1" hintTSpanCount="1")~" + ev + "</svg>");
  pugi::xml_document doc2;
  auto svg2 = doc2.append_child("svg");
  // Code page 1250 adds the hintUniCode attribute, which the 1252 output above does not have.
  g.HintsToSVG(svg2, 1250);
  EXPECT_STREQ(svg2.first_child().attribute("hintUniCode").value(), "1");
}

TEST(RefGrObjHints, NestedLineGroupsConvertAsNestedCalls) {
  struct Converted {
    pugi::xml_document doc;
    pugi::xml_node el;
    int32_t lines = 1, spans = 0;
    // el is a handle into doc, so doc has to stay declared before it: members are initialised in
    // declaration order.
    explicit Converted(const std::string& text) : el(doc.append_child("g")) {
      HintTextToSVG(el, text, 1252, lines, spans);
    }
  };
  const Converted nested("#(L(a#(L(b)(c))d)(e))z");
  // Pieces a and b take 0 and 1, and each break moves on by one more, giving 3 and 5. The text
  // after the inner group stays with its second line as "c))d", and the z after the outer group is
  // dropped.
  EXPECT_EQ(Xml(nested.el), R"~(<g hintText_0="a" hintText_1="b" textSpan_3="CRLF" hintText_3="c))d" )~"
                            R"~(textSpan_5="CRLF" hintText_5="e"/>)~");
  EXPECT_EQ(nested.lines, 3);
  EXPECT_EQ(nested.spans, 6);
  // a name set twice, or held by the element before, keeps its place and takes the last value
  pugi::xml_document held;
  auto g = held.append_child("g");
  g.append_attribute("hintText_1").set_value("old");
  g.append_attribute("id").set_value("7");
  int32_t lines = 1, spans = 0;
  // T and H both aim at textSpan_0 as no text lies between them, so H remains; b then overwrites
  // the held hintText_1 in place.
  HintTextToSVG(g, "#(T)#(H)a#(N)b", 1252, lines, spans);
  EXPECT_EQ(Xml(g), R"~(<g hintText_1="b" id="7" textSpan_0="H" hintText_0="a" textSpan_1="N"/>)~");
  // held names out of order, twice, in another spelling of the number; a code after a line break
  // takes the break's name
  pugi::xml_document mixed;
  auto m = mixed.append_child("g");
  for (const auto& [held_name, value] : std::vector<std::pair<const char*, const char*>>{
           {"hintText_2", "old2"}, {"textSpan_01", "x"}, {"hintText_0", "old0"}, {"textSpan_3", "old3"}, {"hintText_0", "dup"}})
    m.append_attribute(held_name).set_value(value);
  lines = 1, spans = 0;
  // The a goes to the first of the two hintText_0 attributes and "dup" stays. textSpan_01 is a
  // different name from textSpan_0, so a new attribute is appended. The break would set textSpan_3
  // to CRLF, but the code N right after it replaces that value.
  HintTextToSVG(m, "#(T)a#(L(b)(#(N)c))", 1252, lines, spans);
  EXPECT_EQ(Xml(m), R"~(<g hintText_2="old2" textSpan_01="x" hintText_0="a" textSpan_3="N" hintText_0="dup" )~"
                    R"~(textSpan_0="T" hintText_1="b" hintText_3="c"/>)~");
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(spans, 4);
  // a group nested deeper than any stack would hold, and a long group of lines
  const int depth = 200000;
  std::string deep;
  for (int i = 0; i < depth; ++i) deep += "#(L(";
  // None of the groups reaches a second part, so there is no break and the line count stays 1.
  const Converted deep_one(deep + "x");
  EXPECT_EQ(Xml(deep_one.el), R"~(<g hintText_0="x"/>)~");
  EXPECT_EQ(deep_one.lines, 1);
  const int width = 2000;  // each line sets its attributes on the one element
  std::string flat = "#(L(";
  for (int i = 0; i < width; ++i) flat += "#(L(y)(";
  const Converted wide(flat + "w))");
  EXPECT_EQ(wide.lines, 1 + width);
  // Each y uses one number and the break after it another, so w ends up at 2 * 2000 = 4000.
  EXPECT_STREQ(wide.el.last_attribute().name(), ("hintText_" + std::to_string(2 * width)).c_str());
  EXPECT_STREQ(wide.el.last_attribute().value(), "w");
}

TEST(RefGrObj, SettingsCacheAndCompatStrings) {
  ref_gr_obj_t g;
  EXPECT_EQ(g.CharSettingRec().ChangeModeChar, 16);
  EXPECT_EQ(g.CharSettingRec().MerkmalsartFilter, 3);
  g.p_graf_rec()->KeyInfo.grafik_key = 1713;
  g.p_graf_rec()->config_key = 7;
  EXPECT_TRUE(g.IsUsedAsDesigner());
  g.SetCache_keys(1713, 2, 7, 8);
  // 0x1FF sets the nine bits below the forced reload flag 0x200, which shows that other work flags
  // do not prevent use of the cache.
  const uint64_t todo = 0x1FF, forced = 0x200;
  EXPECT_TRUE(g.LoadFromCache(1713, 2, 7, 8, &todo));
  EXPECT_FALSE(g.LoadFromCache(1713, 2, 7, 8, nullptr));
  EXPECT_FALSE(g.LoadFromCache(1713, 2, 7, 8, &forced));
  EXPECT_FALSE(g.LoadFromCache(1713, 2, 7, 9, &todo));
  // Only the cache keys go back to zero, which is why a query with four zeros matches below.
  g.ResetCache_keys();
  EXPECT_EQ(g.p_graf_rec()->KeyInfo.grafik_key, 1713);  // the graphic keeps its identity
  EXPECT_EQ(g.p_graf_rec()->config_key, 7);
  EXPECT_TRUE(g.LoadFromCache(0, 0, 0, 0, &todo));

  g.SetCompatStr_XYZ("xyz");
  g.IgnoreCompatStrings = true;
  // While the flag is set the setter stores nothing, but the string set before it is kept.
  g.SetCompatStr_Keys("keys");
  EXPECT_EQ(g.CompatStr_XYZ(), "xyz");
  EXPECT_EQ(g.CompatStr_Keys(), "");

  ref_gr_obj_t other;
  other.init_first_all(1, 2, false, 0);
  EXPECT_EQ(other.ButtonList()->FontName, "");
  other.SetFunctionList("F1");
  other.CharSettingRec().StartTeilNr = 42;
  other.DefStyleDiffStr = "diff";
  other.DefInfoKonfigApplied = true;
  other.SetHintArraySize(5, 5);
  // Settings and strings are taken over, whereas the hint map and DefInfoKonfigApplied stay with
  // their own object.
  g.GetAllPropsFrom(other);
  EXPECT_EQ(g.FunctionList(), "F1");
  EXPECT_EQ(g.CharSettingRec().StartTeilNr, 42);
  EXPECT_EQ(g.DefStyleDiffStr, "diff");
  EXPECT_FALSE(g.DefInfoKonfigApplied);
  EXPECT_EQ(g.HintArrayWidth, 0);
  EXPECT_NE(g.ButtonList(), nullptr);
  std::string json;
  EXPECT_EQ(g.SetAllPropsToJson(json), E_NOTIMPL);
}

TEST(RefGrObj, FreeSubFormList) {
  std::unique_ptr<TSubFormList> none;
  EXPECT_EQ(FreeSubFormList(none), 0);
  auto list = std::make_unique<TSubFormList>();
  list->push_back(std::make_unique<sub_form_rec_t>());
  list->back()->p_ausgabe_rec = std::make_unique<ausgabe_rec_t>();
  // A null entry in the list must be tolerated, and so must a null list, which also returns 0.
  list->push_back(nullptr);
  EXPECT_EQ(FreeSubFormList(list), 0);
  EXPECT_EQ(list, nullptr);
}

}  // namespace
}  // namespace lorvik
