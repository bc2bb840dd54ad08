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

// Only the assignment of a sequence's next value to the column itself counts, in either form,
// with any spacing; text around it (another column's value, a comment, a literal) does not.
TEST(OraTriggerFeedsColumnFromSequence, RecognisesTheAssignmentOfTheColumn) {
  const struct {
    const char* text;
    const char* column;
    bool fed;
  } rows[] = {
      {"SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL;", "ID", true},
      {"select t_seq.nextval into :new.id from dual;", "Id", true},
      {":NEW.ID := T_SEQ.NEXTVAL;", "id", true},
      {":new.id:=\"Q\".\"T_SEQ\".nextval;", "ID", true},
      {"SELECT\r\n  T_SEQ . NEXTVAL\r\n  INTO\n:NEW . ID\nFROM DUAL;", "ID", true},
      {"SELECT T_SEQ.NEXTVAL INTO :NEW.\"LEVEL\" FROM DUAL;", "LEVEL", true},
      {"SELECT T_SEQ.NEXTVAL INTO :NEW.\"Mixed\" FROM DUAL;", "\"Mixed\"", true},
      {"SELECT T_SEQ.NEXTVAL INTO :NEW.\"Mixed\" FROM DUAL;", "Mixed", false},
      {":NEW.l\xC3\xA4nge := S.NEXTVAL;", "L\xC3\x84NGE", true},
      // Another column, or this one given something else.
      {":NEW.STATUS := 0; SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL;", "STATUS", false},
      {"SELECT T_SEQ.NEXTVAL INTO :NEW.ID_OLD FROM DUAL;", "ID", false},
      {":NEW.ID := :NEW.X; V := T_SEQ.NEXTVAL;", "ID", false},
      {"SELECT T_SEQ.CURRVAL INTO :NEW.ID FROM DUAL;", "ID", false},
      {":OLD.ID := T_SEQ.NEXTVAL;", "ID", false},
      // Words that are no code.
      {"-- :NEW.ID := T_SEQ.NEXTVAL;\n:NEW.ID := 1;", "ID", false},
      {"/* SELECT T_SEQ.NEXTVAL INTO :NEW.ID */ NULL;", "ID", false},
      {"V := ':NEW.ID := T_SEQ.NEXTVAL';", "ID", false},
  };
  for (const auto& r : rows) EXPECT_EQ(OraTriggerFeedsColumnFromSequence(r.text, r.column), r.fed) << r.text;
}

}  // namespace
}  // namespace lorvik
