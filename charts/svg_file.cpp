/*
 * Records drawing calls as an in-memory enhanced metafile, replays that recording into SVG
 * elements, and converts between Qt images and the DIBs the recording carries. The canvas writes
 * pens, brushes and fonts only when a shape needs them and hands its bytes over when it finishes,
 * so it must finish before the document is converted or saved. The document replays the records in
 * order against its own current pen, font, clip and position. Saving serialises the DOM, repairs
 * the text, then puts the image files in place and the document last.
 */
#include "charts/svg_file.h"

#include <QFontMetrics>
#include <QRawFont>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "charts/qt_canvas.h"
#include "charts/ref_gr_obj.h"
#include "charts/svg_text.h"
#include "core/sys_record.h"
#include "core/text_utils.h"
#include "graphics/font_info.h"
#include "platform/os/number_text.h"
#include "platform/os/private_files.h"
#include "platform/xml/xml_helpers.h"

namespace lorvik {

namespace {

constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";
constexpr const char* kDoctype =
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.0//EN\" "
    "\"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">";
// Serialised size in bytes from which the document is left unindented: 1,499,999 is indented,
// 1,500,000 is not.
constexpr size_t kIndentLimit = 1500000;

// The large buffers of the last export on this thread, taken over by the next one: fresh memory
// costs a page fault per page on first touch, which outweighed a repeated export's own work.
// A buffer over the limit is let go, so that one huge export does not keep its memory.
constexpr size_t kSpareLimit = size_t{32} << 20;
// Capacity is what counts here, not content: each taker clears or reassigns its buffer before use,
// so the text or records of an earlier export do not show through.
struct SpareBuffers {
  TEmfBytes metafile;
  std::string path, document;
};
// One set per thread, so exports on different threads share no buffer and need no lock.
SpareBuffers& Spares() {
  thread_local SpareBuffers spares;
  return spares;
}
// Moves `used` into the spare slot if it is the larger of the two and at most 32 MiB; otherwise
// both stay as they are. After a move `used` has no dependable content, so call this once its
// bytes are done with.
template <class Buffer>
void KeepSpare(Buffer& spare, Buffer& used) {
  if (used.capacity() > spare.capacity() && used.capacity() <= kSpareLimit) spare = std::move(used);
}

// Shortest text that reads back as the same double, with a point.
std::string Num(double v) {
  // Room for any double in shortest form, at most 24 characters, as in -2.2250738585072014e-308.
  // to_chars ignores the locale, so the point cannot turn into a comma; 3.0 comes out as "3".
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Red sits in the lowest byte, as in a GDI colour: 0x00C0FF gives rgb(255,192,0).
std::string Rgb(uint32_t c) {
  return "rgb(" + std::to_string(c & 0xFF) + "," + std::to_string((c >> 8) & 0xFF) + "," +
         std::to_string((c >> 16) & 0xFF) + ")";
}

void Attr(pugi::xml_node el, const char* name, const std::string& v) { el.append_attribute(name).set_value(v.c_str()); }
void Attr(pugi::xml_node el, const char* name, int64_t v) { Attr(el, name, std::to_string(v)); }

// Four digits are the minimum: 0x3B1 gives "&#x03B1;" and 0x1F600 gives "&#x1F600;". The DOM
// escapes the ampersand on saving and FinishLines undoes that, so the reference reaches the file
// intact.
std::string Hex4(uint32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "&#x%04X;", c);
  return buf;
}

// The low four bits of a GDI pen style pick the pattern: 1 dash, 2 dot, 3 dash-dot, 4
// dash-dot-dot. Solid, null and other styles give null, and the callers then leave the attribute
// out.
const char* DashArray(uint32_t style) {
  switch (style & 0x0F) {
    case 1: return "14,5";
    case 2: return "3,3";
    case 3: return "8,5,2,5";
    case 4: return "10,4,2,4,2,4";
    default: return nullptr;
  }
}

// The Symbol font's characters as Unicode; 0 for a character that is dropped.
uint32_t SymbolToUnicode(uint32_t c) {
  if (c <= 64) return c;
  switch (c) {
    case 'A': case 'B': case 'D': case 'E': case 'I': case 'O': case 'P': case 'S': case 'T': case 'U':
    case 'a': case 'b': case 'd': case 'e': case 'i': case 'o': case 'p': case 's': case 't': case 'u':
      // These letters keep a fixed distance to their Greek counterparts: 'A' 0x41 + 0x350 = 0x391,
      // 'a' 0x61 + 0x350 = 0x3B1. The letters below break that step and need entries of their own.
      return c + 0x350;
    case 'C': return 0x03A7; case 'c': return 0x03C7;
    case 'F': return 0x03A6; case 'f': return 0x03D5;
    case 'G': return 0x0393; case 'g': return 0x03B3;
    case 'H': return 0x0397; case 'h': return 0x03B7;
    case 'J': return 0x03D1; case 'j': return 0x03C6;
    case 'K': return 0x039A; case 'k': return 0x03BA;
    case 'L': return 0x039B; case 'l': return 0x03BB;
    case 'M': return 0x039C; case 'm': return 0x03BC;
    case 'N': return 0x039D; case 'n': return 0x03BD;
    case 'Q': return 0x0398; case 'q': return 0x03B8;
    case 'R': return 0x03A1; case 'r': return 0x03C1;
    case 'V': return 0x03C2;
    case 'W': return 0x03A9; case 'w': return 0x03C9;
    case 'X': return 0x039E; case 'x': return 0x03BE;
    case 'Y': return 0x03A8; case 'y': return 0x03C8;
    case 'Z': return 0x0396; case 'z': return 0x03B6;
    case 161: return 0x03D2;
    case 171: return 0x2194; case 172: return 0x2190; case 173: return 0x2191; case 174: return 0x2192;
    case 175: return 0x2193;
    case 177: return 0x00B1;
    case 209: return 0x2207;
    default: return 0;
  }
}

// Tab, LF and CR are the characters below 0x20 that XML 1.0 admits; one of the others would make
// the file unreadable to a parser, so TextOut drops them.
bool IsControl(uint32_t c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// A kept character of a drawn text: "&" as its reference (the file writer turns "&amp;#" back
// into "&#"), other characters below 124 as they are.
void AppendKept(std::string& out, uint32_t c) {
  // Needed for a plain "&" too: a drawn "&#65;" left as it is would be saved as "&amp;#65;", and
  // FinishLines would then make it a live reference that shows "A".
  if (c == '&') out += "&#x26;";
  else out += static_cast<char>(c);
}

// The UTF-16 units from `s` (n units, up to a NUL) as code points; a surrogate pair becomes
// one character, a lone surrogate U+FFFD.
std::vector<uint32_t> CodePoints(const uint8_t* s, uint32_t n) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t c = EmfGet<uint16_t>(s + 2 * i);
    if (c == 0) break;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n) {
      const uint32_t lo = EmfGet<uint16_t>(s + 2 * (i + 1));
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of i passes
        // over the low half, which would otherwise be taken for a lone surrogate.
        out.push_back(0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00));
        ++i;
        continue;
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    out.push_back(c);
  }
  return out;
}

