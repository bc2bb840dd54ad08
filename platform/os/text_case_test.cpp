#include "platform/os/text_case.h"

#include <gtest/gtest.h>
#include <link.h>
#include <unicode/uvernum.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/late_library.h"
#include "platform/os/numeric_locale_for_tests.h"
#include "platform/os/testing/test_folder.h"

namespace lorvik::os {
namespace {

// SQL Server's names: ß is ss, æ is ae, œ is oe there, in any case; nothing else widens. Controls:
// names that stay apart.
TEST(TextCase, LigaturesTakenAsSpelledOut) {
  const struct {
    const char *a, *b;
    bool equal;
  } cases[] = {
      {"STRAßE", "STRASSE", true}, {"straße", "STRASSE", true}, {"MAẞE", "masse", true}, {"ßß", "SSss", true},
      {"STRAßE", "STRASSEN", false}, {"STRAßE", "STRASE", false}, {"ß", "s", false}, {"Müller", "Muller", false},
      {"MÜLLER", "müller", true}, {"M\xFCller", "M\xE4ller", false},
      {"CŒUR", "COEUR", true}, {"cœur", "COEUR", true}, {"œ", "Œ", true}, {"CŒUR", "CEUR", false}, {"CŒUR", "COUR", false},
      {"ÆSIR", "aesir", true}, {"æsir", "AESIR", true}, {"ÆSIR", "ASIR", false}, {"ÆSIR", "ESIR", false},
      {"œ", "æ", false}, {"\xC3", "\xC3", true}, {"\xC5", "\xC5\x93", false},
  };
  for (const auto& c : cases) {
    const bool keys = FoldCaseExpandingLigatures(c.a) == FoldCaseExpandingLigatures(c.b);
    EXPECT_EQ(keys, c.equal) << c.a << " / " << c.b;
  }
  for (const auto& c : cases) {
    EXPECT_EQ(EqualsFoldCaseExpandingLigatures(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(EqualsFoldCaseExpandingLigatures(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}

TEST(TextCase, EqualityBySimpleCaseFolding) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"MÜLLER", "Müller", true},  {"ADMIN", "Admin", true},     {"ΣΊΣΥΦΟΣ", "σίσυφος", true},
      {"abc", "ABC", true},        {"Müller", "Muller", false},  {"abc", "abcd", false},
      {"", "", true},              {"µm", "μm", true},           {"µm", "ΜM", true},
      // One character to one: the sharp s is never "ss", its capital is itself in small.
      {"Maße", "Masse", false},    {"Straße", "Strasse", false}, {"STRASSE", "straße", false},
      {"MAẞE", "Maße", true},      {"ß", "ẞ", true},             {"ß", "s", false},
      // The dotted capital I folds to nothing else; the long s is an "s".
      {"İlker", "ILKER", false},   {"İlker", "ilker", false},    {"ſys", "sys", true},
      // Bytes that are not UTF-8 compare as bytes, never as one replacement character.
      {"M\xFCller", "M\xE4ller", false}, {"M\xFCller", "M\xFCller", true}, {"M\xFCller", "MÜller", false},
      {"M\xC3", "m\xC3", true},    {"\xC0\xAF", "/", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EqualsFoldCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(CompareFoldCase(c.a, c.b) == 0, c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(FoldCase(c.a) == FoldCase(c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(EqualsFolded(c.a, FoldCase(c.b)), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(CompareFoldCase(c.a, c.b), -CompareFoldCase(c.b, c.a)) << c.a << " / " << c.b;
  }
  EXPECT_EQ(FoldCase("MAẞE"), "maße");
  EXPECT_EQ(FoldCase("M\xFC\xC3\xBC" "LLER"), "m\xFC\xC3\xBC" "ller");  // the stray byte stays
  // The ASCII rule leaves every other letter as it is: "ß" is only itself there.
  EXPECT_FALSE(EqualsNoCase("ß", "SS"));
  EXPECT_FALSE(EqualsNoCase("ß", "ẞ"));
  EXPECT_TRUE(EqualsNoCase("ß", "ß"));
}

TEST(TextCase, OrderByFoldedCodePoints) {
  // The sign of CompareFoldCase: folded code points in order, a byte that is not UTF-8 after every
  // code point, the shorter text first; the ASCII start and what follows it in one order.
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"ab", "AC", -1},       {"Zebra", "apple", 1},   {"abc", "AB", 1},     {"AB", "abc", -1},
      {"_ID", "aID", -1},     {"Mu", "MÜ", -1},        {"MÜ", "mz", 1},      {"MÜLLER_A", "müller_b", -1},
      {"aÿ", "AÃ¼", 1}, {"Straße", "STRASSE", 1}, {"ΣA", "σb", -1},  {"µm", "ΜM", 0},
  };
  const auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(CompareFoldCase(c.a, c.b)), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(sign(CompareFoldCase(c.b, c.a)), -c.sign) << c.a << " / " << c.b;
  }
}

TEST(TextCase, MappingsByTheRootRules) {
  const struct {
    const char* text;
    const char* upper;
    const char* simple_upper;  // letter by letter: a letter without a one-letter capital stays
    const char* lower;
    const char* folded;
  } cases[] = {
      {"item_nr", "ITEM_NR", "ITEM_NR", "item_nr", "item_nr"},
      {"Länge", "LÄNGE", "LÄNGE", "länge", "länge"},
      {"straße", "STRASSE", "STRAßE", "straße", "straße"},
      {"İstanbul", "İSTANBUL", "İSTANBUL", "i̇stanbul", "İstanbul"},
      {"ıI", "II", "II", "ıi", "ıi"},
      // Bytes that are not UTF-8 stay as they are, in every mapping: two such names stay two.
      {"M\xFCller", "M\xFCLLER", "M\xFCLLER", "m\xFCller", "m\xFCller"},
      {"M\xDCller", "M\xDCLLER", "M\xDCLLER", "m\xDCller", "m\xDCller"},
      {"\xC3ß\xFF", "\xC3SS\xFF", "\xC3ß\xFF", "\xC3ß\xFF", "\xC3ß\xFF"},
      {"Ä\xE2\x82ö", "Ä\xE2\x82Ö", "Ä\xE2\x82Ö", "ä\xE2\x82ö", "ä\xE2\x82ö"},
      // Overlong, an encoded surrogate, beyond U+10FFFF, a four-byte letter cut at the end; and a
      // whole four-byte letter (U+10428) beside a stray byte, which maps.
      {"a\xC0\xAF" "b", "A\xC0\xAF" "B", "A\xC0\xAF" "B", "a\xC0\xAF" "b", "a\xC0\xAF" "b"},
      {"\xED\xA0\x80x", "\xED\xA0\x80X", "\xED\xA0\x80X", "\xED\xA0\x80x", "\xED\xA0\x80x"},
      {"\xF4\x90\x80\x80q", "\xF4\x90\x80\x80Q", "\xF4\x90\x80\x80Q", "\xF4\x90\x80\x80q", "\xF4\x90\x80\x80q"},
      {"ü\xF0\x90\x90", "Ü\xF0\x90\x90", "Ü\xF0\x90\x90", "ü\xF0\x90\x90", "ü\xF0\x90\x90"},
      {"\xF0\x90\x90\xA8\xFF", "\xF0\x90\x90\x80\xFF", "\xF0\x90\x90\x80\xFF", "\xF0\x90\x90\xA8\xFF", "\xF0\x90\x90\xA8\xFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpperCase(c.text), c.upper) << c.text;
    EXPECT_EQ(SimpleUpperCase(c.text), c.simple_upper) << c.text;
    EXPECT_EQ(LowerCase(c.text), c.lower) << c.text;
    EXPECT_EQ(FoldCase(c.text), c.folded) << c.text;
  }
  EXPECT_EQ(UpperCaseChar(U'ä'), U'Ä');
  EXPECT_EQ(UpperCaseChar(U'i'), U'I');
}

// A letter is told by its Unicode category, whole sequence by whole sequence: signs, digits and
// bytes that are not UTF-8 are none. The controls: letters of three scripts.
TEST(TextCase, LetterLengthByCategory) {
  const struct {
    const char* text;
    size_t length;
  } rows[] = {
      {"A", 1},                  // control
      {"\xC3\x84", 2},           // Ä, control
      {"\xD0\x94", 2},           // Д, control
      {"\xE4\xB8\xAD", 3},       // 中, control
      {"1", 0},
      {"_", 0},
      {"\xE2\x82\xAC", 0},       // €
      {"\xC3\x97", 0},           // ×
      {"\xC2\xA7", 0},           // section sign
      {"\xC3", 0},               // a lead byte cut short
      {"\xC4", 0},               // Latin-1 Ä, not UTF-8
      {"", 0},
  };
  for (const auto& r : rows) EXPECT_EQ(LetterLengthAt(r.text, 0), r.length) << r.text;
}

// Keys fold the same for a Turkish user: neither the C library's locale nor ICU's default
// locale (both Turkish here) plays a part.
TEST(TextCase, TurkishLocaleChangesNoKey) {
  ScopedLocale turkish(kTurkishLocale);
  if (!turkish.Active()) GTEST_SKIP() << "tr_TR.UTF-8 is not generated (scripts/setup generates it)";
  ASSERT_STREQ(icu::Locale::getDefault().getLanguage(), "tr");
  EXPECT_EQ(UpperCase("item_nr"), "ITEM_NR");
  EXPECT_EQ(UpperCase("teil"), "TEIL");
  EXPECT_EQ(UpperCase("müşteri_id"), "MÜŞTERI_ID");
  EXPECT_EQ(LowerCase("LIMIT"), "limit");
  EXPECT_EQ(LowerCase("ÜBER_ID"), "über_id");
  EXPECT_EQ(FoldCase("NEWBIE"), "newbie");
  EXPECT_TRUE(EqualsFoldCase("MIXED", "Mixed"));
  EXPECT_TRUE(EqualsFoldCase("Müller_IT", "MÜLLER_it"));
  EXPECT_EQ(UpperCaseChar(U'i'), U'I');
  EXPECT_EQ(AsciiLower("VSI"), "vsi");
  EXPECT_TRUE(EqualsNoCase("ARIAL", "arial"));
  EXPECT_EQ(CompareNoCase("ID", "id"), 0);
}

TEST(TextCase, OrderOfTheUserLocaleIgnoresCase) {
  const char* old = std::getenv("LC_ALL");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  {
    LocaleNoCaseOrder order;
    EXPECT_EQ(order.Compare("müller", "MÜLLER"), 0);
    // Two names that differ in a byte that is not UTF-8 stay two, in one order both ways, as two
    // that differ in a letter do: never both one replacement character.
    for (const auto& [a, b] : {std::pair<const char*, const char*>{"Müller", "Mäller"}, {"M\xFCller", "M\xE4ller"}}) {
      EXPECT_NE(order.Compare(a, b), 0) << a << " / " << b;
      EXPECT_EQ(order.Compare(a, b), -order.Compare(b, a)) << a << " / " << b;
    }
    // Names the collation calls one (a replacement character, written or read from a stray byte;
    // case only): the order among them stays strict and weak, and case alone still parts none.
    const std::vector<std::string> alike = {"M\xFCller", "m\xFCLLER", "M\xE4ller", "M\uFFFDller", "m\uFFFDLLER"};
    EXPECT_EQ(order.Compare(alike[0], alike[1]), 0);
    EXPECT_EQ(order.Compare(alike[3], alike[4]), 0);
    for (const auto& x : alike) {
      for (const auto& y : alike) {
        EXPECT_EQ(order.Compare(x, y), -order.Compare(y, x)) << x << " / " << y;
        for (const auto& z : alike) {
          const int xy = order.Compare(x, y), yz = order.Compare(y, z), xz = order.Compare(x, z);
          if (xy == yz) {
            EXPECT_EQ(xz, xy) << x << " / " << y << " / " << z;  // less and equal carry over
          }
        }
      }
    }
    std::vector<std::string> names = {"Zeta", "öl", "Apfel", "ober", "Ähre", "apfel2"};
    std::stable_sort(names.begin(), names.end(),
                     [&](const std::string& a, const std::string& b) { return order.Compare(a, b) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"Ähre", "Apfel", "apfel2", "ober", "öl", "Zeta"}));
  }
  ::setenv("LC_ALL", "sv_SE.UTF-8", 1);
  {
    LocaleNoCaseOrder order;  // Swedish sorts Ö after Z
    EXPECT_LT(order.Compare("Zeta", "öl"), 0);
  }
  if (old != nullptr)
    ::setenv("LC_ALL", saved.c_str(), 1);
  else
    ::unsetenv("LC_ALL");
}

// The file of a library the process has loaded, by its file name: the same on every architecture.
std::string LoadedLibraryPath(const std::string& name) {
  std::string found;
  std::pair<const std::string*, std::string*> wanted_found{&name, &found};
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto& [wanted, path] = *static_cast<std::pair<const std::string*, std::string*>*>(data);
        const std::filesystem::path file(info->dlpi_name);
        if (file.is_absolute() && file.filename() == *wanted) *path = file.string();
        return path->empty() ? 0 : 1;
      },
      &wanted_found);
  return found;
}

// Where ICU's collation library cannot be loaded (here a library without its functions stands under
// its name, found first by the loader's path), the display order still ignores case by the case
// rule: "müller" and "MÜLLER" are one name, as "apfel" and "APFEL" are. Each pair is judged in a
// fresh process, with the collation library and without it.
TEST(TextCase, OrderWithoutTheCollationLibraryIgnoresCaseOfEveryLetter) {
  namespace fs = std::filesystem;
  const char* const library = "libicui18n.so." U_ICU_VERSION_SHORT;
  lorvik::testing::TestFolder folder;
  const std::string stand_in = LoadedLibraryPath("libm.so.6");
  ASSERT_FALSE(stand_in.empty()) << "libm.so.6 is not loaded";
  fs::create_symlink(stand_in, fs::path(folder.path()) / library);
  const struct {
    const char* a;
    const char* b;
  } pairs[] = {{"apfel", "APFEL"}, {"müller", "MÜLLER"}, {"Øl_Straße", "øL_STRAẞE"}};
  const char* old_path = std::getenv("LD_LIBRARY_PATH");
  const char* old_all = std::getenv("LC_ALL");
  const std::string saved_path = old_path ? old_path : "", saved_all = old_all ? old_all : "";
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  const std::string style = ::testing::GTEST_FLAG(death_test_style);
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";  // the child starts anew, with the path below
  for (const bool without : {false, true}) {
    if (without) ::setenv("LD_LIBRARY_PATH", fs::path(folder.path()).c_str(), 1);
    for (const auto& p : pairs) {
      SCOPED_TRACE(std::string(p.a) + " / " + p.b + (without ? ", without collation" : ", with collation"));
      EXPECT_EXIT(
          {
            // 3: the stand-in library was not the one loaded, so the row would judge nothing.
            if ((LateSymbol(library, "ucol_open_" U_ICU_VERSION_SHORT) == nullptr) != without) std::_Exit(3);
            const LocaleNoCaseOrder order;
            std::_Exit(order.Compare(p.a, p.b) == 0 ? 0 : 1);
          },
          ::testing::ExitedWithCode(0), "");
    }
  }
  ::testing::GTEST_FLAG(death_test_style) = style;
  if (old_path) ::setenv("LD_LIBRARY_PATH", saved_path.c_str(), 1);
  else ::unsetenv("LD_LIBRARY_PATH");
  if (old_all) ::setenv("LC_ALL", saved_all.c_str(), 1);
  else ::unsetenv("LC_ALL");
}

}  // namespace
}  // namespace lorvik::os
