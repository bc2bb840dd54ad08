#include "db/schema_triggers.h"

#include <gtest/gtest.h>

namespace lorvik {
namespace {

// The sequence a column's default takes, in the spellings a server keeps: bare, quoted, with
// the owner; a default that takes none gives "".
TEST(SequenceOfDefault, NamesTheSequenceWhoseNextvalTheDefaultTakes) {
  const struct {
    const char* text;
    const char* sequence;
  } rows[] = {
      {"TEIL_TETEIL_SEQ.nextval", "TEIL_TETEIL_SEQ"},
      {"teil_teteil_seq.NEXTVAL ", "TEIL_TETEIL_SEQ"},
      {"\"THEORETICAL_FEATURE_DIM_ID_SEQ\".NEXTVAL", "THEORETICAL_FEATURE_DIM_ID_SEQ"},
      {"\"LORVIK\".\"MESS_Seq\".\"NEXTVAL\"", "MESS_Seq"},
      {"LORVIK.MESSWERT_L\xC3\x84NGE_SEQ.nextval", "MESSWERT_L\xC3\x84NGE_SEQ"},
      {"0", ""},
      {"'NEXTVAL'", ""},
      {"NEXTVAL", ""},
      {"\".NEXTVAL", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(SequenceOfDefault(r.text), r.sequence) << r.text;
}

}  // namespace
}  // namespace lorvik
