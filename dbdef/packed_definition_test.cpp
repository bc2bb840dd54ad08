#include "dbdef/packed_definition.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/base64.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik {
namespace {

TEST(PackedDefinition, KnownTextPacksToItsZlibStreamInBase64) {
  // zlib's default level gives 78 9C ...; the Base64 of that stream is fixed.
  EXPECT_EQ(PackDefinition("hello"), "eJzLSM3JyQcABiwCFQ==");
  std::string xml;
  ASSERT_TRUE(UnpackDefinition("eJzLSM3JyQcABiwCFQ==", xml));
  EXPECT_EQ(xml, "hello");
}

TEST(PackedDefinition, LinesOf76JoinedByCrLfWithoutTrailingBreak) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DB dbType=\"TEXT\">";
  for (int i = 0; i < 2000; ++i) xml += "<T" + std::to_string(i * 7919 % 10007) + " a=\"\xC3\xA4\"/>";
  xml += "</DB>";
  std::string packed = PackDefinition(xml);
  ASSERT_GT(packed.size(), 3u * 78);
  std::size_t pos = 0, lines = 0;
  for (;;) {
    std::size_t end = packed.find("\r\n", pos);
    std::string line = packed.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    ++lines;
    if (end == std::string::npos) {
      EXPECT_GE(line.size(), 1u);
      EXPECT_LE(line.size(), 76u);
      break;
    }
    EXPECT_EQ(line.size(), 76u) << "line " << lines;
    pos = end + 2;
  }
  EXPECT_NE(packed.back(), '\n');
  std::string back;
  ASSERT_TRUE(UnpackDefinition(packed, back));
  EXPECT_EQ(back, xml);
  // Other line breaks and blanks are skipped as well.
  std::string relaid;
  for (char c : packed)
    if (c != '\r') relaid += c == '\n' ? std::string(" \n\t") : std::string(1, c);
  ASSERT_TRUE(UnpackDefinition(relaid, back));
  EXPECT_EQ(back, xml);
}

TEST(PackedDefinition, EmptyTextRoundTrips) {
  std::string xml = "x";
  ASSERT_TRUE(UnpackDefinition(PackDefinition(""), xml));
  EXPECT_EQ(xml, "");
}

TEST(PackedDefinition, BrokenInputIsRefusedWithAReason) {
  std::string good = PackDefinition("<DB dbType=\"CACHE\"/>");
  struct Case {
    const char* what;
    std::string packed;
  } cases[] = {
      {"foreign character", good.substr(0, 8) + "*" + good.substr(9)},
      {"truncated stream", Base64Encode(std::string("\x78\x9c\xcb\x48\xcd", 5))},
      {"not zlib", Base64Encode("plain text, no stream")},
      {"data after the stream", Base64Encode(std::string("\x78\x9c\xcb\x48\xcd\xc9\xc9\x07\x00\x06\x2c\x02\x15!", 14))},
      {"bad padding", "eJzLSM3JyQcABiwCFQ="},
  };
  for (const auto& c : cases) {
    std::string xml = "left over", error;
    EXPECT_FALSE(UnpackDefinition(c.packed, xml, &error)) << c.what;
    EXPECT_TRUE(xml.empty()) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(PackedDefinition, Base64OfAllTailLengths) {
  struct Case {
    std::string bytes, text;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
               {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(c.bytes), c.text);
    std::string back;
    ASSERT_TRUE(Base64Decode(c.text, back, Base64Padding::kRequired)) << c.text;
    EXPECT_EQ(back, c.bytes);
  }
  // Line breaks and blanks anywhere, also inside a group of four; bad symbols and padding anywhere.
  struct Read {
    std::string text;
    bool ok;
    std::string bytes;
  } reads[] = {{"Zm9v\r\nYmFy", true, "foobar"}, {"Zm\n9v YmE=", true, "fooba"},  {"Zm9vY\tg==", true, "foob"},
               {"Zm9vYmFy\r\n", true, "foobar"},  {"Zm9v*mFy", false, ""},           {"Zg==Zm9v", false, ""},
               {"Zm9vY", false, ""},                {"Zm9vYg=", false, ""},            {"Zm9v====", false, ""},
               {"Zm9vYmFyZm9vYmFyZm9vYmFyZm9vYmFy", true, "foobarfoobarfoobarfoobar"}};
  for (const auto& r : reads) {
    std::string back;
    EXPECT_EQ(Base64Decode(r.text, back, Base64Padding::kRequired), r.ok) << r.text;
    if (r.ok) {
      EXPECT_EQ(back, r.bytes) << r.text;
    }
  }
}

TEST(PackedDefinition, DefinitionFileIsReplacedNotWrittenThroughALink) {
  namespace fs = std::filesystem;
  const lorvik::testing::TestFolder folder("lorvik_defw");
  const fs::path dir = folder.path();
  std::ofstream(dir / "victim") << "keep";
  fs::create_symlink(dir / "victim", dir / "DATA.def");
  ASSERT_TRUE(WriteDefinitionFile((dir / "DATA.def").string(), "packed"));
  std::string text;
  ASSERT_TRUE(ReadDefinitionFile((dir / "victim").string(), text));
  EXPECT_EQ(text, "keep");
  EXPECT_FALSE(fs::is_symlink(dir / "DATA.def"));
  ASSERT_TRUE(ReadDefinitionFile((dir / "DATA.def").string(), text));
  EXPECT_EQ(text, "packed");
  EXPECT_FALSE(WriteDefinitionFile((dir / "missing" / "x.def").string(), "packed"));
}

}  // namespace
}  // namespace lorvik