// The face field of a LOGFONTW has 32 units with its NUL, hence at most 31 to read; RealiseFont
// writes with the same limit.
std::string FaceName(const ExtLogFontW& f) {
  std::string face;
  CharArrayToStr(f.elfLogFont.lfFaceName, 31, face);
  return face;
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// In a bitmap header, offset 4 is the width and 8 the signed height. Callers first check that the
// block covers a whole header.
int32_t DibInt(const uint8_t* bmi, int off) { return EmfGet<int32_t>(bmi + off); }

// Bit of a monochrome bitmap at (x, y) counted from the top, rows stored bottom-up unless the
// height is negative.
bool MaskBit(const std::vector<uint8_t>& bits, int32_t w, int32_t h_signed, int32_t x, int32_t y) {
  // Widened before abs, since the absolute value of INT32_MIN does not fit 32 bits.
  const int64_t h = std::abs(int64_t{h_signed});
  if (w <= 0 || x < 0 || y < 0 || x >= w || y >= h) return false;
  // Rows are padded to 32 bits: w = 40 gives (40 + 31) / 32 * 4 = 8 bytes. With h = 3 stored
  // bottom-up, pixel (10, 0) is in stored row 2, byte 2 * 8 + 1 = 17, bit 7 - 2 = 5.
  const uint64_t row_bytes = ((uint64_t(w) + 31) / 32) * 4;
  const uint64_t row = h_signed > 0 ? uint64_t(h - 1 - y) : uint64_t(y);
  const uint64_t at = row * row_bytes + uint64_t(x) / 8;
  // Bits that end before the stated height read as 0 here, which the callers take as opaque.
  if (at >= bits.size()) return false;
  return (bits[at] >> (7 - x % 8)) & 1;
}

// The script shows and hides the hint box. It looks up hintElement_0, hintElement_Rect and
// hintElement_Text, which DocumentText creates, and reads hintLineCount, hintTSpanCount,
// hintText_i and textSpan_i from the element whose handler fired, so a name changed here must
// change there too. Two lines give a box 15 * 2 + 5 = 35 units high.
std::string HintScript(const std::string& unicode_font) {
  const char* lines[] = {
      "function hintMouseOver(evt)",
      "{",
      "  var hintWidth = 100;",
      "  var lineFeed = 15;",
      "  var source = evt.currentTarget;",
      "  if (!source) return;",
      "  var doc = source.ownerDocument;",
      "  var svgElement = doc.documentElement;",
      "  var lineCount = Number(source.getAttribute('hintLineCount'));",
      "  if (!(lineCount >= 1)) lineCount = 1;",
      "  var textSpanCount = Number(source.getAttribute('hintTSpanCount'));",
      "  var xLeft = 0;",
      "  var yHeight = lineFeed * lineCount + 5;",
      "  var yTop = (evt.clientY - svgElement.currentTranslate.y) / svgElement.currentScale - yHeight;",
      "  if (yTop < 0) yTop = 0;",
      "  var yTextPos = yTop + 14;",
      "  var textElement = doc.getElementById('hintElement_Text');",
      "  if (textElement) {",
      "    textElement.setAttribute('x', xLeft + 4);",
      "    textElement.setAttribute('y', yTextPos);",
      "    if (source.hasAttribute('hintUniCode'))",
      "      textElement.setAttribute('font-family', '@UNICODEFONT@');",
      "    else",
      "      textElement.setAttribute('font-family', 'Arial');",
      "    while (textElement.firstChild) textElement.removeChild(textElement.firstChild);",
      "    if (source.hasAttribute('hintText_0'))",
      "      textElement.appendChild(doc.createTextNode(source.getAttribute('hintText_0')));",
      "    var tempHintWidth = 0, maxHintWidth = 0, newHintWidth = 0, lastHintWidth = 0;",
      "    for (var i = 1; i <= textSpanCount; i++) {",
      "      if (source.hasAttribute('textSpan_' + i)) {",
      "        var span = doc.createElementNS('http://www.w3.org/2000/svg', 'tspan');",
      "        textElement.appendChild(span);",
      "        var kind = source.getAttribute('textSpan_' + i);",
      "        if (kind == 'CRLF') {",
      "          yTextPos += lineFeed;",
      "          span.setAttribute('x', xLeft + 4);",
      "          span.setAttribute('y', yTextPos);",
      "          span.setAttribute('id', 'tSpanNode_CRLF_' + i);",
      "          tempHintWidth = textElement.getComputedTextLength();",
      "          newHintWidth = tempHintWidth - lastHintWidth;",
      "          if (newHintWidth > maxHintWidth) maxHintWidth = newHintWidth;",
      "          lastHintWidth = tempHintWidth;",
      "        } else if (kind == 'H') {",
      "          span.setAttribute('y', yTextPos - 5);",
      "          span.setAttribute('font-size', 9);",
      "        } else if (kind == 'T') {",
      "          span.setAttribute('y', yTextPos + 3);",
      "          span.setAttribute('font-size', 9);",
      "        } else if (kind == 'N') {",
      "          span.setAttribute('y', yTextPos);",
      "          span.setAttribute('font-size', 12);",
      "        }",
      "      }",
      "      if (source.hasAttribute('hintText_' + i))",
      "        textElement.appendChild(doc.createTextNode(source.getAttribute('hintText_' + i)));",
      "    }",
      "    doc.getElementById('hintElement_0').setAttribute('display', 'inline');",
      "    tempHintWidth = textElement.getComputedTextLength();",
      "    newHintWidth = tempHintWidth - lastHintWidth;",
      "    if (newHintWidth > maxHintWidth) maxHintWidth = newHintWidth;",
      "    hintWidth = maxHintWidth;",
      "    xLeft = (evt.clientX - svgElement.currentTranslate.x) / svgElement.currentScale - hintWidth - 8;",
      "    if (xLeft < 0) xLeft = 0;",
      "    textElement.setAttribute('x', xLeft + 4);",
      "    for (var i = 1; i <= textSpanCount; i++) {",
      "      var crlf = doc.getElementById('tSpanNode_CRLF_' + i);",
      "      if (crlf) crlf.setAttribute('x', xLeft + 4);",
      "    }",
      "  }",
      "  var rectElement = doc.getElementById('hintElement_Rect');",
      "  if (rectElement) {",
      "    rectElement.setAttribute('x', xLeft);",
      "    rectElement.setAttribute('y', yTop);",
      "    rectElement.setAttribute('width', hintWidth + 8);",
      "    rectElement.setAttribute('height', yHeight);",
      "    rectElement.setAttribute('rx', 5);",
      "    rectElement.setAttribute('ry', 5);",
      "  }",
      "}",
      "function hintMouseOut(evt)",
      "{",
      "  evt.currentTarget.ownerDocument.getElementById('hintElement_0').setAttribute('display', 'none');",
      "}",
  };
  std::string out;
  for (const char* l : lines) {
    std::string line = l;
    if (const size_t p = line.find("@UNICODEFONT@"); p != std::string::npos) {
      std::string font;
      for (char c : unicode_font)
        if (c != '\'' && c != '\\' && c != ']') font += c;  // stays inside the quotes and the CDATA
      // 13 is the length of the placeholder; change both together.
      line.replace(p, 13, font);
    }
    out += line + "\r\n";
  }
  return out;
}

}  // namespace

// --- the document ---

void TSVGfile::InitState() {
  // Both constructors run this first. An empty FUniCodeFont lets GetUniCodeFont choose from the
  // font table, and an empty FActiveRegion means that no clip is in force.
  CurrentPosition = {0, 0};
  CurrentLinePath = pugi::xml_node();
  CurrentLinePathD.clear();
  FActiveRegion.clear();
  FMaskBitmap.reset();
  FUniCodeFont.clear();
}

// Builds a document of its own, with title, description, hint script and an empty defs ahead of
// the drawn elements that are appended later. LorvikForm may be null: the document then has no
// caption from a form and DocumentText adds no hints.
TSVGfile::TSVGfile(system_rec_t* p_system_rec_in, TLorvikFormIntf* LorvikForm, int32_t CountryCode_in) {
  InitState();
  CountryCode = CountryCode_in;
  ref_gr_obj_form = LorvikForm ? LorvikForm->Get_Ref_Gr_Obj() : nullptr;
  p_system_rec = p_system_rec_in;
  Own_Xml_Doc = true;
  // own_doc_ keeps the document alive; xml_doc merely points to it, as it points to the caller's
  // document in the other constructor.
  own_doc_ = std::make_unique<pugi::xml_document>();
  xml_doc = own_doc_.get();
  SVGNode = xml_doc->append_child("svg");
  Attr(SVGNode, "xmlns", kSvgNamespace);
  const std::string caption = SvgTextRefs(LorvikForm ? LorvikForm->GetCxCaption() : std::string());
  SVGNode.append_child("title").text().set(caption.c_str());
  SVGNode.append_child("desc").text().set(("\"" + caption + "\" - as SVG, SVG plugin required").c_str());
  auto script = SVGNode.append_child("script");
  Attr(script, "type", "text/ecmascript");
  // CDATA keeps the script's "<" signs from being escaped. InitState has to run earlier, as
  // GetUniCodeFont reads FUniCodeFont.
  script.append_child(pugi::node_cdata).set_value(HintScript(GetUniCodeFont()).c_str());
  FDefsNode = SVGNode.append_child("defs");
}

// Adds to a document that the caller owns, under SVGNode_in, so both must live as long as this
// object works on them. No defs node is made here; SetRectRgn adds one when the first clip needs
// it.
TSVGfile::TSVGfile(system_rec_t* p_system_rec_in, pugi::xml_document* xml_doc_in, pugi::xml_node SVGNode_in,
                   int32_t CountryCode_in) {
  InitState();
  CountryCode = CountryCode_in;
  p_system_rec = p_system_rec_in;
  xml_doc = xml_doc_in;
  SVGNode = SVGNode_in;
}

TSVGfile::~TSVGfile() {
  // The next canvas and the next long path on this thread can take these over. KeepSpare declines
  // a buffer no larger than the one it already holds.
  KeepSpare(Spares().metafile, FMetafile);
  KeepSpare(Spares().path, CurrentLinePathD);
}

// Order of choice: a font set explicitly, then the first one flagged in the table entry for the
// current font's charset, in the order tested below, then `fallback`. Without a table, or without
// an entry for the charset, the answer is Arial Unicode MS.
std::string TSVGfile::GetUniCodeFont(const std::string& fallback) const {
  if (!FUniCodeFont.empty()) return FUniCodeFont;
  const FontInfoRec_t* table =
      p_system_rec && p_system_rec->p_global_rec ? p_system_rec->p_global_rec->P_font_info.get() : nullptr;
  if (!table) return "Arial Unicode MS";
  const FontInfoEntry* e =
      FindFontInfoByCharSet(&table->GlobalFontInfoList, CurrentFont.elfLogFont.lfCharSet);
  if (!e || e->HasArialUnicodeMS) return "Arial Unicode MS";
  if (e->HasMicrosoftJhengHei) return "Microsoft JhengHei";
  if (e->HasMicrosoftYaHei) return "Microsoft YaHei";
  if (e->HasGulim) return "Gulim";
  if (e->HasBatang) return "Batang";
  if (e->HasAngsanaNew) return "Angsana New";
  if (e->HasBitstreamCyberbit) return "Bitstream Cyberbit";
  return fallback;
}

// For "out/chart.svg" and ".png" the result is out/chart_images/img_, the number and .png. Each
// call uses up a number even if the write then fails, so names do not repeat within an export.
// Without a document name there is nothing to put images beside, and the empty result makes
// WriteImage fail.
std::string TSVGfile::GetImageFileName(const std::string& FileExt) {
  if (FFileName.empty()) return {};
  ++FImageFileCount;
  std::string num;
  if (FImageFileCount < 1000) PadString(std::to_string(FImageFileCount), '0', false, 3, num);
  else num = std::to_string(FImageFileCount);
  std::filesystem::path p(FFileName);
  p.replace_extension();
  return p.string() + "_images/img_" + num + FileExt;
}

// Sets the clip for the elements created from now on. A rectangle seen before reuses its clipPath,
// so a chart that switches between a few areas defines each of them once.
void TSVGfile::SetRectRgn(const TRect& r) {
  FActiveRegion.clear();
  // The whole page needs no clip. Width and Height have to be set before the conversion for this
  // comparison to hold.
  if (r == TRect{0, 0, Width, Height}) return;
  for (const auto& [name, rect] : FRectRegions)
    if (rect == r) {
      FActiveRegion = name;
      return;
    }
  std::string num;
  PadString(std::to_string(FRectRegions.size() + 1), '0', false, 3, num);
  // Each new rectangle joins the list, so its size plus one gives an id not used yet.
  const std::string name = "ClipRgn_" + num;
  FRectRegions.emplace_back(name, r);
  if (!FDefsNode) FDefsNode = SVGNode.append_child("defs");
  auto clip = FDefsNode.append_child("clipPath");
  Attr(clip, "id", name);
  auto rect = clip.append_child("rect");
  Attr(rect, "x", r.Left), Attr(rect, "y", r.Top);
  // Widened before subtracting: from -1 to 2147483647 is more than 32 bits can hold.
  Attr(rect, "width", int64_t{r.Right} - r.Left), Attr(rect, "height", int64_t{r.Bottom} - r.Top);
  FActiveRegion = name;
}

