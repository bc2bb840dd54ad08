// Classes that carry data through the JSON converters: a memory stream, a string list and the
// transfer object of one output element, with the type information of the records they hold.
#pragma once

#include <string>
#include <vector>

#include "graphics/ausgabe_rec.h"
#include "json/type_info.h"

namespace lorvik {

// Bytes with a read/write position.
class TMemoryStream : public TObject {
 public:
  std::string Bytes;
  size_t Position = 0;
  size_t Size() const { return Bytes.size(); }
  // Replaces the content; the position is left at the end.
  void Assign(std::string bytes) {
    Bytes = std::move(bytes);
    Position = Bytes.size();
  }
  LORVIK_CLASS_INFO()
};

// Lines of text.
class TStringList : public TObject {
 public:
  std::vector<std::string> Lines;
  // Every line followed by CR LF.
  std::string Text() const;
  // Splits at CR LF, LF or CR; a final line break adds no empty line.
  void SetText(const std::string& text);
  // Lines joined by ","; a line that is empty or holds a blank, comma, quote or control
  // character is put in double quotes with its quotes doubled.
  std::string CommaText() const;
  void SetCommaText(const std::string& text);
  LORVIK_CLASS_INFO()
};

// One output element as an object, so that lists of elements travel as lists of objects.
class TOutputField : public TObject {
 public:
  ausgabe_rec_t ausgabe_rec;
  LORVIK_CLASS_INFO()
};

// The record types of an output element.
template <> struct TypeOfImpl<rect_rec_t> { static const TTypeInfo* Get(); };
template <> struct TypeOfImpl<pen_rec_t> { static const TTypeInfo* Get(); };
template <> struct TypeOfImpl<frame_rec_t> { static const TTypeInfo* Get(); };
template <> struct TypeOfImpl<ausgabe_rec_t> { static const TTypeInfo* Get(); };
// A list of output elements held in a record field: carried only through the list converter.
template <> struct TypeOfImpl<std::shared_ptr<TAusgabeRecList>> { static const TTypeInfo* Get(); };

}  // namespace lorvik
