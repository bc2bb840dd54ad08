// The built-in definitions: each unpacks and parses, and holds the tables, keys, identity
// columns, constraints, sequences and starting rows it is meant to hold.
#include "dbdef/builtin_definitions.h"

#include <gtest/gtest.h>

#include "lorvik_test_paths.h"  // generated: LORVIK_TESTDATA_DIR, LORVIK_BINARY_DIR

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/base64.h"
#include "dbdef/packed_definition.h"
#include "platform/xml/xml_document.h"

namespace lorvik {
namespace {

// Unpacks and parses one definition into the caller's document. The returned node points into that
// document, so it must outlive every use of the node. Failures are recorded without stopping the
// test; the result is then an empty node, whose children are empty as well.
pugi::xml_node Load(pugi::xml_document& doc, std::string_view kind) {
  std::string xml, error;
  EXPECT_TRUE(UnpackDefinition(BuiltinDefinition(kind), xml, &error)) << kind << ": " << error;
  XmlParseError perr;
  EXPECT_TRUE(ParseXml(doc, xml, &perr)) << kind << ": " << perr.reason << " line " << perr.line;
  return doc.child("DB");
}

struct Counts {
  int tables = 0, with_rows = 0, identity = 0, primary = 0;
  bool rows_section = false;
};

// Walks the tables once. A ROWS element counts for rows_section even when it is empty, while
// with_rows needs at least one ROW inside. Identity columns are recognised by data type 14,
// primary indexes by the attribute value "1".
Counts Count(pugi::xml_node db) {
  Counts c;
  for (pugi::xml_node t : db.child("TABLES").children()) {
    ++c.tables;
    if (t.child("ROWS")) c.rows_section = true;
    if (t.child("ROWS").child("ROW")) ++c.with_rows;
    for (pugi::xml_node f : t.child("FIELDS").children())
      if (f.attribute("dataType").as_int() == 14) ++c.identity;
    for (pugi::xml_node i : t.child("INDEXES").children())
      if (std::string(i.attribute("primary").value()) == "1") ++c.primary;
  }
  return c;
}

// Checks each kind against fixed totals, so adding or removing a table or identity column in a
// definition means changing the numbers here.
TEST(BuiltinDefinitions, EveryKindUnpacksWithItsTables) {
  struct Case {
    const char* kind;
    int tables, identity;
    bool rows;
  } cases[] = {{"TEXT", 26, 0, true}, {"CONFIG", 32, 7, true}, {"DATA", 255, 38, true},
               {"MONITORING", 12, 0, false}, {"CACHE", 1, 0, false}};
  for (const auto& c : cases) {
    pugi::xml_document doc;
    pugi::xml_node db = Load(doc, c.kind);
    ASSERT_TRUE(db) << c.kind;
    EXPECT_STREQ(db.attribute("dbType").value(), c.kind);
    // The position matters too: TABLES has to be the first element under DB.
    EXPECT_STREQ(db.first_child().name(), "TABLES") << c.kind;
    Counts n = Count(db);
    EXPECT_EQ(n.tables, c.tables) << c.kind;
    EXPECT_EQ(n.identity, c.identity) << c.kind;
    EXPECT_EQ(n.rows_section, c.rows) << c.kind;
  }
  EXPECT_TRUE(BuiltinDefinition("text").empty());
  EXPECT_TRUE(BuiltinDefinition("NOPE").empty());
}

TEST(BuiltinDefinitions, DataConstraintsSequencesAndProcedures) {
  pugi::xml_document doc;
  pugi::xml_node db = Load(doc, "DATA");
  int p = 0, r = 0, other = 0;
  // Declared outside the table loop, so an index name must be unique across the whole database and
  // not just within its table.
  std::set<std::string> index_names;
  for (pugi::xml_node t : db.child("TABLES").children()) {
    for (pugi::xml_node i : t.child("INDEXES").children())
      EXPECT_TRUE(index_names.insert(i.name()).second) << "index name used twice: " << i.name();
    for (pugi::xml_node k : t.child("CONSTRAINTS").children()) {
      std::string type = k.attribute("constraint_type").value();
      if (type == "P") {
        ++p;
        // A primary key constraint must list the same columns, in the same order and with the same
        // separators, as the index marked primary in that table, since the two texts are compared
        // directly.
        EXPECT_EQ(std::string(k.attribute("column_name").value()),
                  t.child("INDEXES").find_child_by_attribute("primary", "1").attribute("fields").value());
      } else if (type == "R") {
        ++r;
        // Columns are separated by semicolons, so this requires each foreign key to have a single
        // column. The table it refers to must be in the same definition and no delete rule may be
        // given.
        EXPECT_EQ(std::string(k.attribute("column_name").value()).find(';'), std::string::npos);
        EXPECT_TRUE(db.child("TABLES").child(k.attribute("pkey_table_name").value())) << k.name();
        EXPECT_FALSE(k.attribute("delete_rule"));
      } else {
        ++other;
      }
    }
  }
  EXPECT_EQ(p, 187);
  EXPECT_EQ(r, 46);
  EXPECT_EQ(other, 0);
  int procs = 0, seqs = 0;
  for (pugi::xml_node f : db.child("FUNCPROCS").children()) {
    // Procedures and sequences share one section. An entry with child elements is taken as a
    // procedure, an empty one as a sequence.
    if (f.first_child()) {
      ++procs;
      EXPECT_STREQ(f.attribute("proc_type").value(), "PROCEDURE");
      EXPECT_FALSE(f.first_child().attribute("sql"));
    } else {
      ++seqs;
    }
  }
  EXPECT_EQ(procs, 2);
  // Equals the 38 identity columns expected for DATA in the test above; the two numbers should be
  // changed together.
  EXPECT_EQ(seqs, 38);
  EXPECT_TRUE(db.child("FUNCPROCS").child("THEORETICAL_FEATURE_DIM_ID_SEQ"));
}

// Guards the column counts of selected tables. A table that is missing gives an empty node and a
// count of 0, so it fails here as well.
TEST(BuiltinDefinitions, TablesGivenInFullKeepTheirColumns) {
  pugi::xml_document data, mon;
  pugi::xml_node d = Load(data, "DATA").child("TABLES"), m = Load(mon, "MONITORING").child("TABLES");
  auto columns = [](pugi::xml_node t) {
    int n = 0;
    for (auto f : t.child("FIELDS").children()) (void)f, ++n;
    return n;
  };
  struct Case {
    pugi::xml_node tables;
    const char* table;
    int columns;
  } cases[] = {{d, "TEIL", 127}, {d, "MERKMAL", 247}, {d, "MERKMAL_ZUS", 131}, {d, "WERTEVAR", 21},
               {d, "EG_AEND", 72}, {d, "STATION", 20}, {m, "MERKMAL", 163}, {m, "STATION", 4}, {m, "UPLOAD_KEYS", 1}};
  for (const auto& c : cases) EXPECT_EQ(columns(c.tables.child(c.table)), c.columns) << c.table;
  pugi::xml_node wv = d.child("WERTEVAR");
  EXPECT_STREQ(wv.child("INDEXES").child("WVTMW").attribute("fields").value(), "WVTEIL; WVMERKMAL; WVWERTNR");
  EXPECT_STREQ(wv.child("FIELDS").child("WVDATZEIT").attribute("dataType").value(), "36");
  // The same column differs between the kinds: TETEIL may be null in MONITORING but is marked not
  // null in DATA.
  EXPECT_FALSE(m.child("TEIL").child("FIELDS").child("TETEIL").attribute("notnull"));
  EXPECT_STREQ(d.child("TEIL").child("FIELDS").child("TETEIL").attribute("notnull").value(), "1");
}

TEST(BuiltinDefinitions, StartingRows) {
  pugi::xml_document text, data, config;
  pugi::xml_node t = Load(text, "TEXT").child("TABLES");
  int langs = 0;
  std::map<std::string, std::string> avail;
  // Row values are Base64 in attributes named by column position, c0 for the first field and c1
  // for the second. Counting rows separately from the map keeps a repeated key from hiding in the
  // total.
  for (auto r : t.child("TXTAVAIL").child("ROWS").children("ROW")) {
    ++langs;
    std::string key, name;
    EXPECT_TRUE(Base64Decode(r.attribute("c0").value(), key, Base64Padding::kRequired));
    EXPECT_TRUE(Base64Decode(r.attribute("c1").value(), name, Base64Padding::kRequired));
    avail[key] = name;
  }
  EXPECT_EQ(langs, 28);
  EXPECT_EQ(avail["-2"], "Changed");
  EXPECT_EQ(avail["999"], "EOT");
  EXPECT_EQ(avail["49"], "GER");
  EXPECT_TRUE(t.child("GER").child("ROWS").child("ROW"));
  EXPECT_TRUE(t.child("ENG").child("ROWS").child("ROW"));

  pugi::xml_node dv = Load(data, "DATA").child("TABLES").child("DB_VERSION").child("ROWS");
  std::string version;
  EXPECT_TRUE(Base64Decode(dv.child("ROW").attribute("c0").value(), version, Base64Padding::kRequired));
  EXPECT_EQ(version, "LOGMODE=0");

  // Default users carry no password in the source; it comes from a setting when loaded.
  pugi::xml_node users = Load(config, "CONFIG").child("TABLES").child("LORVIK_USER");
  // Finds the position of PASSWORD among the fields, which gives the attribute name: as the third
  // field it would be c2. That attribute must be absent from each user row, not merely empty.
  int password_column = 0;
  for (auto f : users.child("FIELDS").children()) {
    if (std::string(f.name()) == "PASSWORD") break;
    ++password_column;
  }
  int n = 0;
  for (auto r : users.child("ROWS").children("ROW")) {
    ++n;
    EXPECT_FALSE(r.attribute(("c" + std::to_string(password_column)).c_str()));
  }
  EXPECT_EQ(n, 6);
}

// The README's list of tables whose starting rows are not all delivered: kind -> table ->
// {rows of a delivered database, rows here}.
std::map<std::string, std::map<std::string, std::pair<int, int>>> ReadmeRowsNotDelivered() {
  const std::string testdata = LORVIK_TESTDATA_DIR;  // <source>/dbdef/testdata, which may not exist
  // Cuts the last folder off and goes up from there, so <source>/dbdef/testdata leads to
  // <source>/dbdef/../README.md. The path does not pass through testdata and works when that
  // folder is missing.
  std::ifstream in(testdata.substr(0, testdata.rfind('/')) + "/../README.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  const size_t from = readme.find("## Starting rows not delivered");
  EXPECT_NE(from, std::string::npos) << "README section missing";
  if (from == std::string::npos) return {};
  // The section ends at the next heading of the same level. If there is none, the length becomes
  // huge and substr stops at the end of the text.
  const std::string section = readme.substr(from, readme.find("\n## ", from) - from);
  std::map<std::string, std::map<std::string, std::pair<int, int>>> list;
  // A kind starts a list line such as "- DATA:", and an entry reads NAME 100 (6): 100 rows in a
  // delivered database, 6 here.
  const std::regex kind_re(R"(\n- ([A-Z]+):)"), entry_re(R"(([A-Z0-9_]+) (\d+) \((\d+)\))");
  std::vector<std::pair<std::string, size_t>> kinds;
  for (std::sregex_iterator k(section.begin(), section.end(), kind_re), end; k != end; ++k)
    kinds.emplace_back((*k)[1], static_cast<size_t>(k->position() + k->length()));
  for (size_t i = 0; i < kinds.size(); ++i) {
    // The part runs past the next kind's heading, because the stored position lies behind it. The
    // heading adds no entry, as it has no numbers for the pattern to match.
    const size_t stop = i + 1 < kinds.size() ? kinds[i + 1].second : section.size();
    const std::string part = section.substr(kinds[i].second, stop - kinds[i].second);
    for (std::sregex_iterator e(part.begin(), part.end(), entry_re), end; e != end; ++e)
      list[kinds[i].first][(*e)[1]] = {std::stoi((*e)[2]), std::stoi((*e)[3])};
  }
  return list;
}

TEST(BuiltinDefinitions, StartingRowsMatchTheReadmeList) {
  // Per kind: tables with starting rows in a delivered database, and their rows.
  struct Case {
    const char* kind;
    int tables_with_rows, rows;
  } cases[] = {{"TEXT", 26, 625678}, {"CONFIG", 21, 12137}, {"DATA", 41, 827}, {"MONITORING", 0, 0},
               {"CACHE", 0, 0}};
  auto listed = ReadmeRowsNotDelivered();
  // Has to come before the loop: indexing the map with a kind the README does not mention adds an
  // empty entry and would change the size.
  ASSERT_EQ(listed.size(), 3u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    pugi::xml_document doc;
    auto& short_tables = listed[c.kind];
    int tables = 0, rows = 0;
    std::set<std::string> seen;
    for (pugi::xml_node t : Load(doc, c.kind).child("TABLES").children()) {
      int n = 0;
      for (auto r : t.child("ROWS").children("ROW")) (void)r, ++n;
      auto it = short_tables.find(t.name());
      // A listed table must hold exactly the rows the README gives for here, and fewer than a
      // delivered database. The delivered number goes into the sum: for 100 (6) the definition
      // must have 6 rows and the total grows by 100. Other tables add the rows they really have.
      if (it != short_tables.end()) {
        seen.insert(t.name());
        EXPECT_EQ(n, it->second.second) << t.name() << ": rows here differ from the README";
        EXPECT_LT(it->second.second, it->second.first) << t.name() << " is complete: drop it from the README";
        ++tables, rows += it->second.first;
      } else if (n > 0) {
        ++tables, rows += n;
      }
    }
    // Catches the opposite mistake, a README entry whose table was renamed or removed from the
    // definition.
    for (const auto& [name, counts] : short_tables) EXPECT_TRUE(seen.count(name)) << name << " is no table";
    // A table that lost rows without being listed shows in these sums.
    EXPECT_EQ(tables, c.tables_with_rows);
    EXPECT_EQ(rows, c.rows);
  }
}

}  // namespace
}  // namespace lorvik