// A null pen has no case of its own here: the canvas records it with width 0, and SVG paints
// nothing for a stroke of that width.
void TSVGfile::SetSvgPenAttributes(pugi::xml_node el) const {
  Attr(el, "stroke", Rgb(CurrentPen.lopnColor));
  Attr(el, "stroke-width", CurrentPen.lopnWidthX);
  if (const char* dash = DashArray(CurrentPen.lopnStyle)) Attr(el, "stroke-dasharray", dash);
}

void TSVGfile::SetSvgBrushAttributes(pugi::xml_node el) const {
  auto fill = el.append_attribute("fill");
  fill.set_value(Rgb(CurrentBrush.lbColor).c_str());
  // Style 1 is GDI's null brush: the outline is drawn and the inside left open. It has to be
  // written out, as SVG fills with black when nothing is said.
  if (CurrentBrush.lbStyle == 1) fill.set_value("none");
}

pugi::xml_node TSVGfile::NewElement(const char* name) { return SVGNode.append_child(name); }

namespace {
// The clip of the region in force, as the element's last attribute.
void Clip(pugi::xml_node el, const std::string& region) {
  if (!region.empty()) Attr(el, "clip-path", "url(#" + region + ")");
}
}  // namespace

void TSVGfile::FlushPath() {
  // Segments gather in CurrentLinePathD and reach the DOM here in one go; setting the attribute at
  // each line would copy the whole path every time. With no path open nothing happens.
  if (CurrentLinePath) CurrentLinePath.attribute("d").set_value(CurrentLinePathD.data(), CurrentLinePathD.size());
}

void TSVGfile::ClosePath() {
  // The flush comes before the node and the text are let go, or the segments would be lost. clear
  // keeps the capacity for the next path.
  FlushPath();
  CurrentLinePath = pugi::xml_node();
  CurrentLinePathD.clear();
}

void TSVGfile::MakeSVGNode() {
  // The conversion has to come first: the first bitmap it writes creates the folder object, so a
  // null folder afterwards means there is nothing to publish.
  ConvertMetafile();
  // Converted into a document the caller writes: the images take their names now (SaveToFile
  // names them only once its document is made).
  if (!image_folder_) return;
  if (image_failed_) {
    image_folder_->Discard();
  } else if (std::string error; !image_folder_->Publish(&error)) {
    image_failed_ = true;
    FLastError = "The image files could not be written: " + error;
  }
}

void TSVGfile::ConvertMetafile() {
  // A view over FMetafile, not a copy, so those bytes must not change during the loop.
  EmfReader reader(std::string_view(reinterpret_cast<const char*>(FMetafile.data()), FMetafile.size()));
  EmfRecord rec;
  // A recording that does not start with a header draws nothing.
  if (!reader.Next(rec) || rec.Type != EMR_HEADER) return;
  while (reader.Next(rec)) {
    // What is still to come, from which EMR_LINETO sizes its path buffer.
    records_left_ = reader.Remaining();
    Convert(rec);
  }
  // The last path has no later MoveTo to close it; without this call its d attribute would stay
  // empty.
  ClosePath();
}

// Replays one record. Offsets count from the record's start, so fields begin at 8, after type and
// size. A record too short for its fields is passed over with the state unchanged, and so is a
// type not listed here. Create and select records set the current pen, brush or font, and the
// shapes that follow take their style from them.
void TSVGfile::Convert(const EmfRecord& rec) {
  switch (rec.Type) {
    case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYGON16: case EMR_POLYLINE16: {
      // The bounds fill bytes 8 to 23, the count is at 24 and the points start at 28, four bytes
      // each in the 16-bit forms and eight in the others.
      if (!rec.Has(24, 4)) return;
      const uint32_t count = rec.Get<uint32_t>(24);
      const bool small = rec.Type == EMR_POLYGON16 || rec.Type == EMR_POLYLINE16;
      const uint32_t pt_size = small ? 4 : 8;
      // Multiplied in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits and pass
      // the check.
      if (!rec.Has(28, uint64_t{count} * pt_size)) return;
      std::string points;
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = 28 + i * pt_size;
        const int32_t x = small ? rec.Get<int16_t>(at) : rec.Get<int32_t>(at);
        const int32_t y = small ? rec.Get<int16_t>(at + 2) : rec.Get<int32_t>(at + 4);
        if (i) points += ',';
        points += std::to_string(x) + ' ' + std::to_string(y);
      }
      const bool polygon = rec.Type == EMR_POLYGON || rec.Type == EMR_POLYGON16;
      auto el = NewElement(polygon ? "polygon" : "polyline");
      Attr(el, "points", points);
      if (polygon) {
        SetSvgPenAttributes(el);
        SetSvgBrushAttributes(el);
      } else {
        // An open line has to say "none", or SVG would fill the area between its ends with black.
        Attr(el, "fill", "none");
        SetSvgPenAttributes(el);
      }
      Clip(el, FActiveRegion);
      return;
    }
    case EMR_SETTEXTALIGN:
      if (rec.Has(8, 4)) CurrentTextAlign = rec.Get<uint32_t>(8);
      return;
    case EMR_SETTEXTCOLOR:
      if (rec.Has(8, 4)) CurrentTextColor = rec.Get<uint32_t>(8);
      return;
    case EMR_MOVETOEX:
      if (!rec.Has(8, 8)) return;
      // A move ends the open path. The next element is made by the first line after it, so a move
      // without a line leaves nothing in the document.
      ClosePath();
      CurrentPosition = rec.PointAt(8);
      return;
    case EMR_LINETO: {
      if (!rec.Has(8, 8)) return;
      const TPoint p = rec.PointAt(8);
      if (!CurrentLinePath) {
        // The element takes its place in the painting order at the first segment, together with
        // the pen and clip then in force; the lines that follow add coordinates alone.
        CurrentLinePath = NewElement("path");
        // Room for every line record that may follow: address space only, touched as it fills.
        const size_t room = std::min<size_t>(records_left_ / 16 * 24, size_t{64} << 20) + 32;
        // The spare is taken if the present buffer is too small and the spare is larger, so a path
        // does not trade down.
        if (std::string& spare = Spares().path; CurrentLinePathD.capacity() < room &&
                                                spare.capacity() > CurrentLinePathD.capacity())
          CurrentLinePathD.swap(spare);
        CurrentLinePathD.clear();
        CurrentLinePathD.reserve(room);
        CurrentLinePathD += "M" + std::to_string(CurrentPosition.x) + "," + std::to_string(CurrentPosition.y);
        // An empty d holds the attribute's place; FlushPath finds it by name and fills it.
        CurrentLinePath.append_attribute("d");
        Attr(CurrentLinePath, "fill", "none");
        SetSvgPenAttributes(CurrentLinePath);
        Clip(CurrentLinePath, FActiveRegion);
      }
      // " L" + x + "," + y, without temporaries: a long curve is one path of many segments.
      char buf[32] = {' ', 'L'};
      // " L", two numbers of at most 11 characters and the comma make 25 of the 32 bytes, so
      // to_chars cannot run out of room.
      char* e = std::to_chars(buf + 2, buf + sizeof buf - 1, p.x).ptr;  // one byte kept for the comma
      *e++ = ',';
      e = std::to_chars(e, buf + sizeof buf, p.y).ptr;
      CurrentLinePathD.append(buf, e);
      CurrentPosition = p;
      return;
    }
    case EMR_SELECTOBJECT: {
      if (!rec.Has(8, 4)) return;
      const uint32_t h = rec.Get<uint32_t>(8);
      // The first list that knows the handle decides; the canvas gives a handle to one live object
      // at a time. An unknown handle changes nothing. The Current values are copies, so they
      // outlast a later delete record.
      if (auto it = PenList.find(h); it != PenList.end()) CurrentPen = it->second;
      else if (auto ib = BrushList.find(h); ib != BrushList.end()) CurrentBrush = ib->second;
      else if (auto jf = FontList.find(h); jf != FontList.end()) CurrentFont = jf->second;
      return;
    }
    case EMR_CREATEPEN: {
      if (!rec.Has(8, 20)) return;
      LogPen pen;
      pen.lopnStyle = rec.Get<uint32_t>(12);
      pen.lopnWidthX = rec.Get<int32_t>(16);
      pen.lopnWidthY = rec.Get<int32_t>(20);
      pen.lopnColor = rec.Get<uint32_t>(24);
      PenList[rec.Get<uint32_t>(8)] = pen;
      // Current at once, without waiting for the select record that the canvas writes next;
      // brushes and fonts do the same.
      CurrentPen = pen;
      return;
    }
    case EMR_CREATEBRUSHINDIRECT: {
      if (!rec.Has(8, 16)) return;
      LogBrush32 brush{rec.Get<uint32_t>(12), rec.Get<uint32_t>(16), rec.Get<uint32_t>(20)};
      BrushList[rec.Get<uint32_t>(8)] = brush;
      CurrentBrush = brush;
      return;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
      if (!rec.Has(12, kLogFontSize)) return;
      ExtLogFontW font;
      // Copies what the record holds, but no more than the structure takes. After a shorter font
      // record the remaining fields keep the values `font` was created with.
      std::memcpy(&font, rec.Data + 12, std::min<uint32_t>(rec.Size - 12, kExtLogFontWSize));
      FontList[rec.Get<uint32_t>(8)] = font;
      CurrentFont = font;
      return;
    }
    case EMR_DELETEOBJECT: {
      if (!rec.Has(8, 4)) return;
      const uint32_t h = rec.Get<uint32_t>(8);
      // Same order as selection, stopping at the first list that held the handle.
      if (!PenList.erase(h) && !BrushList.erase(h)) FontList.erase(h);
      return;
    }
    case EMR_RECTANGLE: case EMR_ELLIPSE: case EMR_ROUNDRECT: {
      if (!rec.Has(8, rec.Type == EMR_ROUNDRECT ? 24 : 16)) return;
      const TRect b = rec.RectAt(8);
      const int64_t w = int64_t{b.Right} - b.Left, h = int64_t{b.Bottom} - b.Top;
      pugi::xml_node el;
      if (rec.Type == EMR_ELLIPSE) {
        el = NewElement("ellipse");
        // Halves are whole numbers: a box from 10 to 21 is 11 wide, so cx = 10 + 5 = 15 and rx =
        // 5.
        Attr(el, "cx", b.Left + w / 2), Attr(el, "cy", b.Top + h / 2);
        Attr(el, "rx", w / 2), Attr(el, "ry", h / 2);
      } else {
        el = NewElement("rect");
        Attr(el, "x", b.Left), Attr(el, "y", b.Top), Attr(el, "width", w), Attr(el, "height", h);
        if (rec.Type == EMR_ROUNDRECT) {
          // The record gives the full width and height of the corner ellipse, SVG wants radii: 5
          // becomes 2.5.
          Attr(el, "rx", Num(rec.Get<int32_t>(24) / 2.0));
          Attr(el, "ry", Num(rec.Get<int32_t>(28) / 2.0));
        }
      }
      SetSvgPenAttributes(el);
      SetSvgBrushAttributes(el);
      Clip(el, FActiveRegion);
      return;
    }
    case EMR_ARC: {
      if (!rec.Has(8, 32)) return;
      const TRect b = rec.RectAt(8);
      // The centre is cut to a whole offset, while the radii take one pixel off the box and may
      // end in .5: from 0 to 20 the centre is 10 and the radius 9.5.
      const double cx = b.Left + (int64_t{b.Right} - b.Left) / 2, cy = b.Top + (int64_t{b.Bottom} - b.Top) / 2;
      const double rx = (double(b.Right) - b.Left - 1) / 2, ry = (double(b.Bottom) - b.Top - 1) / 2;
      // A box under 2 pixels has no radius to scale by.
      if (!(rx > 0) || !(ry > 0)) return;
      const TPoint st = rec.PointAt(24), en = rec.PointAt(32);
      double sx = st.x - cx, sy = st.y - cy, ex = en.x - cx, ey = en.y - cy;
      // Start and end give directions from the centre and need not lie on the curve. A point on
      // the centre has no direction and would make the scale below zero, and the division by it
      // meaningless.
      if ((sx == 0 && sy == 0) || (ex == 0 && ey == 0)) return;
      // The distance measured in units of the ellipse; dividing by it slides the point along its
      // ray onto the curve. With rx = 10 and ry = 5 the offset (20, 0) has ks = 2 and lands on
      // (10, 0).
      const double ks = std::sqrt((sx / rx) * (sx / rx) + (sy / ry) * (sy / ry));
      const double ke = std::sqrt((ex / rx) * (ex / rx) + (ey / ry) * (ey / ry));
      sx /= ks, sy /= ks, ex /= ke, ey /= ke;
      // The arc runs counter-clockwise on the screen, which is a negative angle as y grows
      // downward, so a difference of zero or more loses a full turn. From the right (0) to the top
      // (-pi/2) is a quarter and gives "0,0". From the top to the right is pi/2 - 2 pi = -3 pi/2,
      // over half a turn, and gives "1,0". The second flag, 0, is SVG's counter-clockwise sweep.
      double u = std::atan2(ey, ex) - std::atan2(sy, sx);
      if (u >= 0) u -= 2 * std::numbers::pi;
      const char* flags = std::fabs(u) <= std::numbers::pi ? "0,0" : "1,0";
      auto f = [](double v) { return os::WriteFixed(v, 1); };
      const std::string d = "M" + f(cx + sx) + "," + f(cy + sy) + " A" + f(rx) + "," + f(ry) + " 0 " + flags + " " +
                            f(cx + ex) + "," + f(cy + ey);
      auto el = NewElement("path");
      Attr(el, "d", d);
      Attr(el, "fill", "none");
      SetSvgPenAttributes(el);
      Clip(el, FActiveRegion);
      return;
    }
    case EMR_EXTSELECTCLIPRGN: {
      if (!rec.Has(8, 8)) return;
      const auto size = rec.Get<int32_t>(8);
      // Other modes combine with the region before; they are passed over and leave the clip as it
      // was.
      if (rec.Get<uint32_t>(12) != RGN_COPY) return;
      // No region data in copy mode is how SetClipRect records that the clip is lifted.
      if (size <= 0) {
        NoRgn();
        return;
      }
      // 48 bytes are a 32-byte region header and one rectangle. With a count of 1 the bounds at 32
      // are that rectangle, so they are read in its place. A region of several rectangles leaves
      // the clip unchanged.
      if (size < 48 || !rec.Has(16, uint32_t(size))) return;
      if (rec.Get<uint32_t>(24) == 1) SetRectRgn(rec.RectAt(32));
      return;
    }
    case EMR_BITBLT: case EMR_STRETCHBLT: case EMR_MASKBLT:
      Bitmap(rec);
      return;
    case EMR_EXTTEXTOUTW:
      TextOut(rec);
      return;
    default:
      return;
  }
}

