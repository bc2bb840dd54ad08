#include "platform/dac/dataset.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/dac/command.h"
#include "platform/dac/mem_table.h"
#include "platform/dac/query.h"
#include "platform/dac/testing/test_db.h"
#include "platform/os/numeric_locale_for_tests.h"

namespace lorvik::dac {
namespace {

using testing::TempDb;

std::string Column(DataSet& ds, const char* field) {
  std::string out;
  for (ds.First(); !ds.Eof(); ds.Next()) out += (out.empty() ? "" : ",") + ds.FieldByName(field).AsString();
  return out;
}

class TextTable : public ::testing::Test {
 protected:
  void SetUp() override {
    t.AddField("INTKEY", dtInt32);
    t.AddField("NAME", dtWideString, 40);
    t.AddField("CODE", dtWideString, 10);
    t.CreateDataSet();
    t.AppendRecord({Value(3), Value("Deutsch"), Value("de")});
    t.AppendRecord({Value(1), Value("english"), Value("EN")});
    t.AppendRecord({Value(2), Value("Français"), Value()});
    t.AppendRecord({Value(10), Value("Dansk"), Value("da")});
  }
  MemTable t;
};

TEST_F(TextTable, FiltersAsCallersWriteThem) {
  struct Case {
    const char* filter;
    const char* keys;
  };
  const Case cases[] = {
      {"INTKEY = 2", "2"},
      {"INTKEY <> 2 AND INTKEY < 10", "3,1"},
      {"INTKEY > 1 OR CODE = 'EN'", "3,1,2,10"},
      {"NAME LIKE 'D%'", "3,10"},
      {"UPPER(NAME) LIKE '%SCH'", "3"},
      {"LOWER(CODE) = 'en'", "1"},
      {"CODE IS NULL", "2"},
      {"NOT (CODE IS NULL) AND INTKEY IN (1, 2, 10)", "1,10"},
      {"INTKEY = '3'", "3"},
      {"[NAME] = 'Français'", "2"},
      {"CODE = 'de' OR (INTKEY >= 10)", "3,10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    t.SetFilter(c.filter);
    t.SetFiltered(true);
    EXPECT_EQ(Column(t, "INTKEY"), c.keys);
  }
  t.SetFiltered(false);
  EXPECT_EQ(t.RecordCount(), 4);
  for (const char* bad : {"INTKEY = ", "NOPE = 1", "NAME LIKE 'x", "FOO(NAME) = 1", "A = 1 )"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(t.SetFilter(bad), DacError);
  }
  t.SetFilterCaseInsensitive(true);
  t.SetFilter("NAME = 'ENGLISH'");
  t.SetFiltered(true);
  EXPECT_EQ(Column(t, "INTKEY"), "1");
}

TEST_F(TextTable, SortsByIndexFieldNames) {
  t.SetIndexFieldNames("INTKEY");
  EXPECT_EQ(Column(t, "INTKEY"), "1,2,3,10");
  t.SetIndexFieldNames("INTKEY:D");
  EXPECT_EQ(Column(t, "INTKEY"), "10,3,2,1");
  t.SetIndexFieldNames("NAME");
  EXPECT_EQ(Column(t, "NAME"), "Dansk,Deutsch,Français,english");
  t.SetIndexFieldNames("NAME:N");
  EXPECT_EQ(Column(t, "NAME"), "Dansk,Deutsch,english,Français");
  t.SetIndexFieldNames("CODE;INTKEY:D");  // NULL first
  EXPECT_EQ(Column(t, "INTKEY"), "2,1,10,3");
  EXPECT_THROW(t.SetIndexFieldNames("NOPE"), DacError);
  EXPECT_EQ(t.IndexFieldNames(), "CODE;INTKEY:D");
  t.SetIndexFieldNames("");
  EXPECT_EQ(Column(t, "INTKEY"), "3,1,2,10");
}

TEST_F(TextTable, EditsAndLocates) {
  ASSERT_TRUE(t.Locate("CODE", {Value("en")}, true));
  EXPECT_EQ(t.FieldByName("INTKEY").AsInteger(), 1);
  EXPECT_FALSE(t.Locate("CODE", {Value("xx")}));
  EXPECT_EQ(t.FieldByName("INTKEY").AsInteger(), 1);  // cursor kept
  EXPECT_TRUE(t.Locate("NAME;INTKEY", {Value("Fr"), Value(2)}, false, true));
  DataSet::Bookmark mark = t.GetBookmark();
  t.SetFilter("INTKEY > 2");
  t.SetFiltered(true);
  EXPECT_FALSE(t.GotoBookmark(mark));  // filtered away
  t.SetFiltered(false);
  t.Last();
  ASSERT_TRUE(t.GotoBookmark(mark));
  EXPECT_EQ(t.FieldByName("INTKEY").AsInteger(), 2);
  EXPECT_THROW(t.FieldByName("NAME").SetValue(Value("x")), DacError);  // not editing
  t.Edit();
  t.FieldByName("NAME").SetValue(Value("French"));
  EXPECT_THROW(t.Next(), DacError);  // post first
  t.Post();
  EXPECT_EQ(t.FieldByName("NAME").AsString(), "French");
  t.Delete();
  EXPECT_EQ(Column(t, "INTKEY"), "3,1,10");
  t.Append();
  t.FieldByName("INTKEY").SetValue(Value(7));
  t.Cancel();
  EXPECT_EQ(t.RecordCount(), 3);
  MemTable copy;
  t.SetIndexFieldNames("INTKEY");
  copy.CopyDataSet(t);
  EXPECT_EQ(Column(copy, "INTKEY"), "1,3,10");
  copy.EmptyDataSet();
  EXPECT_TRUE(copy.IsEmpty());
}

// Every case-blind comparison of the layer follows one rule, the simple case folding of the case
// rule: a filter's "=", LIKE and file-name compare, a whole and a partial Locate, a field's and a
// parameter's name. Each place is asked every row; a row that must not match stands beside the
// same place's row that does.
TEST(CaseBlind, EveryPlaceOfTheLayerFoldsAlike) {
  struct Row {
    const char* have;
    const char* asked;
    bool match;
  };
  const Row rows[] = {
      {"MUELLER", "mueller", true},                      // ASCII: the control of every place
      {"M\xC3\x9CLLER", "m\xC3\xBCller", true},            // MÜLLER / müller
      {"L\xC3\x84NGE", "L\xC3\xA4nge", true},              // LÄNGE / Länge
      {"MA\xE1\xBA\x9E" "E", "ma\xC3\x9F" "e", true},     // MAẞE / maße
      {"\xCE\xA3IGMA", "\xCF\x83igma", true},              // ΣIGMA / σigma
      {"M\xC3\x9CLLER", "muller", false},                // Ü is no U
      {"MA\xC3\x9F" "E", "masse", false},                 // one letter never becomes two
      {"\xC4\xB0L", "il", false},                         // İ folds to itself only
      {"M\xC3\x9CLLER", "m\xC3\xBCllerx", false},         // one letter more
      {"DIN", "din", true},                              // I and i stay a pair under a Turkish locale
      {"\xC4\xB1L", "IL", false},                         // dotless i is no I
      {"\xE2\x84\xAA" "ELVIN", "kelvin", true},             // the Kelvin sign folds to k
      {"\xC7\x84" "A", "\xC7\x85" "a", true},              // DŽ / Dž: a title case letter
      {"\xCF\x82" "IGMA", "\xCE\xA3igma", true},            // final sigma / capital sigma
  };
  // Each place answers whether `asked` finds `have` case-blind.
  const auto table_of = [](const std::string& have) {
    auto t = std::make_unique<MemTable>();
    t->AddField("NAME", dtWideString, 40);
    t->CreateDataSet();
    t->AppendRecord({Value(have)});
    return t;
  };
  const auto filtered = [&](const std::string& have, const std::string& filter) {
    auto t = table_of(have);
    t->SetFilterCaseInsensitive(true);
    t->SetFilter(filter);
    t->SetFiltered(true);
    return t->RecordCount() == 1;
  };
  struct Place {
    const char* name;
    std::function<bool(const std::string& have, const std::string& asked)> finds;
  };
  const Place places[] = {
      {"filter =", [&](const std::string& h, const std::string& a) { return filtered(h, "NAME = '" + a + "'"); }},
      {"filter LIKE a start", [&](const std::string& h, const std::string& a) {
         return filtered(h + " 7", "NAME LIKE '" + a + "%'");
       }},
      {"filter LIKE with _", [&](const std::string& h, const std::string& a) {
         return filtered("x" + h, "NAME LIKE '_" + a + "'");
       }},
      {"filter <>", [&](const std::string& h, const std::string& a) { return !filtered(h, "NAME <> '" + a + "'"); }},
      {"filter IN", [&](const std::string& h, const std::string& a) { return filtered(h, "NAME IN ('-', '" + a + "')"); }},
      {"filter NOT LIKE", [&](const std::string& h, const std::string& a) {
         return !filtered(h, "NOT (NAME LIKE '%" + a + "')");
       }},
      {"filter CMPFILENAME", [&](const std::string& h, const std::string& a) {
         return filtered("/d/" + h, "CMPFILENAME(NAME, '/e/" + a + "')");
       }},
      {"Locate whole", [&](const std::string& h, const std::string& a) {
         return table_of(h)->Locate("NAME", {Value(a)}, true);
       }},
      {"Locate partial", [&](const std::string& h, const std::string& a) {
         return table_of(h + " 7")->Locate("NAME", {Value(a)}, true, true);
       }},
      {"FieldByName", [](const std::string& h, const std::string& a) {
         MemTable t;
         t.AddField(h, dtInt32);
         t.CreateDataSet();
         return t.FindFieldIndex(a) == 0;
       }},
      {"ParamByName", [](const std::string& h, const std::string& a) {
         Command c;
         c.SetCommandText("SELECT 1 WHERE 2 = :" + h);
         return c.FindParam(a) != nullptr;
       }},
  };
  // The same answers under the user's locale, whichever it is.
  for (const char* locale : {"C", "de_DE.UTF-8", os::kTurkishLocale}) {
    const os::ScopedLocale scoped(locale);
    if (!scoped.Active()) continue;
    for (const Place& place : places)
      for (const Row& row : rows)
        EXPECT_EQ(place.finds(row.have, row.asked), row.match)
            << locale << ", " << place.name << ": " << row.have << " / " << row.asked;
  }
}

// Appends, edits and deletes keep the view as a rebuild from scratch would give it (filter,
// sort keys, fetch order among equals), also across the compaction of deleted rows.
TEST(DataSetEditing, ViewAfterEachChangeEqualsARebuiltView) {
  MemTable t;
  t.AddField("ID", dtInt32);
  t.AddField("GRP", dtInt32);
  t.CreateDataSet();
  t.SetFilter("GRP <> 3");
  t.SetFiltered(true);
  t.SetIndexFieldNames("GRP:D");
  auto rebuilt = [&t] {
    t.SetIndexFieldNames(t.IndexFieldNames());  // forces a rebuild
    return Column(t, "ID");
  };
  unsigned seed = 7;
  auto next = [&seed](unsigned n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(step);
    unsigned op = next(4);
    if (op <= 1 || t.IsEmpty()) {
      t.AppendRecord({Value(step), Value(static_cast<int>(next(5)))});
    } else if (op == 2) {
      t.MoveTo(static_cast<int>(next(static_cast<unsigned>(t.RecordCount()))) + 1);
      t.Edit();
      t.FieldByName("GRP").SetValue(Value(static_cast<int>(next(5))));
      t.Post();
    } else {
      t.MoveTo(static_cast<int>(next(static_cast<unsigned>(t.RecordCount()))) + 1);
      t.Delete();
    }
    std::string kept = Column(t, "ID");
    ASSERT_EQ(kept, rebuilt());
  }
  t.SetFiltered(false);
  t.SetIndexFieldNames("");
  for (int i = 0; i < 100; ++i) t.AppendRecord({Value(1000 + i), Value(0)});
  int before = t.RecordCount();
  t.Last();
  const std::string last_id = t.FieldByName("ID").AsString();
  t.First();
  for (int i = 0; i < before - 1; ++i) t.Delete();  // row by row from the front
  DataSet::Bookmark last = t.GetBookmark();
  EXPECT_EQ(t.RecordCount(), 1);
  EXPECT_TRUE(t.GotoBookmark(last));
  EXPECT_EQ(t.AllRows().size(), 1u);
  EXPECT_EQ(Column(t, "ID"), last_id);
  EXPECT_EQ(last_id, "1099");
}

// A NULL and a missing optional column read alike: "" and 0, without a lookup of the caller's own.
TEST_F(TextTable, NullAndMissingFieldsReadAsEmpty) {
  ASSERT_TRUE(t.Locate("INTKEY", {Value(2)}));
  EXPECT_TRUE(t.ValueOf("code").IsNull());
  EXPECT_EQ(t.ValueOf("CODE").AsString(), "");
  EXPECT_EQ(t.FieldByName("CODE").AsString(), "");
  EXPECT_EQ(t.ValueOf("NAME").AsString(), "Français");
  EXPECT_TRUE(t.ValueOf("NO_SUCH_FIELD").IsNull());
  EXPECT_EQ(t.ValueOf("NO_SUCH_FIELD").AsInt64(), 0);
  EXPECT_THROW(t.FieldByName("NO_SUCH_FIELD"), DacError);
}

TEST(QueryPost, ReadOnlyConnectionWritesNoEdit) {
  TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE RO (K INTEGER NOT NULL PRIMARY KEY, S TEXT(10))");
  c->ExecSQL("INSERT INTO RO VALUES (1, 'a')");
  c->SetUpdatesReadOnly(true);
  Query q(c.get());
  q.SetSQL("SELECT * FROM RO");
  q.Open();
  q.Edit();
  q.FieldByName("S").SetValue(Value("b"));
  EXPECT_THROW(q.Post(), DacError);
  q.Cancel();
  q.Append();
  q.FieldByName("K").SetValue(Value(2));
  EXPECT_THROW(q.Post(), DacError);
  q.Cancel();
  q.First();
  EXPECT_THROW(q.Delete(), DacError);
  c->SetUpdatesReadOnly(false);
  EXPECT_EQ(c->ExecSQLScalar("SELECT COUNT(*) FROM RO WHERE S = 'a'").AsInteger(), 1);
  EXPECT_EQ(c->ExecSQLScalar("SELECT COUNT(*) FROM RO").AsInteger(), 1);
}

TEST(QueryPost, WritesEditsByKeyWithParameters) {
  TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE TXT (GRP INTEGER NOT NULL, K INTEGER NOT NULL, S TEXT(50), N INTEGER)");
  c->ExecSQL("ALTER TABLE TXT ADD CONSTRAINT PK_TXT PRIMARY KEY (GRP, K)");
  c->ExecSQL("INSERT INTO TXT VALUES (1, 1, 'a', 0)");
  c->ExecSQL("INSERT INTO TXT VALUES (1, 2, 'b', 0)");
  c->ExecSQL("INSERT INTO TXT VALUES (2, 1, 'c', 0)");

  Query q(c.get());
  q.SetSQL("SELECT * FROM TXT T WHERE GRP = :G ORDER BY K");
  q.ParamByName("G").value = Value(1);
  q.Open();
  EXPECT_EQ(q.ResolvedKeyFields(), (std::vector<std::string>{"GRP", "K"}));
  q.Next();
  q.Edit();
  q.FieldByName("S").SetValue(Value("it's; DROP TABLE TXT --"));  // travels as a parameter
  q.Post();
  q.Append();
  q.FieldByName("GRP").SetValue(Value(1));
  q.FieldByName("K").SetValue(Value(3));
  q.FieldByName("S").SetValue(Value("new"));
  q.Post();
  q.First();
  q.Delete();

  Query check(c.get());
  check.SetSQL("SELECT GRP, K, S FROM TXT ORDER BY GRP, K");
  check.Open();
  std::string all;
  for (; !check.Eof(); check.Next())
    all += check.Fields(0).AsString() + "/" + check.Fields(1).AsString() + "=" + check.Fields(2).AsString() + " ";
  EXPECT_EQ(all, "1/2=it's; DROP TABLE TXT -- 1/3=new 2/1=c ");

  // A row changed behind the query's back is reported, not silently lost.
  c->ExecSQL("DELETE FROM TXT WHERE GRP = 1 AND K = 3");
  ASSERT_TRUE(q.Locate("K", {Value(3)}));
  q.Edit();
  q.FieldByName("N").SetValue(Value(5));
  EXPECT_THROW(q.Post(), DacError);
  EXPECT_EQ(q.State(), DataSetState::kEdit);
  q.Cancel();

  // Without a key the query refuses to write.
  c->ExecSQL("CREATE TABLE NOKEY (A INTEGER)");
  c->ExecSQL("INSERT INTO NOKEY VALUES (1)");
  Query nk(c.get());
  nk.SetSQL("SELECT A FROM NOKEY");
  nk.Open();
  nk.Edit();
  nk.Fields(0).SetValue(Value(2));
  EXPECT_THROW(nk.Post(), DacError);
  nk.Cancel();
  nk.SetKeyFields("A");
  nk.Edit();
  nk.Fields(0).SetValue(Value(2));
  nk.Post();
  EXPECT_EQ(c->ExecSQLScalar("SELECT A FROM NOKEY").AsInteger(), 2);
}

TEST(QueryPost, AppendFillsTheCounterFromTheDatabase) {
  TempDb db;
  auto c = db.Open();
  c->ExecSQL("CREATE TABLE T (ID COUNTER, S TEXT(10))");
  c->ExecSQL("ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY (ID)");
  Query q(c.get());
  q.SetSQL("SELECT ID, S FROM T");
  q.Open();
  q.AppendRecord({Value(), Value("a")});
  q.AppendRecord({Value(), Value("b")});
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
  q.Edit();
  q.FieldByName("S").SetValue(Value("B"));
  q.Post();
  EXPECT_EQ(c->ExecSQLScalar("SELECT S FROM T WHERE ID = 2").AsString(), "B");
}

TEST(SingleTable, FindsTheTableOfSimpleSelects) {
  struct Case {
    const char* sql;
    const char* table;
  };
  const Case cases[] = {
      {"SELECT * FROM T", "T"},
      {"select a, (select max(x) from u) from [My Table] m where a = 1", "My Table"},
      {"SELECT * FROM dbo.T ORDER BY 1", "dbo.T"},
      {"SELECT * FROM A, B", ""},
      {"SELECT * FROM A JOIN B ON A.X = B.X", ""},
      {"SELECT * FROM A INNER JOIN B ON A.X = B.X", ""},
      {"UPDATE T SET A = 1", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SingleTableOfSelect(c.sql), c.table) << c.sql;
}

}  // namespace
}  // namespace lorvik::dac
