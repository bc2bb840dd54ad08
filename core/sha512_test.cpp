// The digest and Base64 coders checked against published values and, over every length around
// the block and padding edges, against OpenSSL (linked into this test only).
#include "core/sha512.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <utility>

#include "core/base64.h"

namespace lorvik {
namespace {

std::string Hex(const std::array<uint8_t, 64>& d) {
  static const char kHex[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : d) {
    s += kHex[b >> 4];
    s += kHex[b & 15];
  }
  return s;
}

// Bytes of every value, in an order that is not a plain count.
std::string Bytes(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + 7) & 0xFF);
  return s;
}

TEST(Sha512, PublishedDigests) {
  struct Case {
    std::string text, digest;
  } cases[] = {
      {"",
       "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47"
       "417a81a538327af927da3e"},
      {"abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643c"
       "e80e2a9ac94fa54ca49f"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopq"
       "rstu",
       "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd"
       "26545e96e55b874be909"},
      {std::string(1000000, 'a'),
       "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31beb009c5c2c49"
       "aa2e4eadb217ad8cc09b"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Sha512(c.text)), c.digest) << c.text.size();
}

TEST(Sha512, AgreesWithOpenSslAtEveryLengthAcrossTheBlockEdges) {
  for (size_t n = 0; n <= 300; ++n) {
    const std::string text = Bytes(n);
    std::array<uint8_t, 64> want{};
    unsigned int length = 0;
    ASSERT_EQ(EVP_Digest(text.data(), text.size(), want.data(), &length, EVP_sha512(), nullptr), 1);
    ASSERT_EQ(length, 64u);
    EXPECT_EQ(Hex(Sha512(text)), Hex(want)) << n;
  }
}

TEST(Base64, EncodesAsOpenSslAndRoundTrips) {
  for (size_t n = 0; n <= 70; ++n) {
    const std::string bytes = Bytes(n);
    std::string want(4 * ((n + 2) / 3) + 1, '\0');
    const int k = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(want.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(n));
    want.resize(static_cast<size_t>(k));
    const std::string text = Base64Encode(bytes);
    EXPECT_EQ(text, want) << n;
    std::string back = "untouched";
    ASSERT_TRUE(Base64Decode(text, back)) << n;
    EXPECT_EQ(back, bytes) << n;
    // Wrapped at a width that splits groups, as at every width.
    std::string wrapped;
    for (size_t i = 0; i < text.size(); i += 5) wrapped += text.substr(i, 5) + "\r\n";
    back = "untouched";
    ASSERT_TRUE(Base64Decode(wrapped, back, Base64Padding::kRequired)) << wrapped;
    EXPECT_EQ(back, bytes) << n;
  }
}

TEST(Base64, PublishedVectors) {
  // RFC 4648, section 10.
  const std::pair<std::string, std::string> cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                       {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(Base64Encode(bytes), text);
    for (const Base64Padding padding : {Base64Padding::kOptional, Base64Padding::kRequired}) {
      std::string back = "untouched";
      ASSERT_TRUE(Base64Decode(text, back, padding)) << text;
      EXPECT_EQ(back, bytes) << text;
    }
  }
}

TEST(Base64, DecodesLooseTextAndRefusesBrokenText) {
  struct Case {
    std::string text;
    bool ok;
    std::string bytes;
  } cases[] = {
      {"", true, ""},
      {"QUJD", true, "ABC"},
      {"QUI=", true, "AB"},
      {"QUI", true, "AB"},                  // padding left out
      {"QQ", true, "A"},
      {" QU\r\nJD\t", true, "ABC"},          // blanks and line breaks skipped
      {"QQ=\r\n=", true, "A"},
      {"+/+/", true, "\xfb\xff\xbf"},
      {"QQ==QUI=", false, ""},              // "=" inside the text
      {"QUJD=", false, ""},
      {"QUJD====", false, ""},
      {"A===", false, ""},                  // three "=" pad no group
      {"=", false, ""},
      {"QQ=", false, ""},                   // padding cut short
      {"QR==", false, ""},                  // bits left over in the last symbol
      {"QUJ=", false, ""},
      {"Q", false, ""},                     // one character too many
      {"QUJDR", false, ""},
      {"QU-D", false, ""},                  // outside the alphabet
      {"QUJ\x80", false, ""},
      {std::string("QUJD\0QQQ", 8), false, ""},
      // What a block decoder trims or reads as a zero symbol is refused all the same.
      {"QUJD----", false, ""},
      {"----QUJD", false, ""},
      {"QUJD-", false, ""},
      {"QU=D", false, ""},
      {"Q=JD", false, ""},
      {"=QUJ", false, ""},
      {"QUJDQU=D", false, ""},
      {"QUJD=QQ", false, ""},
      {"QUJ=QUJD", false, ""},
      {"QUJD\v", true, "ABC"},            // every blank of the set, at the ends and inside
      {"\fQU JD\v", true, "ABC"},
      {"Q U\tI", true, "AB"},
      {" \r\n\t", true, ""},
      {"QU JD\r\n  QUJD\r\n", true, "ABCABC"},  // blanks inside a line of wrapped text
      {"QUJD\r\nQU=D\r\n", false, ""},
      {"QUJ\x00", false, ""},
  };
  for (const Case& c : cases) {
    std::string bytes = "untouched";
    EXPECT_EQ(Base64Decode(c.text, bytes), c.ok) << c.text;
    EXPECT_EQ(bytes, c.ok ? c.bytes : "untouched") << c.text;
  }
  // Where the padding is required, text without it is refused as well.
  for (const char* text : {"QUI", "QQ", "QUJDQQ"}) {
    std::string bytes = "untouched";
    EXPECT_FALSE(Base64Decode(text, bytes, Base64Padding::kRequired)) << text;
    EXPECT_EQ(bytes, "untouched") << text;
  }
}

}  // namespace
}  // namespace lorvik
