// Type information and text helpers of the transfer classes.
#include "datainterface/transfer_classes.h"

namespace lorvik {

namespace {
// Tells the JSON layer which fields the transfer classes and graphics records have, and turns a
// string list into text and back. The StaticClassInfo methods describe the classes and most
// TypeOfImpl specialisations the records, each with a unit name, a type name and a function that
// builds the field list. The descriptions nest: TOutputField has a single field, a record whose
// own list stands further down. Text pairs with SetText and CommaText with SetCommaText; both
// setters replace the lines already held.
constexpr char kClassesUnit[] = "System.Classes";
constexpr char kConvertersUnit[] = "LorvikJSONConverters";
constexpr char kGraphicsUnit[] = "LorvikGraphics";
}  // namespace

const TTypeInfo* TMemoryStream::StaticClassInfo() {
  // The field list is empty, so Bytes and Position are not described and code that goes by the
  // fields alone sees no content.
  return MakeClassType<TMemoryStream, TObject>(kClassesUnit, "TMemoryStream", [] { return std::vector<TFieldInfo>{}; });
}

const TTypeInfo* TStringList::StaticClassInfo() {
  return MakeClassType<TStringList, TObject>(kClassesUnit, "TStringList", [] { return std::vector<TFieldInfo>{}; });
}

const TTypeInfo* TOutputField::StaticClassInfo() {
  return MakeClassType<TOutputField, TObject>(kConvertersUnit, "TOutputField", [] {
    return std::vector<TFieldInfo>{Field<&TOutputField::ausgabe_rec>("ausgabe_rec")};
  });
}

// Registered at program start, so that a reader finds them by name before any was written.
namespace {
// The comma operator runs the three calls from left to right and drops their results; the final
// true only gives the constant a value to hold.
[[maybe_unused]] const bool kTransferClassesRegistered =
    (TMemoryStream::StaticClassInfo(), TStringList::StaticClassInfo(), TOutputField::StaticClassInfo(), true);
}  // namespace

const TTypeInfo* TypeOfImpl<rect_rec_t>::Get() {
  return MakeRecordType<rect_rec_t>(kGraphicsUnit, "rect_rec_t", [] {
    // The quoted name is separate from the member pointer, so renaming a member does not change
    // the name under which it is described.
    return std::vector<TFieldInfo>{Field<&rect_rec_t::Left>("Left"), Field<&rect_rec_t::Top>("Top"),
                                   Field<&rect_rec_t::Right>("Right"), Field<&rect_rec_t::Bottom>("Bottom")};
  });
}

const TTypeInfo* TypeOfImpl<pen_rec_t>::Get() {
  return MakeRecordType<pen_rec_t>(kGraphicsUnit, "pen_rec_t", [] {
    return std::vector<TFieldInfo>{Field<&pen_rec_t::k_ident>("k_ident"), Field<&pen_rec_t::Color>("Color"),
                                   Field<&pen_rec_t::Width>("Width"), Field<&pen_rec_t::Style>("Style"),
                                   Field<&pen_rec_t::visible>("visible"), Field<&pen_rec_t::zg3>("zg3")};
  });
}

const TTypeInfo* TypeOfImpl<frame_rec_t>::Get() {
  return MakeRecordType<frame_rec_t>(kGraphicsUnit, "frame_rec_t", [] {
    return std::vector<TFieldInfo>{
        Field<&frame_rec_t::style>("style"), Field<&frame_rec_t::pen_rec>("pen_rec"),
        Field<&frame_rec_t::bk_Color_start>("bk_Color_start"), Field<&frame_rec_t::bk_Color_end>("bk_Color_end"),
        Field<&frame_rec_t::bk_style>("bk_style"), Field<&frame_rec_t::bk_color_change_mode>("bk_color_change_mode"),
        Field<&frame_rec_t::farb_nr>("farb_nr"), Field<&frame_rec_t::forceColoredBackgr>("forceColoredBackgr"),
        Field<&frame_rec_t::zg3>("zg3")};
  });
}

const TTypeInfo* TypeOfImpl<ausgabe_rec_t>::Get() {
  using R = ausgabe_rec_t;
  // The owned sub-records are pointers: they have no type information and stay out of the
  // JSON, as do their flags' counterparts on the reading side.
  return MakeRecordType<R>(kGraphicsUnit, "ausgabe_rec_t", [] {
    // The three p_ pointers are listed through UntypedField and keep their place among the other
    // fields; their dispose_ flags are ordinary fields.
    return std::vector<TFieldInfo>{
        Field<&R::status>("status"), Field<&R::code>("code"), Field<&R::rect_log>("rect_log"),
        Field<&R::rect_pix>("rect_pix"), Field<&R::frame_rec>("frame_rec"), Field<&R::pen_rec>("pen_rec"),
        Field<&R::symbol>("symbol"), Field<&R::font_nr>("font_nr"), Field<&R::font_color>("font_color"),
        Field<&R::justification>("justification"), Field<&R::clipping>("clipping"),
        Field<&R::direction>("direction"), Field<&R::knoten_nr>("knoten_nr"), Field<&R::teil_nr>("teil_nr"),
        Field<&R::merkmal_nr>("merkmal_nr"), Field<&R::gruppe_nr>("gruppe_nr"),
        Field<&R::ausgabe_punkt>("ausgabe_punkt"), Field<&R::ausgabe_art>("ausgabe_art"),
        Field<&R::header_text>("header_text"), Field<&R::header_format>("header_format"),
        Field<&R::wert_nr>("wert_nr"), Field<&R::grenze_un>("grenze_un"), Field<&R::grenze_ob>("grenze_ob"),
        Field<&R::bar_art>("bar_art"), Field<&R::arrow_art>("arrow_art"), Field<&R::config_key>("config_key"),
        Field<&R::config_sub_key>("config_sub_key"), UntypedField<&R::p_ausgabe_tests>("p_ausgabe_tests"),
        Field<&R::dispose_ausgabe_tests>("dispose_ausgabe_tests"), UntypedField<&R::p_ausgabe_bar>("p_ausgabe_bar"),
        Field<&R::dispose_ausgabe_bar>("dispose_ausgabe_bar"),
        UntypedField<&R::p_ausgabe_Smiley_arrow>("p_ausgabe_Smiley_arrow"),
        Field<&R::dispose_ausgabe_Smiley_arrow>("dispose_ausgabe_Smiley_arrow"),
        Field<&R::Ident_GUID>("Ident_GUID"), Field<&R::pic_art>("pic_art"), Field<&R::layout_nr>("layout_nr"),
        Field<&R::CompatStrings>("CompatStrings"), Field<&R::zg3>("zg3")};
  });
}

const TTypeInfo* TypeOfImpl<std::shared_ptr<TAusgabeRecList>>::Get() {
  // Describes the list as a bare pointer kind named TList, with nothing said about its elements.
  return type_detail::Builtin(TTypeKind::tkPointer, "TList", TOrdType::otSLong, 0, 0);
}

std::string TStringList::Text() const {
  std::string out;
  for (const auto& l : Lines) {
    out += l;
    // The last line gets a break too, so a trailing empty line survives: "a" and "" become
    // "a\r\n\r\n", which SetText splits into the same two lines.
    out += "\r\n";
  }
  return out;
}

void TStringList::SetText(const std::string& text) {
  // Lines is emptied before text is read, so text must not refer to one of its elements.
  Lines.clear();
  size_t i = 0;
  std::string line;
  while (i < text.size()) {
    const char c = text[i++];
    if (c == '\r' || c == '\n') {
      // Takes the LF of a CR LF pair along with its CR; otherwise each pair would add an extra
      // empty line.
      if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
      Lines.push_back(std::move(line));
      // A moved-from string has an unspecified value, so it is cleared before it collects the next
      // line.
      line.clear();
    } else {
      line += c;
    }
  }
  // Only text after the last break is still pending here. "a\nb" gives two lines, and "a\nb\n"
  // gives the same two.
  if (!line.empty()) Lines.push_back(std::move(line));
}

std::string TStringList::CommaText() const {
  std::string out;
  for (size_t k = 0; k < Lines.size(); ++k) {
    if (k > 0) out += ',';
    const std::string& l = Lines[k];
    // An empty line is written as "" in quotes, which keeps a list with one empty line apart from
    // a list with none. The unsigned cast below stops bytes above 127 from comparing as negative
    // and so counting as control characters.
    bool quote = l.empty();
    for (char c : l) quote |= static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"';
    if (!quote) {
      out += l;
      continue;
    }
    out += '"';
    for (char c : l) {
      // Doubles an inner quote: the line a"b is written as "a""b".
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

// Reads what CommaText writes and also looser input: blanks and control characters outside quotes
// separate items just as commas do, so "a b,c" gives a, b and c. Two commas in a row give an empty
// item between them.
void TStringList::SetCommaText(const std::string& text) {
  Lines.clear();
  size_t i = 0;
  const size_t n = text.size();
  auto skip_blanks = [&] {
    while (i < n && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  };
  skip_blanks();
  while (i < n) {
    std::string item;
    if (text[i] == '"') {
      ++i;
      while (i < n) {
        if (text[i] == '"') {
          // Two quotes in a row stand for one quote inside the item; a single one ends the quoted
          // part. Without a closing quote the item runs to the end of the text. Characters
          // directly after the closing quote still join the item, so "a"b reads as ab.
          if (i + 1 < n && text[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
      while (i < n && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ') item += text[i++];
    } else {
      while (i < n && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ') item += text[i++];
    }
    Lines.push_back(std::move(item));
    skip_blanks();
    if (i < n && text[i] == ',') {
      ++i;
      skip_blanks();
      // A comma at the end announces one more item, which the loop would not reach: "a," gives a
      // and an empty line.
      if (i >= n) Lines.emplace_back();
    }
  }
}

}  // namespace lorvik
