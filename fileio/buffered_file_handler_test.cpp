#include "fileio/buffered_file_handler.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fileio/sep_fields.h"
#include "fileio/text_encoding.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct WriterTest : ::testing::Test {
  lorvik::testing::TestFolder folder{"lorvik_bfh"};
  const fs::path dir{folder.path()};
};

TEST_F(WriterTest, BytesPerEncodingWithBOM) {
  struct Case {
    TFileEncoding enc;
    std::string bytes;
  };
  const Case cases[] = {
      {TFileEncoding::UTF8, "\xEF\xBB\xBF" "abc\r\n"},
      {TFileEncoding::UTF16BE, std::string("\xFE\xFF\0a\0b\0c\0\r\0\n", 12)},
      {TFileEncoding::UTF16LE, std::string("\xFF\xFE" "a\0b\0c\0\r\0\n\0", 12)},
      {TFileEncoding::Ansi, "abc\r\n"},
  };
  for (const auto& c : cases) {
    fs::path f = dir / "out.txt";
    {
      TBufferedFileHandler h(0);
      EXPECT_EQ(h.Bufsize(), 100000);
      ASSERT_EQ(h.AssignAndOpenFile(f.string(), 0, c.enc), 0);
      int32_t written = 0;
      EXPECT_EQ(h.WriteTobuffer("abc", 13, written), static_cast<int>(c.bytes.size()) -
                                                         static_cast<int>(FileBOM(c.enc).size()));
      EXPECT_EQ(h.closeFile(), 0);
    }
    EXPECT_EQ(ReadAll(f), c.bytes) << static_cast<int>(c.enc);
  }
}

TEST_F(WriterTest, Utf8WritesSurrogatePairsAsOneSequence) {
  std::string stream;
  TBufferedFileHandler h(64, &stream);
  ASSERT_EQ(h.AssignAndOpenFile("", 0, TFileEncoding::UTF8), 0);
  int32_t written = 0;
  h.WriteTobuffer("\xF0\x9F\x98\x80" "ä", 0, written);  // U+1F600 and a-umlaut
  h.WriteTobuffer("€", ';', written);
  EXPECT_EQ(h.closeFile(), 0);
  EXPECT_EQ(stream, "\xEF\xBB\xBF\xF0\x9F\x98\x80\xC3\xA4\xE2\x82\xAC;");
  EXPECT_EQ(written, 10);  // the BOM is not a field
}

TEST_F(WriterTest, AnsiMarksCharactersOutsideTheCodePage) {
  std::string stream;
  TBufferedFileHandler h(64, &stream);
  h.AssignAndOpenFile("", 0, std::nullopt);
  int32_t written = 0;
  h.WriteTobuffer("ä", 0, written);
  EXPECT_FALSE(h.OutOfAnsi());
  h.WriteTobuffer("漢", 0, written);
  EXPECT_TRUE(h.OutOfAnsi());
  h.closeFile();
  EXPECT_EQ(stream, "\xE4?");
}

TEST_F(WriterTest, FlushesWhenFullAndWritesLargeFieldsThrough) {
  std::string stream;
  TBufferedFileHandler h(8, &stream);
  h.AssignAndOpenFile("", 0, TFileEncoding::Ansi);
  int32_t written = 0;
  EXPECT_EQ(h.WriteTobuffer("abc", ';', written), 4);
  EXPECT_EQ(h.WriteTobuffer("def", ';', written), 0);  // 4 + 4 is not below 8: flushed first
  EXPECT_EQ(stream, "abc;");
  EXPECT_EQ(h.BuffUsed(), 4);
  EXPECT_EQ(h.WriteTobuffer("0123456789", 13, written), 0);
  EXPECT_EQ(stream, "abc;def;0123456789\r\n");
  EXPECT_EQ(h.BuffUsed(), 0);
  EXPECT_EQ(written, 4 + 4 + 12);
  h.WriteTobuffer("z", 0, written);
  h.closeFile();
  EXPECT_EQ(stream, "abc;def;0123456789\r\nz");
}

TEST_F(WriterTest, OpenModesAndErrors) {
  TBufferedFileHandler h(32);
  EXPECT_EQ(h.AssignAndOpenFile("", 0, std::nullopt), 2);
  EXPECT_FALSE(h.IsFileOpen());
  EXPECT_EQ(h.AssignAndOpenFile((dir / "x").string(), 7, std::nullopt), 506);
  EXPECT_EQ(h.AssignAndOpenFile((dir / "no" / "x").string(), 0, std::nullopt), ENOENT);
  EXPECT_EQ(h.LastError(), ENOENT);
  fs::path f = dir / "append.txt";
  {
    std::ofstream(f) << "old";
  }
  ASSERT_EQ(h.AssignAndOpenFile(f.string(), 1, TFileEncoding::UTF8), 0);
  int32_t written = 0;
  h.WriteTobuffer("new", 0, written);
  h.closeFile();
  EXPECT_EQ(ReadAll(f), "oldnew");  // no BOM when appending
  ASSERT_EQ(h.AssignAndOpenFile(f.string(), 0, TFileEncoding::Ansi), 0);
  h.closeFile();
  EXPECT_EQ(ReadAll(f), "");
}

