/*
 * Runs the converter and reverter pairs through real marshalling and also calls them directly for
 * edge cases. The round trip fills a holder object, registers the converters with a marshaller and
 * their reverters with an unmarshaller, compares the JSON with a fixed text, then reads it back
 * and compares the fields. The direct tests skip the JSON layer and pass a field name with a text
 * or object list to one pair. Both marshaller setups must name the same fields, or a value would
 * be written in one form and read in another. A last test covers the result object's JSON text.
 */
#include "datainterface/custom_converters.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "core/base64.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/format.h"
#include "datainterface/data_interface_result.h"
#include "datainterface/transfer_classes.h"
#include "platform/os/guid.h"

namespace lorvik {
namespace {

// A record for the two pairs that work on records instead of objects. Its fields are registered by
// name in StaticTypeInfo, and those names are what the converters look up.
struct TLabelRec {
  // Zeroed from the start, so a shorter name copied in is already terminated.
  char16_t Name[8]{};
  std::shared_ptr<TAusgabeRecList> Elements;
  static const TTypeInfo* StaticTypeInfo() {
    return MakeRecordType<TLabelRec>("ConverterTest", "TLabelRec", [] {
      return std::vector<TFieldInfo>{Field<&TLabelRec::Name>("Name"), Field<&TLabelRec::Elements>("Elements")};
    });
  }
};

// Offers a field for each pair under test. A new field also needs an entry in StaticClassInfo, a
// line in both Register functions, a value in Sample and its place in the expected text, which
// follows the order of the registered fields.
class THolder : public TObject {
 public:
  std::shared_ptr<TMemoryStream> Stream;
  // Has no converter of its own; it is written through the one registered for the TStringList
  // type.
  std::shared_ptr<TStringList> Lines;
  std::string Text;
  std::shared_ptr<TStringList> LinesText;
  std::shared_ptr<TStringList> Comma;
  double Stamp = 0;
  os::Guid Id{};
  std::string Path;
  double Iso = 0;
  std::shared_ptr<TMemoryStream> Zipped;
  std::shared_ptr<TMemoryStream> Plain;
  TLabelRec Label;
  // Supplies the declaration of StaticClassInfo, which is defined below the class.
  LORVIK_CLASS_INFO()
};
const TTypeInfo* THolder::StaticClassInfo() {
  return MakeClassType<THolder, TObject>("ConverterTest", "THolder", [] {
    return std::vector<TFieldInfo>{
        Field<&THolder::Stream>("Stream"), Field<&THolder::Lines>("Lines"), Field<&THolder::Text>("Text"),
        Field<&THolder::LinesText>("LinesText"), Field<&THolder::Comma>("Comma"), Field<&THolder::Stamp>("Stamp"),
        Field<&THolder::Id>("Id"), Field<&THolder::Path>("Path"), Field<&THolder::Iso>("Iso"),
        Field<&THolder::Zipped>("Zipped"), Field<&THolder::Plain>("Plain"), Field<&THolder::Label>("Label")};
  });
}

// Sets the bytes directly and does not touch the position, so a later position at the end is the
// converter's doing.
std::shared_ptr<TMemoryStream> Stream(std::string bytes) {
  auto s = std::make_shared<TMemoryStream>();
  s->Bytes = std::move(bytes);
  return s;
}

std::shared_ptr<TStringList> Lines(std::vector<std::string> lines) {
  auto l = std::make_shared<TStringList>();
  l->Lines = std::move(lines);
  return l;
}

void Register(TJSONMarshal& m) {
  const TTypeInfo* c = THolder::StaticClassInfo();
  m.RegisterConverter(c, "Stream", StreamToBase64Converter);
  // Registered for the type, it would apply to any string list, but LinesText and Comma have
  // converters for their own field, and those win, as the expected text shows.
  m.RegisterConverter(TStringList::StaticClassInfo(), StringsToBase64ListConverter);
  m.RegisterConverter(c, "Text", TextToBase64Converter);
  m.RegisterConverter(c, "LinesText", StringsTextToBase64Converter);
  m.RegisterConverter(c, "Comma", StringsCommaTextConverter);
  m.RegisterConverter(c, "Stamp", DateTimeTextConverter);
  m.RegisterConverter(c, "Id", GuidConverter);
  m.RegisterConverter(c, "Path", PathSlashConverter);
  m.RegisterConverter(c, "Iso", DateTimeISO8601Converter);
  m.RegisterConverter(c, "Zipped", ZippedStreamConverter);
  m.RegisterConverter(c, "Plain", MemoryStreamConverter);
  // Record fields are registered under the record's type and not under the holder that contains
  // it.
  m.RegisterConverter(TLabelRec::StaticTypeInfo(), "Name", CharArrayConverter);
  m.RegisterConverter(TLabelRec::StaticTypeInfo(), "Elements", OutputRecListConverter);
}

// Mirrors the registration above, field by field; each reverter must be the partner of the
// converter used there.
void Register(TJSONUnMarshal& u) {
  const TTypeInfo* c = THolder::StaticClassInfo();
  u.RegisterReverter(c, "Stream", Base64ToStreamReverter);
  u.RegisterReverter(TStringList::StaticClassInfo(), Base64ListToStringsReverter);
  u.RegisterReverter(c, "Text", Base64ToTextReverter);
  u.RegisterReverter(c, "LinesText", Base64ToStringsTextReverter);
  u.RegisterReverter(c, "Comma", StringsCommaTextReverter);
  u.RegisterReverter(c, "Stamp", DateTimeTextReverter);
  u.RegisterReverter(c, "Id", GuidReverter);
  u.RegisterReverter(c, "Path", PathSlashReverter);
  u.RegisterReverter(c, "Iso", DateTimeISO8601Reverter);
  u.RegisterReverter(c, "Zipped", ZippedStreamReverter);
  u.RegisterReverter(c, "Plain", MemoryStreamReverter);
  u.RegisterReverter(TLabelRec::StaticTypeInfo(), "Name", CharArrayReverter);
  u.RegisterReverter(TLabelRec::StaticTypeInfo(), "Elements", OutputRecListReverter);
}

std::shared_ptr<THolder> Sample() {
  auto h = std::make_shared<THolder>();
  // The explicit length is needed because the first byte is zero and would otherwise end the
  // literal.
  h->Stream = Stream(std::string("\0\1abc", 5));
  h->Lines = Lines({"a", "\xC3\xA4 b"});
  // The literal is split before the e because e is a hex digit and would be taken into the \x9F
  // escape.
  h->Text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC";
  h->LinesText = Lines({"x", "y"});
  // A space, an inner quote and an empty entry are the cases where comma text needs quoting.
  h->Comma = Lines({"one", "two words", "q\"uote", ""});
  h->Stamp = EncodeDateTime(2024, 1, 2, 3, 4, 5, 0);
  EXPECT_TRUE(os::TryStringToGuid("{01234567-89AB-CDEF-0123-456789ABCDEF}", h->Id));
  h->Path = "C:\\data\\file.txt";
  h->Iso = EncodeDateTime(2024, 1, 2, 3, 4, 5, 678);
  h->Zipped = Stream("hello hello hello");
  // An empty stream and not a null one, since this pair reads empty text back as an empty stream.
  h->Plain = Stream("");
  std::u16string name = u"Chart";
  // Copies five units into the eight-element array; the zeros left behind them end the name.
  std::copy(name.begin(), name.end(), h->Label.Name);
  h->Label.Elements = std::make_shared<TAusgabeRecList>();
  for (int i = 1; i <= 2; ++i) {
    auto rec = std::make_unique<ausgabe_rec_t>();
    rec->code = i;
    rec->header_text = "element " + std::to_string(i);
    rec->wert_nr = {i, i * 10};
    h->Label.Elements->push_back(std::move(rec));
  }
  return h;
}

// The start of the JSON up to the opening of the element list. The Zipped text is zlib's exact
// packed output, so another deflate implementation or compression level can change it without
// breaking the round trip.
const char kExpected[] =
    R"({"type":"THolder","id":1,"fields":{"Stream":"AAFhYmM=","Lines":["YQA=","5AAgAGIA"],)"
    R"("Text":"RwByAPwA3wBlACAArCA=","LinesText":"eAANAAoAeQANAAoA","Comma":"one,\"two words\",\"q\"\"uote\",\"\"",)"
    R"("Stamp":"2024-01-02 03:04:05","Id":"{01234567-89AB-CDEF-0123-456789ABCDEF}","Path":"C:/data/file.txt",)"
    R"("Iso":"2024-01-02T03:04:05.678Z","Zipped":"eJzLSM3JyVfIQJAAOi4GfQ==","Plain":"",)"
    R"("Label":{"type":"TLabelRec","fields":{"Name":"Chart","Elements":[)";

TEST(CustomConverters, WriteTheirFormsAndReadThemBack) {
  auto h = Sample();
  TJSONMarshal m;
  m.CreateTypeUnitDict();
  Register(m);
  const std::string text = m.Marshal(h.get())->ToString();
  // Compares the prefix only; sizeof counts the terminating zero, hence the -1.
  ASSERT_EQ(text.substr(0, sizeof kExpected - 1), kExpected) << text;
  // The holder has id 1 and the first output field id 2, as the record node between them carries
  // no id.
  EXPECT_NE(text.find(R"({"type":"TOutputField","id":2,"fields":{"ausgabe_rec":{"type":"ausgabe_rec_t","fields":{"status":0,"code":1,)"),
            std::string::npos) << text;
  EXPECT_EQ(h->Stream->Position, 5u);  // converters leave streams at their end

  TJSONUnMarshal u;
  u.CreateTypeUnitDict();
  Register(u);
  auto back = std::dynamic_pointer_cast<THolder>(u.Unmarshal(ParseJSONValue(text).get()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Stream->Bytes, h->Stream->Bytes);
  // A restored stream stands at its end too, here after five bytes, so a reader has to rewind it
  // first.
  EXPECT_EQ(back->Stream->Position, 5u);
  EXPECT_EQ(back->Lines->Lines, h->Lines->Lines);
  EXPECT_EQ(back->Text, h->Text);
  EXPECT_EQ(back->LinesText->Lines, h->LinesText->Lines);
  EXPECT_EQ(back->Comma->Lines, h->Comma->Lines);
  EXPECT_EQ(back->Stamp, h->Stamp);
  EXPECT_EQ(back->Id, h->Id);
  EXPECT_EQ(back->Path, h->Path);
  // Compared with a tolerance because the value went through a text with milliseconds.
  EXPECT_DOUBLE_EQ(back->Iso, h->Iso);
  EXPECT_EQ(back->Zipped->Bytes, "hello hello hello");
  EXPECT_EQ(back->Plain->Bytes, "");
  EXPECT_EQ(std::u16string(back->Label.Name), u"Chart");
  ASSERT_TRUE(back->Label.Elements);
  ASSERT_EQ(back->Label.Elements->size(), 2u);
  EXPECT_EQ((*back->Label.Elements)[1]->header_text, "element 2");
  EXPECT_EQ((*back->Label.Elements)[1]->wert_nr, (std::vector<int32_t>{2, 20}));
  // Writing the copy again must give the same text, which also covers the element fields not
  // compared above.
  EXPECT_EQ(m.Marshal(back.get())->ToString(), text);
}

// Runs one string reverter on a fresh holder.
std::shared_ptr<THolder> Revert(const TStringReverter& r, const std::string& field, const std::string& arg,
                                std::shared_ptr<THolder> h = std::make_shared<THolder>()) {
  // The default holder is created anew for each call, so no state passes between checks; a caller
  // hands in its own to see what happens to a prefilled field.
  r(h.get(), field, arg);
  return h;
}

TEST(CustomConverters, EdgeCasesOfThePairs) {
  // Date text: only the positions count, whatever the separators.
  EXPECT_EQ(Revert(DateTimeTextReverter, "Stamp", "2024/01/02T03.04.05")->Stamp, EncodeDateTime(2024, 1, 2, 3, 4, 5, 0));
  // Ten characters end before the hour, which needs positions 11 and 12, so the length check
  // throws.
  EXPECT_THROW(Revert(DateTimeTextReverter, "Stamp", "2024-01-02"), ConvertError);
  // Before 1899-12-30 the time of day still reads back as written.
  auto old = Revert(DateTimeTextReverter, "Stamp", "1012-01-02 03:04:05");
  EXPECT_EQ(old->Stamp, EncodeDateTime(1012, 1, 2, 3, 4, 5, 0));
  EXPECT_EQ(DateTimeTextConverter(old.get(), "Stamp"), "1012-01-02 03:04:05");
  // Saves the whole settings, as they are shared by the process and later tests need them
  // unchanged.
  FormatSettings saved = ProcessFormatSettings();
  ProcessFormatSettings().time_separator = '.';
  auto h = std::make_shared<THolder>();
  h->Stamp = EncodeDateTime(2024, 1, 2, 3, 4, 5, 0);
  // The dashes are literal and stay, while the colons follow the changed time separator.
  EXPECT_EQ(DateTimeTextConverter(h.get(), "Stamp"), "2024-01-02 03.04.05");
  ProcessFormatSettings() = saved;
  // The zero date is written empty, and an empty text leaves the field alone.
  h->Iso = 1.0;
  // 1.0 is the upper limit of what is written empty.
  EXPECT_EQ(DateTimeISO8601Converter(h.get(), "Iso"), "");
  h->Iso = 5.5;
  EXPECT_EQ(Revert(DateTimeISO8601Reverter, "Iso", "", h)->Iso, 5.5);
  EXPECT_THROW(Revert(DateTimeISO8601Reverter, "Iso", "2024-13-45"), ConvertError);
  // GUIDs: empty is the zero GUID, a broken text fails.
  EXPECT_EQ(Revert(GuidReverter, "Id", "")->Id, os::Guid{});
  EXPECT_THROW(Revert(GuidReverter, "Id", "{0123}"), ConvertError);
  // Zipped streams: bytes that are no zlib stream are kept as they came.
  EXPECT_EQ(Revert(ZippedStreamReverter, "Zipped", Base64Encode("plain bytes"))->Zipped->Bytes, "plain bytes");
  EXPECT_EQ(Revert(ZippedStreamReverter, "Zipped", "")->Zipped, nullptr);
  auto missing = std::make_shared<THolder>();
  // Null gives empty text, and the check above shows that empty text gives null, so a missing
  // stream survives the round trip.
  EXPECT_EQ(ZippedStreamConverter(missing.get(), "Zipped"), "");
  // Text: empty stays empty; a field of another type is refused.
  EXPECT_EQ(Revert(Base64ToTextReverter, "Text", "")->Text, "");
  // Malformed Base64 ("=" inside the text) is refused, not read as zero bits.
  EXPECT_THROW(Revert(Base64ToStreamReverter, "Stream", "QQ==QUI="), ConvertError);
  EXPECT_THROW(Revert(Base64ToTextReverter, "Text", "QQ==QUI="), ConvertError);
  // Stamp is a float field, so the string kind check throws before anything is read.
  EXPECT_THROW(TextToBase64Converter(h.get(), "Stamp"), EInvalidCast);
  // A stream converter on a field that holds no stream.
  EXPECT_EQ(StreamToBase64Converter(h.get(), "Stream"), "");
}

TEST(CustomConverters, ZippedStreamRefusesToInflatePastTheCap) {
  // A small zlib stream that inflates to more than the cap stays as its packed bytes.
  std::string zeros(kMaxInflatedStreamSize + 1, '\0');
  // Packed by hand and not through the pair's converter, at the highest compression.
  uLongf size = compressBound(zeros.size());
  std::string packed(size, '\0');
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(zeros.data()),
                      zeros.size(), Z_BEST_COMPRESSION), Z_OK);
  // Cuts the buffer to the packed size, as the final comparison expects exactly these bytes.
  packed.resize(size);
  // Frees more than 64 MiB before the reverter starts to unpack.
  zeros = std::string();
  auto h = Revert(ZippedStreamReverter, "Zipped", Base64Encode(packed));
  EXPECT_EQ(h->Zipped->Bytes, packed);
}

