#include "db/schema_triggers.h"

#include <gtest/gtest.h>

#include <string>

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

// A trigger's text, a column, and whether the text feeds the column from a sequence.
struct FeedRow {
  const char* text;
  const char* column;
  bool fed;
};

// Only the assignment of a sequence's next value to the column itself counts, in either form,
// with any spacing; text around it (another column's value, a comment, a literal) does not.
TEST(OraTriggerFeedsColumnFromSequence, RecognisesTheAssignmentOfTheColumn) {
  const FeedRow rows[] = {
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

// Hand-written identity triggers in the forms in use: the sequence's next value as a fallback
// (NVL, COALESCE), one SELECT feeding two columns from two sequences, and the row renamed by
// REFERENCING NEW AS. An alternative-quoting literal (q'[...]') is a literal, quotes inside it
// too. The fallback and two-column rows feed the column though the sequence's name does
// not follow ":=" or SELECT; the renamed row uses another name than :NEW; in the q'[...]' rows a
// quote inside does not end the literal. The controls: the plain forms, REFERENCING OLD, and a
// plain literal.
TEST(OraTriggerFeedsColumnFromSequence, HandWrittenFormsAndAlternativeQuoting) {
  const FeedRow rows[] = {
      {":NEW.ID := T_SEQ.NEXTVAL;", "ID", true},  // control
      {":NEW.ID := NVL(:NEW.ID, T_SEQ.NEXTVAL);", "ID", true},
      {":new.id := coalesce(:new.id, t_seq.nextval);", "ID", true},
      {"SELECT A_SEQ.NEXTVAL INTO :NEW.A FROM DUAL; SELECT B_SEQ.NEXTVAL INTO :NEW.B FROM DUAL;", "B", true},  // control
      {"SELECT A_SEQ.NEXTVAL, B_SEQ.NEXTVAL INTO :NEW.A, :NEW.B FROM DUAL;", "A", true},
      {"SELECT A_SEQ.NEXTVAL, B_SEQ.NEXTVAL INTO :NEW.A, :NEW.B FROM DUAL;", "B", true},
      {"SELECT A_SEQ.NEXTVAL, 0 INTO :NEW.A, :NEW.B FROM DUAL;", "B", false},  // control: B gets 0
      {"V := 'it''s'; :NEW.ID := T_SEQ.NEXTVAL;", "ID", true},                  // control
      // The row's correlation name as the trigger's REFERENCING clause names it.
      {"TRIGGER TR BEFORE INSERT ON T REFERENCING OLD AS O FOR EACH ROW BEGIN :NEW.ID := T_SEQ.NEXTVAL; END;", "ID",
       true},  // control
      {"TRIGGER TR BEFORE INSERT ON T REFERENCING NEW AS N FOR EACH ROW BEGIN :N.ID := T_SEQ.NEXTVAL; END;", "ID", true},
      {"V := q'[it's]'; :NEW.ID := T_SEQ.NEXTVAL; W := 'x';", "ID", true},
      {"V := q'{don't :NEW.ID := T_SEQ.NEXTVAL; }'; :NEW.ID := 0;", "ID", false},
      {"V := Nq'<it's>'; :NEW.ID := T_SEQ.NEXTVAL;", "ID", true},
      {"SELECT NVL(:NEW.ID, T_SEQ.NEXTVAL) INTO :NEW.ID FROM DUAL;", "ID", true},
      {":NEW.ID := NVL(:NEW.ID, 0); X := T_SEQ.NEXTVAL;", "ID", false},  // the sequence feeds X
      {"TRIGGER TR BEFORE INSERT ON T REFERENCING OLD AS O NEW AS N FOR EACH ROW BEGIN SELECT T_SEQ.NEXTVAL INTO :N.ID "
       "FROM DUAL; END;",
       "ID", true},
  };
  for (const auto& r : rows)
    EXPECT_EQ(OraTriggerFeedsColumnFromSequence(r.text, r.column), r.fed) << r.column << " in " << r.text;
}

// The sequence that feeds the column asked for, where one trigger feeds two columns from two
// sequences or one from a sequence and another with a plain value; the sequence as Oracle holds
// its name. The controls: a trigger feeding the column alone, and a column the trigger leaves.
TEST(OraTriggerSequenceOfColumn, NamesTheSequenceThatFeedsThisColumn) {
  const struct {
    const char* text;
    const char* column;
    const char* sequence;
  } rows[] = {
      {"SELECT B_SEQ.NEXTVAL INTO :NEW.B FROM DUAL;", "B", "B_SEQ"},  // control
      {"SELECT A_SEQ.NEXTVAL, B_SEQ.NEXTVAL INTO :NEW.A, :NEW.B FROM DUAL;", "A", "A_SEQ"},
      {"SELECT A_SEQ.NEXTVAL, B_SEQ.NEXTVAL INTO :NEW.A, :NEW.B FROM DUAL;", "b", "B_SEQ"},
      {":NEW.A := a_seq.nextval; :NEW.B := \"Q\".\"b_Seq\".NEXTVAL;", "B", "b_Seq"},
      {":NEW.A := A_SEQ.NEXTVAL; :NEW.B := NVL(:NEW.B, B_SEQ.NEXTVAL);", "B", "B_SEQ"},
      {"SELECT A_SEQ.NEXTVAL, 0 INTO :NEW.A, :NEW.B FROM DUAL;", "A", "A_SEQ"},
      {"SELECT A_SEQ.NEXTVAL, 0 INTO :NEW.A, :NEW.B FROM DUAL;", "B", ""},
      {":NEW.A := A_SEQ.NEXTVAL; :NEW.B := 7;", "B", ""},
      {":NEW.A := A_SEQ.NEXTVAL;", "C", ""},  // control
  };
  for (const auto& r : rows)
    EXPECT_EQ(OraTriggerSequenceOfColumn(r.text, r.column), r.sequence) << r.column << " in " << r.text;
}

// One rule for every form: the sequence counts when the column arrives without a value (null)
// and the code may then give it the sequence's next value, through any conditional expression or IF. The sequence is named as for a plain
// assignment. Not counted: the sequence taken only when the column has a value (NOT NULL, NVL2's
// second place, DECODE's default, an order against null), an IF branch that null never reaches,
// and another column fed. A literal in a SELECT list keeps the values in their targets' places.
TEST(OraTriggerSequenceOfColumn, NamesTheSequenceGivenWhenTheColumnArrivesWithoutValue) {
  const struct {
    const char* text;
    const char* column;
    const char* sequence;
  } rows[] = {
      {":NEW.ID := T_SEQ.NEXTVAL;", "ID", "T_SEQ"},  // control
      {":NEW.ID := CASE WHEN :NEW.ID IS NULL THEN T_SEQ.NEXTVAL ELSE :NEW.ID END;", "ID", "T_SEQ"},
      {":NEW.ID := DECODE(:NEW.ID, NULL, T_SEQ.NEXTVAL, :NEW.ID);", "ID", "T_SEQ"},
      {":NEW.ID := NVL2(:NEW.ID, :NEW.ID, T_SEQ.NEXTVAL);", "ID", "T_SEQ"},
      {":NEW.ID := COALESCE(:NEW.ID, NULL, '', T_SEQ.NEXTVAL);", "ID", "T_SEQ"},
      {":NEW.ID := CASE WHEN NOT (:NEW.ID IS NOT NULL AND :NEW.ID <> 0) THEN T_SEQ.NEXTVAL ELSE :NEW.ID END;", "ID",
       "T_SEQ"},
      {"IF :NEW.ID IS NULL OR :NEW.ID = 0 THEN SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL; END IF;", "ID", "T_SEQ"},
      {"IF INSERTING THEN :NEW.ID := T_SEQ.NEXTVAL; END IF;", "ID", "T_SEQ"},
      {"IF :NEW.ID IS NOT NULL THEN NULL; ELSE :NEW.ID := T_SEQ.NEXTVAL; END IF;", "ID", "T_SEQ"},
      {"IF :NEW.X IS NULL THEN :NEW.X := 1; ELSIF :NEW.ID IS NULL THEN :NEW.ID := T_SEQ.NEXTVAL; END IF;", "ID",
       "T_SEQ"},
      {"SELECT 'A', T_SEQ.NEXTVAL INTO :NEW.NAME, :NEW.ID FROM DUAL;", "ID", "T_SEQ"},
      // Only with a value, never reached, another column.
      {":NEW.ID := CASE WHEN :NEW.ID IS NOT NULL THEN T_SEQ.NEXTVAL ELSE :NEW.ID END;", "ID", ""},
      {":NEW.ID := NVL2(:NEW.ID, T_SEQ.NEXTVAL, :NEW.ID);", "ID", ""},
      {":NEW.ID := DECODE(:NEW.ID, NULL, :NEW.ID, T_SEQ.NEXTVAL);", "ID", ""},
      {":NEW.ID := CASE WHEN :NEW.ID > 0 THEN T_SEQ.NEXTVAL END;", "ID", ""},
      {":NEW.ID := CASE :NEW.ID WHEN NULL THEN T_SEQ.NEXTVAL ELSE :NEW.ID END;", "ID", ""},
      // A simple CASE compares with "=" and DECODE null only with null: null never equals 0.
      {":NEW.ID := CASE :NEW.ID WHEN 0 THEN T_SEQ.NEXTVAL ELSE :NEW.ID END;", "ID", ""},
      {":NEW.ID := DECODE(:NEW.ID, 0, T_SEQ.NEXTVAL, :NEW.ID);", "ID", ""},
      {"IF :NEW.ID IS NOT NULL THEN :NEW.ID := T_SEQ.NEXTVAL; END IF;", "ID", ""},
      {"IF :NEW.ID IS NULL THEN :NEW.ID := 0; ELSE :NEW.ID := T_SEQ.NEXTVAL; END IF;", "ID", ""},
      {"IF :NEW.ID IS NULL THEN :NEW.ID := CASE WHEN 1 = 1 THEN 0 ELSE T_SEQ.NEXTVAL END; END IF;", "ID", ""},
      {":NEW.X := CASE WHEN :NEW.ID IS NULL THEN T_SEQ.NEXTVAL END;", "ID", ""},
      {"SELECT 'A', T_SEQ.NEXTVAL INTO :NEW.NAME, :NEW.ID FROM DUAL;", "NAME", ""},
  };
  for (const auto& r : rows)
    EXPECT_EQ(OraTriggerSequenceOfColumn(r.text, r.column), r.sequence) << r.column << " in " << r.text;
}

// Whether a trigger's code takes a sequence's next value for any column or use, wherever the
// sequence stands in the text; a comment or literal naming it does not count.
TEST(OraTriggerTakesSequence, FindsTheSequenceAnywhereInTheCode) {
  const struct {
    const char* text;
    const char* sequence;
    bool taken;
  } rows[] = {
      {":NEW.A := A_SEQ.NEXTVAL;", "A_SEQ", true},  // control
      {"SELECT A_SEQ.NEXTVAL, B_SEQ.NEXTVAL INTO :NEW.A, :NEW.B FROM DUAL;", "B_SEQ", true},
      {"V := \"OWNER\".b_seq.nextval;", "B_SEQ", true},
      {":NEW.A := A_SEQ.NEXTVAL;", "B_SEQ", false},
      {"-- B_SEQ.NEXTVAL\n:NEW.A := 'B_SEQ.NEXTVAL';", "B_SEQ", false},
      {":NEW.A := B_SEQ.CURRVAL;", "B_SEQ", false},
  };
  for (const auto& r : rows) EXPECT_EQ(OraTriggerTakesSequence(r.text, r.sequence), r.taken) << r.text;
}

// The sequence's next value as the fallback for a missing value, written as each of Oracle's
// conditional forms gives it, and the words the reader must pass over (comments and literals
// holding quotes, comment signs or other delimiters, quoted names holding them). A CASE, DECODE or
// NVL2 fallback not read as one leaves such a trigger unfound and the column taken for a plain
// one. The controls: the same value assigned plainly or under IF, and conditionals that give the
// column something else.
TEST(OraTriggerFeedsColumnFromSequence, FallbackFormsAndTheWordsAroundThem) {
  const FeedRow rows[] = {
      {"IF :NEW.ID IS NULL THEN :NEW.ID := T_SEQ.NEXTVAL; END IF;", "ID", true},  // control
      {":NEW.ID := CASE WHEN :NEW.ID IS NULL THEN T_SEQ.NEXTVAL ELSE :NEW.ID END;", "ID", true},
      {":NEW.ID := CASE :NEW.ID WHEN 0 THEN T_SEQ.NEXTVAL ELSE :NEW.ID END;", "ID", false},
      {":NEW.ID := CASE WHEN NVL(:NEW.ID, 0) = 0 THEN T_SEQ.NEXTVAL ELSE :NEW.ID END;", "ID", true},
      {":NEW.ID := DECODE(:NEW.ID, NULL, T_SEQ.NEXTVAL, :NEW.ID);", "ID", true},
      {":NEW.ID := NVL2(:NEW.ID, :NEW.ID, T_SEQ.NEXTVAL);", "ID", true},
      {"SELECT CASE WHEN :NEW.ID IS NULL THEN T_SEQ.NEXTVAL ELSE :NEW.ID END INTO :NEW.ID FROM DUAL;", "ID", true},
      {":NEW.ID := CASE WHEN :NEW.ID IS NULL THEN 0 ELSE :NEW.ID END; X := T_SEQ.NEXTVAL;", "ID", false},  // control
      {":NEW.ID := DECODE(:NEW.ID, NULL, 0, :NEW.ID);", "ID", false},                                 // control
      // Words passed over.
      {"V := '/*'; :NEW.ID := T_SEQ.NEXTVAL; W := '*/';", "ID", true},
      {"-- it's\n:NEW.ID := T_SEQ.NEXTVAL;", "ID", true},
      {"/* it's */ :NEW.ID := T_SEQ.NEXTVAL;", "ID", true},
      {"V := q'!it's!'; :NEW.ID := T_SEQ.NEXTVAL;", "ID", true},
      {"SELECT T_SEQ.NEXTVAL INTO :NEW.\"A--B\" FROM DUAL;", "\"A--B\"", true},
      {"SELECT T_SEQ.NEXTVAL INTO :NEW.\"it's\" FROM DUAL;", "\"it's\"", true},
      {":NEW.\xC4\xB1\x64 := T_SEQ.NEXTVAL;", "ID", true},
  };
  for (const auto& r : rows)
    EXPECT_EQ(OraTriggerFeedsColumnFromSequence(r.text, r.column), r.fed) << r.column << " in " << r.text;
}

// The trigger's header: its events and its WHEN clause, which names the row without a colon
// (as REFERENCING renames it). A row arriving without ID is fed only when the trigger fires on
// INSERT and the WHEN clause lets it through; a WHEN the reader cannot decide may. The control:
// the same trigger without WHEN.
TEST(OraTriggerFeedsColumnFromSequence, OnlyWhereTheHeaderLetsARowWithoutValueThrough) {
  const std::string body = " BEGIN SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL; END;";
  const std::string renamed = " BEGIN SELECT T_SEQ.NEXTVAL INTO :N.ID FROM DUAL; END;";
  const struct {
    const char* header;
    bool fed;
    const std::string& body;
  } rows[] = {
      {"TRIGGER TR BEFORE INSERT ON T FOR EACH ROW", true, body},  // control
      {"TRIGGER TR BEFORE INSERT ON T FOR EACH ROW WHEN (NEW.ID IS NULL)", true, body},
      {"TRIGGER TR BEFORE INSERT ON T FOR EACH ROW WHEN (new.id IS NULL OR new.id = 0)", true, body},
      {"TRIGGER TR BEFORE INSERT ON T FOR EACH ROW WHEN (NEW.X > 0)", true, body},
      {"TRIGGER TR BEFORE INSERT ON T REFERENCING NEW AS N FOR EACH ROW WHEN (N.ID IS NULL)", true, renamed},
      {"TRIGGER TR BEFORE UPDATE OR INSERT ON T FOR EACH ROW", true, body},
      {"TRIGGER TR BEFORE INSERT ON T FOR EACH ROW WHEN (NEW.ID IS NOT NULL)", false, body},
      {"TRIGGER TR BEFORE INSERT ON T FOR EACH ROW WHEN (NEW.ID > 0)", false, body},
      {"TRIGGER TR BEFORE INSERT ON T FOR EACH ROW WHEN (NEW.ID = 0)", false, body},
      {"TRIGGER TR BEFORE INSERT ON T REFERENCING NEW AS N FOR EACH ROW WHEN (N.ID IS NOT NULL)", false, renamed},
      {"TRIGGER TR BEFORE UPDATE ON T FOR EACH ROW", false, body},
      {"TRIGGER TR BEFORE UPDATE OF INSERT_DATE ON T FOR EACH ROW", false, body},
  };
  for (const auto& r : rows)
    EXPECT_EQ(OraTriggerFeedsColumnFromSequence(r.header + r.body, "ID"), r.fed) << r.header;
}

// Only a BEFORE row trigger may give :NEW a value: the server stores an AFTER row trigger or a
// statement trigger that assigns :NEW with its errors, and it then runs on no row (every insert
// fails). Such a trigger feeds nothing. A column list of UPDATE OF, quoted or not, is no event.
// The control: the same body in a BEFORE INSERT row trigger, with and without REFERENCING.
TEST(OraTriggerFeedsColumnFromSequence, OnlyABeforeRowTriggerOnInsertFeeds) {
  const std::string body = " BEGIN SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL; END;";
  const struct {
    const char* header;
    bool fed;
  } rows[] = {
      {"TRIGGER TR BEFORE INSERT ON T FOR EACH ROW", true},  // control
      {"TRIGGER TR BEFORE INSERT ON T REFERENCING OLD AS O FOR EACH ROW", true},  // control
      {"TRIGGER TR AFTER INSERT ON T FOR EACH ROW", false},
      {"TRIGGER TR AFTER INSERT OR UPDATE ON T FOR EACH ROW", false},
      {"TRIGGER TR BEFORE INSERT ON T", false},
      {"TRIGGER TR AFTER INSERT ON T", false},
      {"TRIGGER TR BEFORE UPDATE OF \"INSERT\" ON T FOR EACH ROW", false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(OraTriggerFeedsColumnFromSequence(r.header + body, "ID"), r.fed) << r.header;
}

// A compound trigger changes the new row in its BEFORE EACH ROW section, as a BEFORE row trigger
// does: on INSERT that section feeds the column. The controls: the plain BEFORE row trigger, a
// compound one whose only section runs after the row, and one that fires on UPDATE alone.
TEST(OraTriggerFeedsColumnFromSequence, CompoundTriggerFeedsInItsBeforeEachRowSection) {
  const std::string compound = "TRIGGER TR FOR INSERT ON T COMPOUND TRIGGER\n";
  const struct {
    std::string text;
    bool fed;
  } rows[] = {
      {"TRIGGER TR BEFORE INSERT ON T FOR EACH ROW BEGIN :NEW.ID := T_SEQ.NEXTVAL; END;", true},  // control
      {compound + "BEFORE EACH ROW IS BEGIN :NEW.ID := T_SEQ.NEXTVAL; END BEFORE EACH ROW;\nEND TR;", true},
      {compound + "N NUMBER := 0;\nBEFORE STATEMENT IS BEGIN N := 1; END BEFORE STATEMENT;\n"
                  "BEFORE EACH ROW IS BEGIN SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL; END BEFORE EACH ROW;\nEND TR;",
       true},
      {"TRIGGER TR FOR UPDATE OR INSERT ON T COMPOUND TRIGGER\nBEFORE EACH ROW IS BEGIN IF :NEW.ID IS NULL THEN "
       ":NEW.ID := T_SEQ.NEXTVAL; END IF; END BEFORE EACH ROW;\nEND TR;", true},
      {compound + "AFTER EACH ROW IS BEGIN INSERT INTO LOG VALUES (T_SEQ.NEXTVAL); END AFTER EACH ROW;\nEND TR;",
       false},  // control
      {"TRIGGER TR FOR UPDATE ON T COMPOUND TRIGGER\nBEFORE EACH ROW IS BEGIN :NEW.ID := T_SEQ.NEXTVAL; "
       "END BEFORE EACH ROW;\nEND TR;", false},  // control
  };
  for (const auto& r : rows) EXPECT_EQ(OraTriggerFeedsColumnFromSequence(r.text, "ID"), r.fed) << r.text;
}

// A trigger does nothing but feed the column when each statement gives that column, and no other,
// a value (":=", SELECT ... INTO it alone FROM DUAL or SYS.DUAL), or is NULL, or an IF holding
// only such, calls nothing that may do more, and leaves the column alone on the other events it
// fires on. The controls: the plain forms, REFERENCING, an IF, the allowed calls, and an UPDATE
// kept out by NVL, INSERTING or WHEN.
TEST(OraTriggerOnlyFeedsColumn, OnlyStatementsThatGiveTheColumnAValue) {
  const std::string head = "TRIGGER TR BEFORE INSERT ON T FOR EACH ROW\n";
  const struct {
    std::string text;
    bool only;
  } rows[] = {
      {head + "BEGIN SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL; END;", true},  // control
      {head + "BEGIN :new.id := t_seq.nextval; END TR;", true},  // control
      {"TRIGGER TR BEFORE INSERT ON T REFERENCING NEW AS N FOR EACH ROW BEGIN SELECT T_SEQ.NEXTVAL INTO :N.ID FROM "
       "SYS.DUAL; END;", true},  // control
      {head + "BEGIN IF :NEW.ID IS NULL THEN :NEW.ID := T_SEQ.NEXTVAL; ELSE NULL; END IF; END;", true},  // control
      {head + "BEGIN SELECT X_SEQ.NEXTVAL INTO :NEW.X FROM DUAL; SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL; END;", false},
      {head + "BEGIN SELECT T_SEQ.NEXTVAL, 1 INTO :NEW.ID, :NEW.X FROM DUAL; END;", false},
      {head + "BEGIN SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL; INSERT INTO LOG VALUES (1); END;", false},
      {head + "BEGIN IF :NEW.ID IS NULL THEN :NEW.ID := T_SEQ.NEXTVAL; ELSE :NEW.X := 1; END IF; END;", false},
      {head + "BEGIN SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM T; END;", false},
      {head + "DECLARE V NUMBER; BEGIN :NEW.ID := T_SEQ.NEXTVAL; END;", false},
      {head + "BEGIN :NEW.ID := T_SEQ.NEXTVAL; EXCEPTION WHEN OTHERS THEN NULL; END;", false},
      // A call other than NVL, COALESCE, NVL2, DECODE or the sequence's, in the value or the IF.
      {head + "BEGIN :NEW.ID := NVL(:NEW.ID, DECODE(1, 1, QS.T_SEQ.NEXTVAL)); END;", true},  // control
      {head + "BEGIN :NEW.ID := NVL(PKG.LOG(:NEW.ID), T_SEQ.NEXTVAL); END;", false},
      {head + "BEGIN IF PKG.LOG(:NEW.ID) IS NULL THEN :NEW.ID := T_SEQ.NEXTVAL; END IF; END;", false},
      {head + "BEGIN SELECT NEXT_ID INTO :NEW.ID FROM DUAL; END;", false},
      // Another event the trigger fires on: the column changed on UPDATE, a number taken on DELETE.
      {"TRIGGER TR BEFORE INSERT OR UPDATE ON T FOR EACH ROW BEGIN :NEW.ID := NVL(:NEW.ID, T_SEQ.NEXTVAL); END;",
       true},  // control
      {"TRIGGER TR BEFORE INSERT OR UPDATE ON T FOR EACH ROW BEGIN IF INSERTING THEN :NEW.ID := T_SEQ.NEXTVAL; "
       "END IF; END;", true},  // control
      {"TRIGGER TR BEFORE INSERT OR UPDATE ON T FOR EACH ROW WHEN (NEW.ID IS NULL) BEGIN :NEW.ID := T_SEQ.NEXTVAL; "
       "END;", true},  // control
      {"TRIGGER TR BEFORE INSERT OR UPDATE ON T FOR EACH ROW BEGIN :NEW.ID := T_SEQ.NEXTVAL; END;", false},
      {"TRIGGER TR BEFORE UPDATE OF X OR INSERT ON T FOR EACH ROW BEGIN IF :NEW.ID > 0 OR :NEW.ID IS NULL THEN "
       ":NEW.ID := T_SEQ.NEXTVAL; END IF; END;", false},
      {"TRIGGER TR BEFORE INSERT OR DELETE ON T FOR EACH ROW BEGIN IF :NEW.ID IS NULL THEN :NEW.ID := "
       "T_SEQ.NEXTVAL; END IF; END;", false},
      {"TRIGGER TR FOR INSERT ON T COMPOUND TRIGGER\nBEFORE EACH ROW IS BEGIN :NEW.ID := T_SEQ.NEXTVAL; "
       "END BEFORE EACH ROW;\nEND TR;", false},
  };
  for (const auto& r : rows) EXPECT_EQ(OraTriggerOnlyFeedsColumn(r.text, "ID"), r.only) << r.text;
}


// A header as the dictionary holds it, for a copy in another schema: the name's schema and the
// table's dropped, whatever the spelling; every other clause kept as written. Controls: headers
// without a schema.
TEST(OraTriggerHeaderOn, DropsTheSchemaOfNameAndTable) {
  const struct {
    const char* description;
    const char* table;
    const char* header;
  } rows[] = {
      {"T_TRG BEFORE INSERT ON T FOR EACH ROW\n", "T", "T_TRG BEFORE INSERT ON T FOR EACH ROW\n"},  // control
      {"t_trg before update of \"On\", x on t referencing new as n for each row\n", "T",
       "t_trg before update of \"On\", x on t referencing new as n for each row\n"},  // control
      {"QS.T_TRG BEFORE INSERT ON QS.T FOR EACH ROW\n", "T", "T_TRG BEFORE INSERT ON T FOR EACH ROW\n"},
      {"\"QS\".\"T_TRG\" BEFORE INSERT ON \"QS\".\"T\" FOR EACH ROW", "T",
       "\"T_TRG\" BEFORE INSERT ON \"T\" FOR EACH ROW"},
      {"qs . t_trg\n  after delete or insert\n  on qs\n.\nt\n  for each row\n", "T",
       "t_trg\n  after delete or insert\n  on t\n  for each row\n"},
      {"T_TRG BEFORE UPDATE OF X ON QS.T FOR EACH ROW", "T", "T_TRG BEFORE UPDATE OF X ON T FOR EACH ROW"},
      {"QS.T_TRG BEFORE INSERT ON T", "T", "T_TRG BEFORE INSERT ON T"},
      {"QS.T_TRG BEFORE INSERT ON QS.OTHER FOR EACH ROW", "T", "T_TRG BEFORE INSERT ON T FOR EACH ROW"},
      {"QS.LOGON_TRG AFTER LOGON ON SCHEMA", "T", "LOGON_TRG AFTER LOGON ON SCHEMA"},
      {"", "T", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(OraTriggerHeaderOn(r.description, r.table), r.header) << r.description;
}

}  // namespace
}  // namespace lorvik