TEST_F(WriterTest, FailedFlushKeepsTheBuffer) {
  TBufferedFileHandler h(32);
  ASSERT_EQ(h.AssignAndOpenFile((dir / "full.txt").string(), 0, TFileEncoding::Ansi), 0);
  int32_t written = 0;
  h.WriteTobuffer("keep", 0, written);
  // A file-size limit of 0 makes every write fail (EFBIG) as a full disk would.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit none = old;
  none.rlim_cur = 0;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
  std::string what;
  try {
    h.FlushBuffer();
  } catch (const EFileError& e) {
    what = e.what();
    EXPECT_EQ(e.errorcode, 0);
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(what, "IO-Error: " + std::to_string(EFBIG));
  EXPECT_EQ(h.BuffUsed(), 4);
  EXPECT_EQ(h.LastError(), EFBIG);
}

TEST_F(WriterTest, NeverWritesThroughALinkOrIntoANonRegularFile) {
  const fs::path victim = dir / "victim.txt", link = dir / "catalog.txt";
  {
    std::ofstream(victim) << "precious";
  }
  fs::create_symlink(victim, link);
  TBufferedFileHandler h(32);
  for (uint8_t mode : {0, 1}) {
    EXPECT_EQ(h.AssignAndOpenFile(link.string(), mode, TFileEncoding::UTF8), ELOOP) << int(mode);
    EXPECT_FALSE(h.IsFileOpen());
  }
  EXPECT_EQ(ReadAll(victim), "precious");
  EXPECT_EQ(h.AssignAndOpenFile("/dev/null", 0, TFileEncoding::UTF8), EINVAL);
  EXPECT_EQ(h.AssignAndOpenFile(dir.string(), 1, TFileEncoding::UTF8), EINVAL);
}

TEST(TextEncoding, DetectFileBOM) {
  struct Case {
    std::string bytes;
    int result, bom_length;
    TFileEncoding enc;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF" "a", 0, 3, TFileEncoding::UTF8},
      {"\xFE\xFF", 0, 2, TFileEncoding::UTF16BE},
      {std::string("\xFF\xFE\x41\0", 4), 0, 2, TFileEncoding::UTF16LE},
      {std::string("\xFF\xFE\0\0", 4), 633, 4, TFileEncoding::Ansi},
      {std::string("\xFF\xFE", 2), 633, 4, TFileEncoding::Ansi},  // missing bytes count as 0
      {std::string("\0\0\xFE\xFF", 4), 634, 4, TFileEncoding::Ansi},
      {"abcd", 0, 0, TFileEncoding::Ansi},
      {"", 0, 0, TFileEncoding::Ansi},
  };
  for (const auto& c : cases) {
    int len = -1;
    TFileEncoding enc = TFileEncoding::UTF8;
    EXPECT_EQ(DetectFileBOM(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), len,
                            enc),
              c.result);
    EXPECT_EQ(len, c.bom_length);
    EXPECT_EQ(enc, c.enc);
  }
}

TEST(TextEncoding, OemAndAnsi) {
  EXPECT_EQ(OemToAnsiStr("Gr\x81\xE1" "e"), "Gr\xFC\xDF" "e");
  EXPECT_EQ(AnsiToOemStr("Gr\xFC\xDF" "e"), "Gr\x81\xE1" "e");
  EXPECT_EQ(AnsiToOemStr("\x80"), "?");  // the euro sign has no place in 850
}

// ---- tokenizers ----

struct Field {
  std::string text;
  uint8_t sep;
  size_t pos;
};

std::vector<Field> Tokens(const std::string& data, uint8_t sep, int calls) {
  std::vector<Field> out;
  size_t pos = 0;
  for (int i = 0; i < calls; ++i) {
    std::string f;
    uint8_t s = sep;
    GetSepField(pos, reinterpret_cast<const uint8_t*>(data.data()), data.size(), data.size(), f,
                s, false);
    out.push_back({f, s, pos});
  }
  return out;
}

std::vector<Field> TokensEnc(const std::string& data, uint8_t sep, int calls, TFileEncoding enc) {
  std::vector<Field> out;
  size_t pos = 0;
  for (int i = 0; i < calls; ++i) {
    std::u16string f;
    uint8_t s = sep;
    GetSepFieldEnc(pos, reinterpret_cast<const uint8_t*>(data.data()), data.size(), data.size(), f,
                   s, false, enc);
    std::string narrow;
    for (char16_t u : f) narrow += u < 0x80 ? static_cast<char>(u) : '#';
    out.push_back({narrow, s, pos});
  }
  return out;
}

