// Bytes that are not UTF-8 in the layer's case-blind places: such a byte is a character of its
// own (one "_" takes it) and compares as itself, never as the letter of the same number.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/dac/filter_expr.h"
#include "platform/dac/mem_table.h"
#include "platform/dac/value.h"

namespace lorvik::dac {
namespace {

// One "_" stands for one character; a stray byte (a lone lead byte, a lone continuation byte, a
// Latin-1 letter) is one, as FoldCase and the compares keep it. Each row beside a UTF-8 control.
TEST(CaseBlindBytes, LikeCountsAStrayByteAsOneCharacter) {
  struct Case {
    const char* text;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"M\xC3\xBCller", "M_ller", true},     // control: ü is one character
      {"M\xC3ller", "M_ller", true},         // a lone lead byte
      {"M\xC3ller", "M%_ller", true},
      {"M\xF0ller", "M_ller", true},         // a lone four-byte lead
      {"M\x80ller", "M_ller", true},         // a lone continuation byte
      {"M\x80ller", "%\x80ller", true},      // the last part starts at a lone continuation byte
      {"M\x80ller", "%_ller", true},
      {"M\xC3\xBCller", "%\xBCller", false}, // control: inside a character no part starts
      {"M\xFCller", "M_ller", true},         // Latin-1 ü
  };
  for (const Case& c : cases)
    for (const bool ci : {false, true})
      EXPECT_EQ(LikeMatch(c.text, c.pattern, ci), c.match) << ::testing::PrintToString(std::string(c.text)) << " LIKE "
                                                           << ::testing::PrintToString(std::string(c.pattern)) << " ci=" << ci;
}

// A stray byte in the pattern (Latin-1 "Ã" is the byte C3, "¼" the byte BC) is a character of its
// own: it never matches a piece of a UTF-8 letter, at the start, in the middle or in a partial
// Locate, as "=" never makes it equal one.
TEST(CaseBlindBytes, AStrayByteInThePatternMatchesNoPieceOfALetter) {
  struct Case {
    const char* text;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"M\xC3\xBCller", "M\xC3\xBC%", true},   // control: Mü%
      {"M\xC3\xBCller", "M\xC3%", false},      // MÃ% in Latin-1
      {"M\xC3ller", "M\xC3%", true},           // control: the stray byte itself
      {"M\xC3\xBCller", "%\xC3\xBCll%", true}, // control: %üll%
      {"M\xC3\xBCller", "%\xBCll%", false},    // %¼ll% in Latin-1
      {"M\xC3\xBCller", "%\xC3%", false},
      {"M\xC3\xBCller", "M\xC3_ller", false},    // a stray byte before "_"
      {"M\xC3\xBCller", "%\xC3_ller%", false},
      {"M\xC3\xBC\xC3ller", "%\xC3l%", true},   // control: the stray byte after the letter
  };
  for (const Case& c : cases)
    for (const bool ci : {false, true})
      EXPECT_EQ(LikeMatch(c.text, c.pattern, ci), c.match) << ::testing::PrintToString(std::string(c.text)) << " LIKE "
                                                           << ::testing::PrintToString(std::string(c.pattern)) << " ci=" << ci;
  MemTable t;
  t.AddField("NAME", dtWideString, 40);
  t.CreateDataSet();
  t.AppendRecord({Value("M\xC3\xBCller")});
  EXPECT_TRUE(t.Locate("NAME", {Value("m\xC3\xBC")}, true, true));  // control
  EXPECT_FALSE(t.Locate("NAME", {Value("M\xC3")}, false, true));
  EXPECT_FALSE(t.Locate("NAME", {Value("m\xC3")}, true, true));
}

// A Latin-1 byte never equals the letter with its number (0xFC is not U+00FC), in "=", in the
// sort of an index that ignores case and in a Locate; case still folds around it.
TEST(CaseBlindBytes, AStrayByteComparesAsItself) {
  EXPECT_NE(CompareValues(Value("M\xFCller"), Value("M\xC3\xBCller"), true), 0);
  EXPECT_EQ(CompareValues(Value("M\xFCller"), Value("m\xFCLLER"), true), 0);
  MemTable t;
  t.AddField("NAME", dtWideString, 40);
  t.CreateDataSet();
  for (const char* name : {"m\xFCller", "M\xC3\xBCller", "M\xFCLLER"}) t.AppendRecord({Value(name)});
  EXPECT_TRUE(t.Locate("NAME", {Value("M\xFCLLER")}, true));
  EXPECT_EQ(t.RecNo(), 1);
  t.SetFilterCaseInsensitive(true);
  t.SetFilter("NAME = 'M\xFC" "ller'");
  t.SetFiltered(true);
  EXPECT_EQ(t.RecordCount(), 2);
  t.SetFiltered(false);
  t.SetIndexFieldNames("NAME:N");
  std::string order;
  for (t.First(); !t.Eof(); t.Next()) order += t.FieldByName("NAME").AsString() + "|";
  // The two Latin-1 spellings sort together, after the UTF-8 one (a stray byte after every code
  // point), in their order of fetch.
  EXPECT_EQ(order, "M\xC3\xBCller|m\xFCller|M\xFCLLER|");
}

}  // namespace
}  // namespace lorvik::dac