// Turns a text record into one text element, placed by the bounding box the canvas measured rather
// than by the reference point. Characters are filtered and mapped first, since the choice of font
// depends on which of them remain.
void TSVGfile::TextOut(const EmfRecord& rec) {
  if (!rec.Has(8, kEmrExtTextOutWSize - 8)) return;
  const uint32_t n = rec.Get<uint32_t>(44), off = rec.Get<uint32_t>(48);
  // The text is at an offset from the record's start, two bytes a unit. An empty one makes no
  // element.
  if (n == 0 || !rec.Has(off, uint64_t{n} * 2)) return;
  const TRect b = rec.RectAt(8);
  const std::string face = FaceName(CurrentFont);
  const bool symbol = Upper(face) == "SYMBOL";
  const std::vector<uint32_t> chars = CodePoints(rec.Data + off, n);
  std::string text;
  bool need_unicode = false;
  for (uint32_t c : chars) {
    if (IsControl(c)) continue;
    if (symbol) {
      const uint32_t u = SymbolToUnicode(c);
      // A Symbol character without a mapping drops out of the text.
      if (u == 0) continue;
      if (u < 124) AppendKept(text, u);
      else text += Hex4(u);
    } else if (c < 124) {
      AppendKept(text, c);
    } else {
      text += Hex4(c);
      // Beyond 255 the drawn face may lack the character, so the element names a Unicode font
      // instead; up to 255 the face stays.
      if (c > 255) need_unicode = true;
    }
  }
  auto el = NewElement("text");
  const int32_t o = CurrentFont.elfLogFont.lfOrientation;
  const int64_t h = CurrentFont.elfLogFont.lfHeight, ah = std::abs(h);
  if (o == 0) {
    // kTaCenter includes the bit of kTaRight, so the masked bits are compared as a whole value;
    // testing for the right bit alone would catch centred text as well. kTaBaseline serves the
    // vertical bits below in the same way.
    switch (CurrentTextAlign & kTaCenter) {  // the horizontal bits
      case kTaRight: Attr(el, "x", b.Right); break;
      case kTaCenter: Attr(el, "x", Num((double(b.Left) + b.Right) / 2)); break;
      default: Attr(el, "x", b.Left); break;
    }
    switch (CurrentTextAlign & kTaBaseline) {  // the vertical bits
      case kTaBottom: Attr(el, "y", b.Bottom); break;
      // SVG places text by its baseline, taken here as three quarters down the box: top 100 and
      // bottom 120 give (100 + 360) / 4 = 115.
      case kTaBaseline: Attr(el, "y", Num((double(b.Top) + 3.0 * b.Bottom) / 4)); break;
      default: Attr(el, "y", b.Top + ah); break;
    }
    const uint32_t hor = CurrentTextAlign & kTaCenter;
    Attr(el, "text-anchor", hor == kTaRight ? "end" : hor == kTaCenter ? "middle" : "start");
  } else {
    std::string transform;
    // Text that reads upwards. rotate(-90) takes a local (x, y) to (y, -x) on the page: with Left
    // = 30, Bottom = 200 and ah = 13, translate(-200,43) starts the baseline at (43, 200), at the
    // foot of the box and one font height right of its left edge.
    if (o == 900) transform = "rotate(-90) translate(-" + std::to_string(b.Bottom) + "," + std::to_string(ah + b.Left) + ")";
    else if (o == 1800 || o == 2700 || o == -900)
      transform = "rotate(-90) translate(-" + std::to_string(b.Bottom) + "," + std::to_string(b.Left + h) + ")";
    Attr(el, "transform", transform);
    // Rotated text is placed by the transform alone.
    Attr(el, "x", 0), Attr(el, "y", 0);
  }
  // Symbol text has become Unicode letters by now, so it gets the Unicode font even if its
  // characters are all low ones.
  SetSvgFontAttributesAndText(el, text, symbol ? true : need_unicode);
  Clip(el, FActiveRegion);
}

void TSVGfile::SetSvgFontAttributesAndText(pugi::xml_node el, const std::string& text, bool NeedUnicode) {
  const LogFontW& lf = CurrentFont.elfLogFont;
  std::string face = FaceName(CurrentFont);
  // The drawn face goes along as the last resort, for a charset whose table entry flags none of
  // the known fonts.
  if (NeedUnicode) face = GetUniCodeFont(face);
  el.text().set(text.c_str());
  Attr(el, "font-family", face);
  Attr(el, "font-size", std::abs(int64_t{lf.lfHeight}));
  Attr(el, "fill", Rgb(CurrentTextColor));
  Attr(el, "font-style", lf.lfItalic ? "italic" : "normal");
  Attr(el, "font-weight", lf.lfWeight >= 700 ? "bold" : "normal");
  // One decoration at most: underline wins over strike-out.
  Attr(el, "text-decoration", lf.lfUnderline ? "underline" : lf.lfStrikeOut ? "line-through" : "none");
}