void ExpectFields(const std::vector<Field>& got, const std::vector<Field>& want,
                  const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].text, want[i].text) << what << " #" << i;
    EXPECT_EQ(got[i].sep, want[i].sep) << what << " #" << i;
    EXPECT_EQ(got[i].pos, want[i].pos) << what << " #" << i;
  }
}

TEST(SepFields, EightBitTokenizer) {
  ExpectFields(Tokens("a;;b\r", ';', 2), {{"a", ';', 2}, {";b", 13, 5}}, "a;;b CR");
  ExpectFields(Tokens("a;;b", ';', 2), {{"a", ';', 2}, {"", 0, 2}}, "a;;b");
  ExpectFields(Tokens("  x\t", '\t', 1), {{"x", '\t', 4}}, "blanks x TAB");
  ExpectFields(Tokens("ab\r\n\r\nc\n", ';', 2), {{"ab", 13, 6}, {"c", 10, 8}}, "CR LF runs");
  ExpectFields(Tokens("a b;", ';', 2), {{"a", ' ', 2}, {"b", ';', 4}}, "blank ends with ;");
  std::string partial = "abc";
  size_t pos = 0;
  std::string f;
  uint8_t s = ';';
  GetSepField(pos, reinterpret_cast<const uint8_t*>(partial.data()), 3, 3, f, s, true);
  EXPECT_EQ(f, "abc");
  EXPECT_EQ(pos, 0u);
  EXPECT_EQ(s, 0);
  // The limit ends the data before its length.
  pos = 0;
  s = ';';
  GetSepField(pos, reinterpret_cast<const uint8_t*>("ab;cd;"), 6, 2, f, s, false);
  EXPECT_EQ(f, "");
  EXPECT_EQ(pos, 0u);
}

TEST(SepFields, EncodedTokenizer) {
  const std::string le("a\0;\0;\0b\0\r\0\n\0c\0", 14);
  ExpectFields(TokensEnc(le, ';', 3, TFileEncoding::UTF16LE),
               {{"a", ';', 4}, {";b", 13, 12}, {"c", ';', 14}}, "UTF-16 LE");
  // A field that reaches the end after a whole character ends there; a call at the end is empty.
  ExpectFields(TokensEnc("ab", ';', 2, TFileEncoding::Ansi), {{"ab", ';', 2}, {"", 0, 2}}, "end");
  // A character cut by the end sends the call back to its start.
  ExpectFields(TokensEnc(std::string("a\0b", 3), ';', 1, TFileEncoding::UTF16LE), {{"", 0, 0}},
               "cut");
  ExpectFields(TokensEnc("x\xC3", ';', 1, TFileEncoding::UTF8), {{"", 0, 0}}, "cut UTF-8");
  // A character whose high byte is not 0 never counts as separator or control.
  const std::string be("\x01;\0;", 4);
  ExpectFields(TokensEnc(be, ';', 1, TFileEncoding::UTF16BE), {{"#", ';', 4}}, "high byte");
}

TEST(SepFields, Utf8DecodingOldAndNewSurrogates) {
  // One four-byte sequence and the two three-byte halves of the same character decode alike.
  for (const std::string& data : {std::string("\xF0\x9F\x98\x80;"),
                                  std::string("\xED\xA0\xBD\xED\xB8\x80;")}) {
    size_t pos = 0;
    std::u16string f;
    uint8_t s = ';';
    GetSepFieldEnc(pos, reinterpret_cast<const uint8_t*>(data.data()), data.size(), data.size(), f,
                   s, false, TFileEncoding::UTF8);
    EXPECT_EQ(f, u"\U0001F600");
    EXPECT_EQ(pos, data.size());
  }
  // A stray continuation byte takes one byte and reads as U+FFFD.
  uint8_t low, high;
  int length;
  char16_t trail;
  const uint8_t stray[] = {0x80, 'a'};
  DecodeBufferChar(stray, 2, TFileEncoding::UTF8, low, length, high, trail);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(high * 256 + low, 0xFFFD);
}

TEST(SepFields, PutSepFieldNeverFillsTheLastByte) {
  uint8_t buf[8];
  uint8_t* p = buf;
  EXPECT_EQ(PutSepFieldEnc("abcdef", p, buf, TFileEncoding::Ansi, 13, 8), -1);
  EXPECT_EQ(p, buf);
  EXPECT_EQ(PutSepFieldEnc("abcd", p, buf, TFileEncoding::Ansi, 13, 8), 6);
  EXPECT_EQ(PutSepFieldEnc("", p, buf, TFileEncoding::Ansi, ';', 8), 1);
  EXPECT_EQ(PutSepFieldEnc("", p, buf, TFileEncoding::Ansi, ';', 8), -1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 7), "abcd\r\n;");
}

}  // namespace
}  // namespace lorvik