TEST(CustomConverters, CharArrayCutsPadsAndStopsAtZero) {
  TLabelRec rec;
  const TTypeInfo* t = TLabelRec::StaticTypeInfo();
  // Ten characters go into eight elements. The array then has no terminator, so it is read with an
  // explicit length.
  CharArrayReverter(&rec, t, "Name", "0123456789");
  EXPECT_EQ(std::u16string(rec.Name, 8), u"01234567");
  // Runs on the full array, which shows that the old characters behind "ab" are overwritten.
  CharArrayReverter(&rec, t, "Name", "ab");
  // The length 8 is needed here as well; without it the expected string would end at its first
  // zero.
  EXPECT_EQ(std::u16string(rec.Name, 8), std::u16string(u"ab\0\0\0\0\0\0", 8));
  EXPECT_EQ(CharArrayConverter(&rec, t, "Name"), "ab");
}

TEST(CustomConverters, OutputListReverterFreesTheOldList) {
  TLabelRec rec;
  rec.Elements = std::make_shared<TAusgabeRecList>();
  rec.Elements->push_back(std::make_unique<ausgabe_rec_t>());
  // A weak pointer does not keep the list alive, so its expiry proves that the list was destroyed
  // and not merely detached from the record.
  std::weak_ptr<TAusgabeRecList> old = rec.Elements;
  OutputRecListReverter(&rec, TLabelRec::StaticTypeInfo(), "Elements", {});
  EXPECT_EQ(rec.Elements, nullptr);
  EXPECT_TRUE(old.expired());
  // Objects that are no output fields are skipped.
  auto f = std::make_shared<TOutputField>();
  f->ausgabe_rec.code = 9;
  // The string list comes first and is skipped, so the output field lands at index 0.
  OutputRecListReverter(&rec, TLabelRec::StaticTypeInfo(), "Elements", {std::make_shared<TStringList>(), f});
  ASSERT_EQ(rec.Elements->size(), 1u);
  EXPECT_EQ((*rec.Elements)[0]->code, 9);
}

TEST(DataInterfaceResult, AsStringGivesTheCompactObjectNode) {
  // The id is 1 in both calls, so the numbering starts afresh for each result.
  EXPECT_EQ(TDataInterfaceResult::AsString(0, "Success"),
            R"({"type":"TDataInterfaceResult","id":1,"fields":{"errorCode":0,"errorMsg":"Success"}})");
  // Negative codes are written as they are, and quotes in the message are escaped.
  EXPECT_EQ(TDataInterfaceResult::AsString(-2, "bad \"x\""),
            R"({"type":"TDataInterfaceResult","id":1,"fields":{"errorCode":-2,"errorMsg":"bad \"x\""}})");
}

}  // namespace
}  // namespace lorvik