// Writes one image into the export's folder and returns its address relative to the document, so
// the two can be moved together. If `bytes` is set it is written as given and `png` is not read;
// if it is null, `png` must point to an image. A failure returns nothing and sets image_failed_,
// which makes SaveToFile give up the whole export.
std::optional<std::string> TSVGfile::WriteImage(const std::string& ext, const std::vector<uint8_t>* bytes,
                                                const QImage* png) {
  const std::string name = GetImageFileName(ext);
  const std::filesystem::path path(name);
  std::string error;
  bool ok = !name.empty();
  if (ok) {
    // Every image of one export lands in the one folder opened here: created new, no link followed.
    const std::string folder = path.parent_path().string();
    // The folder name follows from the document's name, so a new name needs a new folder object.
    // Within one export the first image opens the folder and the later ones find it open.
    if (!image_folder_ || image_folder_name_ != folder) {
      image_folder_ = std::make_unique<os::NewFileFolder>();
      image_folder_name_ = folder;
    }
    ok = image_folder_->IsOpen() || image_folder_->Open(folder, &error);
  }
  std::string data;
  if (ok && bytes) {
    data.assign(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  } else if (ok) {
    std::optional<std::string> encoded = EncodeImage(*png, "PNG");
    ok = encoded.has_value();
    if (ok) data = std::move(*encoded);
    else error = "the image cannot be encoded";
  }
  ok = ok && image_folder_->WriteNew(path.filename().string(), data, &error);
  if (!ok) {
    image_failed_ = true;
    FLastError = "The image file could not be written: " + (name.empty() ? std::string("(no file name)") : name);
    if (!error.empty()) FLastError += " (" + error + ")";
    return std::nullopt;
  }
  return path.parent_path().filename().string() + "/" + path.filename().string();
}

void TSVGfile::ImageElement(const TRect& b, const std::string& href) {
  auto el = NewElement("image");
  Attr(el, "x", b.Left), Attr(el, "y", b.Top);
  Attr(el, "width", int64_t{b.Right} - b.Left), Attr(el, "height", int64_t{b.Bottom} - b.Top);
  Attr(el, "href", href);
  Clip(el, FActiveRegion);
}

// BitBlt becomes a .bmp with the DIB as recorded. A StretchBlt of 1 bit per pixel draws nothing
// and is held as a mask; the next StretchBlt of a picture becomes a .png with that mask as its
// alpha, which is the pair DrawImage records. MaskBlt carries picture and mask in one record.
void TSVGfile::Bitmap(const EmfRecord& rec) {
  const uint32_t fixed = rec.Type == EMR_BITBLT ? kEmrBitBltSize : rec.Type == EMR_STRETCHBLT ? kEmrStretchBltSize
                                                                                              : kEmrMaskBltSize;
  if (!rec.Has(0, fixed)) return;
  const TRect b = rec.RectAt(8);
  const uint32_t offBmi = rec.Get<uint32_t>(84), cbBmi = rec.Get<uint32_t>(88);
  const uint32_t offBits = rec.Get<uint32_t>(92), cbBits = rec.Get<uint32_t>(96);
  // Each block is checked against the record before a pointer into it is made. A size of zero is
  // allowed and leaves the pointer null.
  if ((cbBmi && !rec.Has(offBmi, cbBmi)) || (cbBits && !rec.Has(offBits, cbBits))) return;
  const uint8_t* bmi = cbBmi ? rec.Data + offBmi : nullptr;
  const uint8_t* bits = cbBits ? rec.Data + offBits : nullptr;
  // Without a whole header, size and depth stay 0 and the bitmap is taken for neither a mask nor a
  // masked picture.
  const bool has_info = cbBmi >= kBitmapInfoHeaderSize;
  const int32_t bw = has_info ? DibInt(bmi, 4) : 0, bh = has_info ? DibInt(bmi, 8) : 0;
  const uint16_t bpp = has_info ? EmfGet<uint16_t>(bmi + 14) : 0;

  auto write_bmp = [&]() {
    const auto file = BitmapFileBytes(bmi, cbBmi, bits, cbBits);
    // The element is made only after its file was written, so no address points to nothing.
    if (auto href = WriteImage(".bmp", &file, nullptr)) ImageElement(b, *href);
  };
  auto write_png = [&](QImage& img) {
    if (auto href = WriteImage(".png", nullptr, &img)) ImageElement(b, *href);
  };

  if (rec.Type == EMR_BITBLT) {
    write_bmp();
    return;
  }
  if (rec.Type == EMR_STRETCHBLT) {
    if (has_info && bpp == 1) {
      FMaskBitmap = std::make_unique<MaskBitmap>();
      FMaskBitmap->width = bw;
      FMaskBitmap->height = bh;
      FMaskBitmap->bmi.assign(bmi, bmi + cbBmi);
      if (bits) FMaskBitmap->bits.assign(bits, bits + cbBits);
      return;
    }
    // Moving the mask out uses it up whether it fits or not, so it cannot reach a later picture.
    // Heights are compared without their sign, as either bitmap may be stored top-down.
    std::unique_ptr<MaskBitmap> mask = std::move(FMaskBitmap);
    if (mask && has_info && mask->width == bw && std::abs(int64_t{mask->height}) == std::abs(int64_t{bh})) {
      QImage img = DibToImage(bmi, cbBmi, bits, cbBits);
      if (!img.isNull()) {
        // RGB32 has no alpha to store, so the format has to change before the pixels are set.
        img = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
          for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            // A mask bit of 1 is transparent, as MaskToDib writes it. A point the mask's bits do
            // not reach counts as 0 and stays opaque.
            const int alpha = MaskBit(mask->bits, mask->width, mask->height, x, y) ? 0 : 255;
            img.setPixel(x, y, qRgba(qRed(p), qGreen(p), qBlue(p), alpha));
          }
        write_png(img);
        return;
      }
    }
    write_bmp();
    return;
  }
  // EMR_MASKBLT
  const uint32_t offBmiM = rec.Get<uint32_t>(112), cbBmiM = rec.Get<uint32_t>(116);
  const uint32_t offBitsM = rec.Get<uint32_t>(120), cbBitsM = rec.Get<uint32_t>(124);
  if ((cbBmiM && !rec.Has(offBmiM, cbBmiM)) || (cbBitsM && !rec.Has(offBitsM, cbBitsM))) return;
  QImage img = DibToImage(bmi, cbBmi, bits, cbBits);
  if (img.isNull()) return;
  img = img.convertToFormat(QImage::Format_ARGB32);
  const bool mono = cbBmiM >= kBitmapInfoHeaderSize && EmfGet<uint16_t>(rec.Data + offBmiM + 14) == 1;
  std::vector<uint8_t> mbits;
  int32_t mw = 0, mh = 0;
  if (mono) {
    mw = DibInt(rec.Data + offBmiM, 4);
    mh = DibInt(rec.Data + offBmiM, 8);
    if (cbBitsM) mbits.assign(rec.Data + offBitsM, rec.Data + offBitsM + cbBitsM);
  }
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      int alpha = 0;
      if (mono) alpha = MaskBit(mbits, mw, mh, x, y) ? 0 : 255;
      img.setPixel(x, y, qRgba(qRed(p), qGreen(p), qBlue(p), alpha));
    }
  write_png(img);
}

namespace {

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// Measures the serialised size without keeping the text, so that WriteDocument can decide about
// indenting and reserve its buffer once.
struct CountingWriter : pugi::xml_writer {
  size_t count = 0;
  void write(const void*, size_t size) override { count += size; }
};

// The finished lines from the DOM's text: CR LF endings (the DOM writes the indentation's CR as
// "&#13;"), "&amp;#" back to "&#" (the character references of the texts), no empty namespace
// declarations. Writes to `out`, which may be `in` itself when no line end grows (every LF
// follows a CR); returns the length written.
size_t FinishLines(const char* in, size_t n, char* out) {
  // Apart from a bare LF, nothing written is longer than what it replaces, so o stays at or behind
  // i and one buffer can serve as both ends.
  size_t o = 0;
  auto at = [&](size_t i, std::string_view what) {
    return n - i >= what.size() && std::memcmp(in + i, what.data(), what.size()) == 0;
  };
  auto end_line = [&] {
    // Looks back at the output, where the CR has already been copied: "&#13;" and the LF, six
    // bytes, become two. A CR as a plain byte and a bare LF end up as the same pair.
    if (o >= 5 && std::memcmp(out + o - 5, "&#13;", 5) == 0) o -= 5;
    else if (o >= 1 && out[o - 1] == '\r') o -= 1;
    out[o++] = '\r';
    out[o++] = '\n';
  };
  for (size_t i = 0; i < n;) {
    const char c = in[i];
    if (c == '&' && at(i, "&amp;#")) {
      out[o++] = '&';
      out[o++] = '#';
      i += 6;
    } else if (c == ' ' && at(i, " xmlns=\"\"")) {
      i += 9;
    } else if (c == '\n') {
      end_line();
      ++i;
    } else {
      // Starts at i + 1, so a "&" or a space that opened no replacement is copied as plain text
      // and the loop moves on.
      size_t j = i + 1;
      while (j < n && in[j] != '&' && in[j] != ' ' && in[j] != '\n') ++j;
      // memmove, because the two ranges may overlap when working in place.
      std::memmove(out + o, in + i, j - i);
      o += j - i;
      i = j;
    }
  }
  return o;
}

}  // namespace

// Serialises the DOM twice, once to count and once into a buffer that already holds the XML
// declaration and the doctype; that is why the DOM's own declaration is turned off. FinishLines
// then repairs the body.
std::string TSVGfile::WriteDocument() {
  constexpr unsigned kFlags = pugi::format_raw | pugi::format_no_declaration;
  CountingWriter counter;
  xml_doc->save(counter, "", kFlags, pugi::encoding_utf8);
  // This changes the DOM, not the text, so the count is of the document before indenting; the
  // extra eighth in the reserve below leaves room for growth.
  if (counter.count < kIndentLimit) XmlIndentDocument(*xml_doc);
  const std::string head = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") + kDoctype + "\r\n";
  StringWriter w;
  // Takes the capacity kept from an earlier export; assign then replaces whatever was left in it.
  w.text.swap(Spares().document);
  w.text.assign(head);
  w.text.reserve(head.size() + counter.count + counter.count / 8 + 64);
  xml_doc->save(w, "", kFlags, pugi::encoding_utf8);
  std::string& s = w.text;
  const size_t body = head.size(), n = s.size() - body;
  // In place unless a line end without CR would need more room than it leaves.
  bool in_place = true;
  // Searches for an LF without a CR before it, in either form. Reading s[i - 1] is valid even at
  // the body's first byte, since the head lies in front of it.
  for (const char* p = s.data() + body; (p = static_cast<const char*>(std::memchr(p, '\n', s.data() + s.size() - p)));
       ++p) {
    const size_t i = p - s.data();
    if (!(s[i - 1] == '\r' || (i >= body + 5 && s.compare(i - 5, 5, "&#13;") == 0))) {
      in_place = false;
      break;
    }
  }
  if (in_place) {
    const size_t len = FinishLines(s.data() + body, n, s.data() + body);
    s.resize(body + len);
    s += "\r\n";
    // The spare buffer leaves with the result; SaveToFile returns it once the text is written.
    return std::move(s);
  }
  // At worst each byte is an LF that becomes two, hence 2n; the other 2 are for the closing line
  // end.
  std::string out(body + 2 * n + 2, '\0');
  std::memcpy(out.data(), s.data(), body);
  const size_t len = FinishLines(s.data() + body, n, out.data() + body);
  out.resize(body + len);
  out += "\r\n";
  KeepSpare(Spares().document, s);
  return out;
}

std::string TSVGfile::DocumentText() {
  // Image numbers start over for this export, and a failure of an earlier one does not carry over.
  FImageFileCount = 0;
  image_failed_ = false;
  FLastError.clear();
  ConvertMetafile();
  pugi::xml_node root = xml_doc->document_element();
  auto set = [&](const char* name, int32_t v) {
    // An attribute already on the root is updated; a second one of the same name would make the
    // XML invalid.
    auto a = root.attribute(name);
    if (!a) a = root.append_attribute(name);
    a.set_value(std::to_string(v).c_str());
  };
  set("width", Width);
  set("height", Height);
  // Follows the converted elements because SVG paints in document order and the hint box has to
  // lie over the drawing. It is hidden until hintMouseOver sets display to inline, and the ids are
  // those the script looks up.
  auto g = SVGNode.append_child("g");
  Attr(g, "id", "hintElement_0"), Attr(g, "display", "none");
  auto rect = g.append_child("rect");
  Attr(rect, "id", "hintElement_Rect"), Attr(rect, "fill", "rgb(255,255,191)"), Attr(rect, "stroke", "black");
  Attr(rect, "x", "0"), Attr(rect, "y", "0"), Attr(rect, "width", "100"), Attr(rect, "height", "100");
  auto text = g.append_child("text");
  Attr(text, "id", "hintElement_Text"), Attr(text, "font-family", "Arial"), Attr(text, "fill", "black");
  Attr(text, "font-size", 12), Attr(text, "text-anchor", "start");
  text.text().set(" ");
  if (ref_gr_obj_form) ref_gr_obj_form->HintsToSVG(SVGNode, CountryCode);
  return WriteDocument();
}

bool TSVGfile::SaveToFile(const std::string& Filename) {
  // Set before the conversion, because the names of the images and their folder derive from it.
  FFileName = Filename;
  std::string text = DocumentText();
  // Every image is written (under a hidden name) before the document that names them: a failed
  // image leaves the old document and the old images as they were.
  if (image_failed_) {
    if (image_folder_) image_folder_->Discard();
    return false;
  }
  // The document is written whole under a hidden name beside its name before any image takes its
  // name: a document that cannot be replaced (its folder read-only, a folder at its name) leaves
  // the old images too. The rename onto the name comes last; no link at the name is followed. An
  // export is no secret: it keeps the usual mode.
  os::FileReplacement document(Filename, os::FileAccess::Shared);
  std::string error;
  const bool written = document.Open(&error) && document.Write(text, &error);
  // The text is done with whether or not the write worked, so its buffer can go to the next
  // export.
  KeepSpare(Spares().document, text);
  if (!written) {
    if (image_folder_) image_folder_->Discard();
    FLastError = "The SVG file could not be written: " + error;
    return false;
  }
  // A null folder means the drawing had no images to publish.
  if (image_folder_ && !image_folder_->Publish(&error)) {
    FLastError = "The image files could not be written: " + error;
    return false;
  }
  if (!document.Commit(&error)) {
    FLastError = "The SVG file could not be written: " + error;
    return false;
  }
  return true;
}

// --- bitmaps ---

void ImageToDib(const QImage& image, std::vector<uint8_t>& bmi, std::vector<uint8_t>& bits) {
  const QImage img = image.convertToFormat(QImage::Format_RGB32);
  const int32_t w = img.width(), h = img.height();
  EmfBuilder b;
  // A 40-byte bitmap header: one plane, 32 bits, uncompressed, 3780 pixels per metre, which is 96
  // per inch. The positive height announces rows stored from the bottom up, so stored row y is
  // read from image row h - 1 - y.
  b.Put(uint32_t{40}), b.Put(w), b.Put(h), b.Put(uint16_t{1}), b.Put(uint16_t{32}), b.Put(uint32_t{0});
  b.Put(uint32_t(w * h * 4)), b.Put(int32_t{3780}), b.Put(int32_t{3780}), b.Put(uint32_t{0}), b.Put(uint32_t{0});
  bmi = b.Bytes().ToVector();
  bits.assign(size_t(w) * h * 4, 0);
  for (int32_t y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(h - 1 - y));
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = &bits[(size_t(y) * w + x) * 4];
      // Blue, green, red and an unused zero: the byte order of an uncompressed 32-bit DIB, and the
      // one DibToImage reads.
      p[0] = uint8_t(qBlue(row[x])), p[1] = uint8_t(qGreen(row[x])), p[2] = uint8_t(qRed(row[x])), p[3] = 0;
    }
  }
}

void MaskToDib(const QImage& image, std::vector<uint8_t>& bmi, std::vector<uint8_t>& bits) {
  const QImage img = image.convertToFormat(QImage::Format_ARGB32);
  const int32_t w = img.width(), h = img.height();
  // Padded to 32 bits: 33 pixels need (33 + 31) / 32 * 4 = 8 bytes.
  const size_t row_bytes = ((size_t(w) + 31) / 32) * 4;
  EmfBuilder b;
  b.Put(uint32_t{40}), b.Put(w), b.Put(h), b.Put(uint16_t{1}), b.Put(uint16_t{1}), b.Put(uint32_t{0});
  // The two 2s announce the two palette entries that follow, which make bmi 40 + 8 = 48 bytes
  // long.
  b.Put(uint32_t(row_bytes * h)), b.Put(int32_t{3780}), b.Put(int32_t{3780}), b.Put(uint32_t{2}), b.Put(uint32_t{2});
  b.Put(uint32_t{0x000000}), b.Put(uint32_t{0xFFFFFF});  // bit 0 black (shown), bit 1 white (transparent)
  bmi = b.Bytes().ToVector();
  bits.assign(row_bytes * h, 0);
  // A pixel under half opacity sets its bit, the leftmost pixel in the highest: x = 10 goes to
  // byte 1 as 0x80 >> 2 = 0x20, which MaskBit reads back as bit 5.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (qAlpha(img.pixel(x, y)) < 128) bits[size_t(h - 1 - y) * row_bytes + x / 8] |= uint8_t(0x80 >> (x % 8));
}

// Decodes a DIB of 1, 4, 8, 24 or 32 bits into an opaque image and returns a null image for
// another depth or for sizes that do not agree. The checks all come before the allocation and the
// first pixel, because the loops below rely on them and test no bounds of the rows themselves.
QImage DibToImage(const uint8_t* bmi, uint32_t cbBmi, const uint8_t* bits, uint32_t cbBits) {
  if (!bmi || cbBmi < kBitmapInfoHeaderSize) return {};
  const uint32_t hdr = EmfGet<uint32_t>(bmi);
  const int32_t w = EmfGet<int32_t>(bmi + 4), hs = EmfGet<int32_t>(bmi + 8);
  const uint16_t bpp = EmfGet<uint16_t>(bmi + 14);
  const uint32_t compression = EmfGet<uint32_t>(bmi + 16), used = EmfGet<uint32_t>(bmi + 32);
  if (hdr < kBitmapInfoHeaderSize || hdr > cbBmi || w <= 0 || hs == 0 || hs == INT32_MIN) return {};
  if (!(compression == 0 || (compression == 3 && bpp == 32))) return {};
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return {};
  const int64_t h = std::abs(int64_t{hs});
  // Rounded up to whole 32-bit words: five pixels of 24 bits are 120 bits, so 16 bytes. In 64 bits
  // the product with h below cannot wrap.
  const uint64_t row_bytes = ((uint64_t(w) * bpp + 31) / 32) * 4;
  // A bitmap larger than its bits, or of more than 64 M pixels, is not drawn.
  if (!bits || row_bytes * h > cbBits || uint64_t(w) * h > (uint64_t{1} << 26)) return {};
  uint64_t colours = 0;
  // A count of 0 means the full table, 256 entries at 8 bits. With a shorter table, indices past
  // its end come out black below.
  if (bpp <= 8) colours = used ? used : (1u << bpp);
  // Compression 3 puts three 4-byte colour masks after the header, and the block has to cover them
  // as well.
  const uint64_t pal_off = hdr + (compression == 3 ? 12 : 0);
  if (pal_off + colours * 4 > cbBmi) return {};
  QImage img(w, int(h), QImage::Format_RGB32);
  for (int64_t y = 0; y < h; ++y) {
    const uint8_t* row = bits + (hs > 0 ? (h - 1 - y) : y) * row_bytes;
    auto* out = reinterpret_cast<QRgb*>(img.scanLine(int(y)));
    for (int32_t x = 0; x < w; ++x) {
      uint32_t idx = 0;
      switch (bpp) {
        case 1: idx = (row[x / 8] >> (7 - x % 8)) & 1; break;
        // Two pixels to a byte, the left one in the high half.
        case 4: idx = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F; break;
        case 8: idx = row[x]; break;
        case 24: out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]); continue;
        default: out[x] = qRgb(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]); continue;
      }
      if (idx >= colours) {
        out[x] = qRgb(0, 0, 0);
        continue;
      }
      // Palette entries are stored as blue, green, red and an unused byte.
      const uint8_t* c = bmi + pal_off + idx * 4;
      out[x] = qRgb(c[2], c[1], c[0]);
    }
  }
  return img;
}

// --- the recording canvas ---

TSVGCanvas::TSVGCanvas(TSVGfile* ASVGfile, int32_t ReferenceDevice)
    : FSVGfile(ASVGfile), ppi_(ReferenceDevice > 0 ? ReferenceDevice : 96) {
  // Takes over the kept capacity and empties it of the last recording. A reference resolution that
  // is not positive has become 96 in ppi_ by now.
  emf_.Bytes() = std::move(Spares().metafile);
  emf_.Bytes().clear();
  const size_t at = emf_.Begin(EMR_HEADER);
  // Holds the header's place at its full size, so records can follow; bounds, length and counts
  // are known only when Finish fills them in.
  emf_.Bytes().resize(at + kEmrHeaderSize);
  emf_.End(at);
}

// Hands the recording over even if the caller did not, so the TSVGfile must still exist when its
// canvas is destroyed.
TSVGCanvas::~TSVGCanvas() { Finish(); }

void TSVGCanvas::Finish() {
  // Runs once. Afterwards finished_ keeps the recording methods from appending to a buffer that
  // has been moved away.
  if (finished_) return;
  finished_ = true;
  const size_t eof = emf_.Begin(EMR_EOF);
  // No palette entries; 20 is this record's own length, 8 bytes of type and size and these 12.
  emf_.Put(uint32_t{0}), emf_.Put(uint32_t{16}), emf_.Put(uint32_t{20});
  emf_.End(eof);
  auto& bytes = emf_.Bytes();
  auto put = [&](size_t at, int32_t v) { std::memcpy(&bytes[at], &v, 4); };
  put(8, bounds_.Left), put(12, bounds_.Top), put(16, bounds_.Right), put(20, bounds_.Bottom);
  // The frame in hundredths of a millimetre.
  auto mm100 = [&](int32_t px) { return static_cast<int32_t>(std::lround(px * 2540.0 / ppi_)); };
  put(24, mm100(bounds_.Left)), put(28, mm100(bounds_.Top)), put(32, mm100(bounds_.Right)),
      put(36, mm100(bounds_.Bottom));
  // Has to come after the EOF record, which counts in both the length and the number of records.
  put(40, int32_t(kEmfSignature)), put(44, 0x10000), put(48, int32_t(bytes.size())), put(52, int32_t(emf_.records));
  const uint16_t handles = static_cast<uint16_t>(std::min<uint32_t>(next_handle_, 0xFFFF));
  std::memcpy(&bytes[56], &handles, 2);
  // A nominal screen of 1920 by 1080 pixels and its size in whole millimetres: at 96 per inch 1920
  // pixels are 50800 hundredths, so 508.
  put(72, 1920), put(76, 1080), put(80, mm100(1920) / 100), put(84, mm100(1080) / 100);
  if (FSVGfile) FSVGfile->SetMetafileBytes(std::move(bytes));
}

uint32_t TSVGCanvas::NewHandle() {
  // Freed handles are used again before a new one is counted, which keeps next_handle_ and the
  // table size in the header small.
  if (!free_handles_.empty()) {
    const uint32_t h = free_handles_.back();
    free_handles_.pop_back();
    return h;
  }
  return next_handle_++;
}

// Selects the new object before deleting the old, since a GDI object must not be deleted while it
// is selected. The old handle is freed only now, after the new one was taken, so the two cannot be
// the same. Zero in `current` means no object yet, so handle 0 must not be given out.
void TSVGCanvas::Select(uint32_t handle, uint32_t& current) {
  size_t at = emf_.Begin(EMR_SELECTOBJECT);
  emf_.Put(handle);
  emf_.End(at);
  if (current) {
    at = emf_.Begin(EMR_DELETEOBJECT);
    emf_.Put(current);
    emf_.End(at);
    free_handles_.push_back(current);
  }
  current = handle;
}

void TSVGCanvas::RealisePen(const PenState& pen) {
  // A pen equal to the last one written costs no records, so a run of shapes shares one. Callers
  // do this before they begin their own record, as these records must not land inside it.
  if (finished_ || pen_made_ == pen) return;
  pen_made_ = pen;
  const uint32_t h = NewHandle();
  const size_t at = emf_.Begin(EMR_CREATEPEN);
  emf_.Put(h);
  emf_.Put(uint32_t{pen.style});
  // Width 0 is what makes a clear pen invisible in the SVG.
  emf_.Put(pen.style == psClear ? 0 : pen.width), emf_.Put(int32_t{0});
  emf_.Put(uint32_t(ColorToRGB(pen.color)) & 0xFFFFFF);
  emf_.End(at);
  Select(h, pen_handle_);
}

void TSVGCanvas::RealiseBrush(const BrushState& brush) {
  if (finished_ || brush_made_ == brush) return;
  brush_made_ = brush;
  const uint32_t h = NewHandle();
  const size_t at = emf_.Begin(EMR_CREATEBRUSHINDIRECT);
  emf_.Put(h);
  // Styles other than clear are recorded as solid.
  emf_.Put(uint32_t{brush.style == bsClear ? 1u : 0u});
  emf_.Put(uint32_t(ColorToRGB(brush.color)) & 0xFFFFFF);
  emf_.Put(uint32_t{0});
  emf_.End(at);
  Select(h, brush_handle_);
}

void TSVGCanvas::RealiseFont() {
  if (finished_) return;
  // Font, colour and alignment are each compared with what was last written, so a change of
  // alignment alone does not repeat the font.
  if (font_made_ != font_) {
    font_made_ = font_;
    ExtLogFontW f;
    // Points to pixels: 10 pt at 96 per inch is 960 / 72, rounded to 13. In a LOGFONT the minus
    // sign means character height rather than cell height.
    f.elfLogFont.lfHeight = -MulDiv(font_.Size, ppi_, 72);
    // Tenths of a degree, so 900 is a quarter turn. The converter goes by lfOrientation.
    f.elfLogFont.lfEscapement = f.elfLogFont.lfOrientation = font_.Escapement;
    f.elfLogFont.lfWeight = (font_.Style & fsBold) ? 700 : 400;
    f.elfLogFont.lfItalic = (font_.Style & fsItalic) ? 1 : 0;
    f.elfLogFont.lfUnderline = (font_.Style & fsUnderline) ? 1 : 0;
    f.elfLogFont.lfStrikeOut = (font_.Style & fsStrikeOut) ? 1 : 0;
    f.elfLogFont.lfCharSet = font_.Charset;
    f.elfLogFont.lfPitchAndFamily = font_.Pitch;
    StrToCharArray(font_.Name, f.elfLogFont.lfFaceName, 31);
    const uint32_t h = NewHandle();
    const size_t at = emf_.Begin(EMR_EXTCREATEFONTINDIRECTW);
    emf_.Put(h);
    emf_.Put(f);
    emf_.End(at);
    Select(h, font_handle_);
  }
  const uint32_t colour = uint32_t(ColorToRGB(font_.Color)) & 0xFFFFFF;
  if (text_color_made_ != colour) {
    text_color_made_ = colour;
    const size_t at = emf_.Begin(EMR_SETTEXTCOLOR);
    emf_.Put(colour);
    emf_.End(at);
  }
  if (align_made_ != align_) {
    align_made_ = align_;
    const size_t at = emf_.Begin(EMR_SETTEXTALIGN);
    emf_.Put(align_);
    emf_.End(at);
  }
}

namespace {
void Grow(TRect& acc, const TRect& r) {
  // Bounds without area take the first rectangle whole; merging would keep their empty corner in
  // the result.
  if (acc.Right <= acc.Left && acc.Bottom <= acc.Top) {
    acc = r;
    return;
  }
  acc.Left = std::min(acc.Left, r.Left), acc.Top = std::min(acc.Top, r.Top);
  acc.Right = std::max(acc.Right, r.Right), acc.Bottom = std::max(acc.Bottom, r.Bottom);
}
}  // namespace

void TSVGCanvas::Bounded(uint32_t type, const TRect& r) {
  // For shapes whose record is nothing but their box. The caller must have realised pen and brush.
  if (finished_) return;
  const size_t at = emf_.Begin(type);
  emf_.PutRect(r);
  emf_.End(at);
  Grow(bounds_, r);
}

void TSVGCanvas::MoveTo(int32_t x, int32_t y) {
  // pos_ feeds the bounds in LineTo and text drawn at the current position, while the record makes
  // the converter break its path here.
  pos_ = {x, y};
  if (finished_) return;
  const size_t at = emf_.Begin(EMR_MOVETOEX);
  emf_.PutPoint(pos_);
  emf_.End(at);
}

void TSVGCanvas::LineTo(int32_t x, int32_t y) {
  RealisePen(pen_);
  if (!finished_) {
    const size_t at = emf_.Begin(EMR_LINETO);
    emf_.Put(x), emf_.Put(y);
    emf_.End(at);
    // Right and bottom edges are exclusive, hence the + 1: without it a horizontal line would have
    // bounds of no height.
    Grow(bounds_, {std::min(pos_.x, x), std::min(pos_.y, y), std::max(pos_.x, x) + 1, std::max(pos_.y, y) + 1});
  }
  pos_ = {x, y};
}

void TSVGCanvas::Rectangle(const TRect& r) {
  RealisePen(pen_);
  RealiseBrush(brush_);
  Bounded(EMR_RECTANGLE, r);
}

void TSVGCanvas::Ellipse(const TRect& r) {
  RealisePen(pen_);
  RealiseBrush(brush_);
  Bounded(EMR_ELLIPSE, r);
}

void TSVGCanvas::Arc(const TRect& r, TPoint start, TPoint end) {
  RealisePen(pen_);
  if (finished_) return;
  const size_t at = emf_.Begin(EMR_ARC);
  emf_.PutRect(r);
  emf_.PutPoint(start), emf_.PutPoint(end);
  emf_.End(at);
  Grow(bounds_, r);
}

void TSVGCanvas::FillRect(const TRect& r) {
  // A null pen of width 0: the rectangle is the brush's area alone.
  RealisePen(PenState{brush_.color, psClear, 0});
  // Solid even if brush_ is clear. pen_ and brush_ keep the caller's settings, and the next shape
  // that uses them writes them again if they differ from these.
  RealiseBrush(BrushState{brush_.color, bsSolid});
  Bounded(EMR_RECTANGLE, r);
}

void TSVGCanvas::SetPixel(int32_t x, int32_t y, TColor color) {
  RealisePen(PenState{color, psClear, 0});
  RealiseBrush(BrushState{color, bsSolid});
  Bounded(EMR_RECTANGLE, {x, y, x + 1, y + 1});
}

void TSVGCanvas::Poly(uint32_t type, const TPoint* points, int count) {
  if (finished_ || count <= 0) return;
  // The 16-bit form halves the size of the points but has to suit all of them: a single x of 40000
  // switches the whole record to 32 bits.
  bool small = true;
  TRect box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 0; i < count; ++i) {
    const TPoint& p = points[i];
    small = small && p.x >= INT16_MIN && p.x <= INT16_MAX && p.y >= INT16_MIN && p.y <= INT16_MAX;
    box.Left = std::min(box.Left, p.x), box.Top = std::min(box.Top, p.y);
    box.Right = std::max(box.Right, p.x), box.Bottom = std::max(box.Bottom, p.y);
  }
  if (small) type = type == EMR_POLYGON ? EMR_POLYGON16 : EMR_POLYLINE16;
  const size_t at = emf_.Begin(type);
  emf_.PutRect(box);
  emf_.Put(uint32_t(count));
  for (int i = 0; i < count; ++i) {
    if (small) emf_.Put(int16_t(points[i].x)), emf_.Put(int16_t(points[i].y));
    else emf_.PutPoint(points[i]);
  }
  emf_.End(at);
  // The box in the record includes its outermost points, the overall bounds exclude their right
  // and bottom edge, so one is added.
  Grow(bounds_, {box.Left, box.Top, box.Right + 1, box.Bottom + 1});
}

void TSVGCanvas::Polygon(const TPoint* points, int count) {
  RealisePen(pen_);
  RealiseBrush(brush_);
  Poly(EMR_POLYGON, points, count);
}

void TSVGCanvas::Polyline(const TPoint* points, int count) {
  RealisePen(pen_);
  Poly(EMR_POLYLINE, points, count);
}

void TSVGCanvas::Blt(uint32_t type, const TRect& dest, const std::vector<uint8_t>& bmi,
                     const std::vector<uint8_t>& bits, uint32_t bk_color) {
  if (finished_) return;
  // The fixed part goes first, then the bitmap info, then the bits, hence the offsets `fixed` and
  // fixed + bmi.size() written below. Bitmap reads the same layout back.
  const uint32_t fixed = type == EMR_BITBLT ? kEmrBitBltSize : kEmrStretchBltSize;
  const size_t at = emf_.Begin(type);
  emf_.PutRect(dest);
  emf_.Put(dest.Left), emf_.Put(dest.Top), emf_.Put(dest.Width()), emf_.Put(dest.Height());
  emf_.Put(uint32_t{0x00CC0020});  // SRCCOPY
  emf_.Put(int32_t{0}), emf_.Put(int32_t{0});
  const float xform[6] = {1, 0, 0, 1, 0, 0};
  emf_.PutBytes(xform, sizeof xform);
  emf_.Put(bk_color), emf_.Put(uint32_t{0});  // DIB_RGB_COLORS
  emf_.Put(fixed), emf_.Put(uint32_t(bmi.size()));
  emf_.Put(uint32_t(fixed + bmi.size())), emf_.Put(uint32_t(bits.size()));
  // The stretch form has two more fields, the source size; equal to the target's, they mean no
  // scaling.
  if (type == EMR_STRETCHBLT) emf_.Put(dest.Width()), emf_.Put(dest.Height());
  emf_.PutBytes(bmi.data(), bmi.size());
  emf_.PutBytes(bits.data(), bits.size());
  emf_.End(at);
  Grow(bounds_, dest);
}

void TSVGCanvas::DrawImage(int32_t x, int32_t y, const QImage& image) {
  if (image.isNull()) return;
  const TRect dest{x, y, x + image.width(), y + image.height()};
  std::vector<uint8_t> bmi, bits;
  bool masked = false;
  if (image.hasAlphaChannel()) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // One pixel under alpha 128 is enough for the masked route. The threshold has to agree with
    // MaskToDib's, or a mask could be written with no bit set. Alpha from 128 up ends fully
    // opaque.
    for (int yy = 0; yy < argb.height() && !masked; ++yy)
      for (int xx = 0; xx < argb.width() && !masked; ++xx) masked = qAlpha(argb.pixel(xx, yy)) < 128;
  }
  if (masked) {
    // The mask first, then the picture: a transparent bitmap as the recording receives it.
    MaskToDib(image, bmi, bits);
    // Both halves go out as EMR_STRETCHBLT, mask first, because Bitmap joins them by that type and
    // order. An opaque picture goes as EMR_BITBLT below and needs no mask.
    Blt(EMR_STRETCHBLT, dest, bmi, bits, 0xFFFFFF);
    ImageToDib(image, bmi, bits);
    Blt(EMR_STRETCHBLT, dest, bmi, bits, 0xFFFFFF);
    return;
  }
  ImageToDib(image, bmi, bits);
  Blt(EMR_BITBLT, dest, bmi, bits, 0xFFFFFF);
}

void TSVGCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  RealiseFont();
  if (finished_) return;
  const QFont qf = ToQFont(font_, ppi_);
  const QFontMetrics fm(qf);
  const QString s = QString::fromStdString(text);
  const int32_t w = fm.horizontalAdvance(s), h = fm.ascent() + fm.descent();
  // With kTaUpdateCP the text starts at the current position, and x and y are not used.
  const TPoint at_pt = (align_ & kTaUpdateCP) ? pos_ : TPoint{x, y};
  int32_t left = at_pt.x;
  // Centre is tested first and as a whole value, as it contains the bit for right; baseline and
  // bottom below are in the same relation.
  if ((align_ & kTaCenter) == kTaCenter) left -= w / 2;
  else if (align_ & kTaRight) left -= w;
  int32_t top = at_pt.y;
  if ((align_ & kTaBaseline) == kTaBaseline) top -= fm.ascent();
  else if (align_ & kTaBottom) top -= h;
  TRect box{left, top, left + w, top + h};
  // Upright text turns the box: its length runs up from the anchor and its line height to the
  // right. At (30, 200) with w = 50 and h = 16 the box is 30, 150, 46, 200, and the converter
  // places the text by its Left and Bottom.
  if (font_.Escapement == 900) box = {at_pt.x, at_pt.y - w, at_pt.x + h, at_pt.y};
  const std::u16string u16 = s.toStdU16String();
  const uint32_t n = static_cast<uint32_t>(u16.size());
  // Padded to four bytes: three units take 6, so 8 with two zero bytes behind them, and the
  // advances that follow start aligned.
  const uint32_t str_bytes = (n * 2 + 3) / 4 * 4;
  const size_t at = emf_.Begin(EMR_EXTTEXTOUTW);
  emf_.PutRect(box);
  emf_.Put(uint32_t{1}), emf_.Put(0.0f), emf_.Put(0.0f);  // compatible mode, no scaling
  emf_.PutPoint(at_pt);
  emf_.Put(n), emf_.Put(kEmrExtTextOutWSize), emf_.Put(uint32_t{0});
  emf_.PutRect({0, 0, -1, -1});
  emf_.Put(uint32_t(kEmrExtTextOutWSize + str_bytes));
  emf_.PutBytes(u16.data(), n * 2);
  for (uint32_t i = n * 2; i < str_bytes; ++i) emf_.Put(uint8_t{0});
  // One advance per UTF-16 unit, so a surrogate pair has two entries.
  for (char16_t c : u16) emf_.Put(uint32_t(fm.horizontalAdvance(QChar(c))));
  emf_.End(at);
  Grow(bounds_, box);
  if (align_ & kTaUpdateCP) pos_.x += w;
}

TPoint TSVGCanvas::TextExtent(const std::string& text) const {
  // Measured without rotation, with the same font and resolution as TextOut, so a layout agrees
  // with the recorded boxes.
  const QFontMetrics fm(ToQFont(font_, ppi_));
  return {fm.horizontalAdvance(QString::fromStdString(text)), fm.ascent() + fm.descent()};
}

TTextMetric TSVGCanvas::TextMetrics() const { return QtTextMetrics(ToQFont(font_, ppi_)); }

bool TSVGCanvas::HasGlyph(char32_t c) const {
  // Asks the font itself; substitutes that Qt would draw from do not count.
  return QRawFont::fromFont(ToQFont(font_, ppi_)).supportsCharacter(static_cast<uint>(c));
}

void TSVGCanvas::SetClipRect(const TRect* r) {
  if (finished_) return;
  const size_t at = emf_.Begin(EMR_EXTSELECTCLIPRGN);
  if (!r) {
    emf_.Put(uint32_t{0}), emf_.Put(RGN_COPY);
  } else {
    // 48 bytes: a 32-byte header with its size, type 1, a count of 1 and 16 bytes of rectangles,
    // then the bounds and the rectangle, which are the same here.
    emf_.Put(uint32_t{48}), emf_.Put(RGN_COPY);
    emf_.Put(uint32_t{32}), emf_.Put(uint32_t{1}), emf_.Put(uint32_t{1}), emf_.Put(uint32_t{16});
    emf_.PutRect(*r);
    emf_.PutRect(*r);
  }
  emf_.End(at);
}

void TSVGCanvas::SvgDrawLine(double x1, double y1, double x2, double y2) {
  // Goes straight into the document instead of the recording, which keeps fractions of a pixel.
  // The element is there before the recording is converted, so recorded shapes are painted over
  // it. No clip is applied, and pos_ stays as it is.
  if (!FSVGfile) return;
  auto el = FSVGfile->SVGNode.append_child("line");
  Attr(el, "x1", Num(x1)), Attr(el, "y1", Num(y1)), Attr(el, "x2", Num(x2)), Attr(el, "y2", Num(y2));
  Attr(el, "fill", "none");
  Attr(el, "stroke", Rgb(uint32_t(ColorToRGB(pen_.color))));
  Attr(el, "stroke-width", pen_.width);
  if (const char* dash = DashArray(pen_.style)) Attr(el, "stroke-dasharray", dash);
}

}  // namespace lorvik
