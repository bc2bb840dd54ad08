// Code-to-text tables of the coded K-fields.
#include "kfields/code_texts.h"

#include <initializer_list>

#include "core/kfield_types.h"
#include "numerics/stat_records.h"
#include "text/db_text.h"

namespace lorvik {
namespace {

// Turns the numeric codes of coded K-fields into display texts. A code leads to a text address,
// and Lookup fetches that text from the DB_text_t the caller passes in. The address comes from a
// table (FromTable), from a range in which the code itself is the last part of the address
// (FromRange), or from special handling where texts are joined or two texts are returned. For a
// code without a text the void functions leave Text empty. The int32_t functions report it by a
// non-zero result instead and leave the caller's strings alone, except GetK2011Text, which writes
// a substitute.
struct CodeText {
  int32_t code;
  // Three numbers, plus an optional true that asks for the plural form, as in the row of code 8 in
  // kK2046.
  TextAddr addr;
};

// Every text read from the database in this namespace goes through here. The string starts empty,
// so the result is empty if GetDBText writes nothing.
std::string Lookup(DB_text_t* t, const TextAddr& a) {
  std::string text;
  GetDBText(t, a.g, a.k, a.s, a.plural ? 1 : 0, false, text);
  return text;
}

// N is deduced from the array, so a table can grow without a separate count. The search runs from
// the top and stops at the first match, so the rows need no order, but a second row with the same
// code would never be reached. The pointer refers into the table itself; null means the code has
// no row.
template <size_t N>
const TextAddr* Find(const CodeText (&table)[N], int32_t code) {
  for (const CodeText& row : table)
    if (row.code == code) return &row.addr;
  return nullptr;
}

// The common form: Text emptied, then the text of a known code.
template <size_t N>
void FromTable(DB_text_t* t, const CodeText (&table)[N], int32_t code, std::string& Text) {
  // Emptied before the search, so a code without a row, such as 7 for K2004, does not leave the
  // text of an earlier call in a reused string.
  Text.clear();
  if (const TextAddr* a = Find(table, code)) Text = Lookup(t, *a);
}

// Text (g, k, code) for the codes in [lo, hi].
void FromRange(DB_text_t* t, int32_t g, int32_t k, int32_t lo, int32_t hi, int32_t code, std::string& Text) {
  Text.clear();
  // Both ends belong to the range: K2005 with 0 to 4 has five texts, code 4 reads (4, 21382, 4)
  // and code 5 stays empty without a database access.
  if (code >= lo && code <= hi) Text = Lookup(t, {g, k, code});
}

// Both ends of a range count, so a single code is written as {42, 42}. The ranges may stand in any
// order, as each one is tried until one fits.
bool InRanges(int32_t code, std::initializer_list<std::pair<int32_t, int32_t>> ranges) {
  for (const auto& r : ranges)
    if (code >= r.first && code <= r.second) return true;
  return false;
}

// The addresses do not follow the codes (2 leads to 615, 5 to 660, 6 to 650), so this field needs
// a table and cannot use FromRange.
const CodeText kK2004[] = {{0, {3, 610, 1}}, {1, {3, 620, 1}}, {2, {3, 615, 2}}, {3, {3, 630, 1}},
                           {4, {3, 640, 1}}, {5, {3, 660, 1}}, {6, {3, 650, 1}}};
const CodeText kK2016[] = {{0, {3, 740, 3}}, {1, {3, 730, 3}}};
const CodeText kK2018[] = {{0, {4, 21125, 102}}, {1, {4, 21125, 2}}};
// Holds only the codes 0 to 6; GetK2020Text handles 101 to 110 as a range before it comes here.
const CodeText kK2020[] = {{0, {3, 12505, 1}},   {1, {2, 28070, 1101}}, {2, {2, 28070, 1111}}, {3, {3, 817, 101}},
                           {4, {2, 9560, 2001}}, {5, {2, 9560, 2021}},  {6, {2, 9560, 2041}}};
const CodeText kK2046[] = {{0, {2, 23616, 20}},       {1, {4, 1300, 3}},    {2, {4, 1200, 3}},
                           {3, {2, 23396, 11}},       {4, {2, 20200, 0}},   {5, {4, 1300, 101}},
                           {6, {2, 19164, 2001}},     {7, {4, 1001, 2}},    {8, {2, 23615, 701, true}},
                           {9, {2, 19201, 3}}};
const CodeText kK2054[] = {{0, {4, 21321, 1}}, {1, {2, 19097, 1}}, {2, {2, 19097, 2}}};
const CodeText kK2120[] = {{0, {2, 19145, 2}}, {1, {4, 21330, 1}}, {2, {2, 20029, 1}}};
const CodeText kK2175[] = {{0, {3, 12508, 1}},   {1, {3, 12508, 101}}, {2, {3, 12508, 201}},
                           {3, {3, 12508, 301}}, {4, {3, 12175, 200}}};
const CodeText kK2176[] = {{0, {3, 12508, 311}}, {1, {3, 12508, 315}}};
const CodeText kK2601[] = {{0, {3, 12507, 0}}, {1, {4, 6235, 1}}, {2, {4, 6235, 11}}, {3, {4, 6235, 21}}};
// Codes are compared as whole numbers and not taken apart into bits: 3 has no row and gives an
// empty text, although 1 and 2 have one.
const CodeText kK2610[] = {{1, {4, 6802, 101}},  {2, {4, 6802, 111}}, {5, {4, 6802, 121}},  {6, {4, 6802, 141}},
                           {9, {4, 6803, 1}},    {16, {4, 251, 121}}, {32, {4, 252, 1}},    {64, {4, 251, 101}},
                           {128, {4, 251, 501}}, {256, {2, 23395, 101}}};
const CodeText kK2650[] = {{0, {4, 106, 2095}}, {1, {4, 106, 2097}}};
const CodeText kK2652[] = {{0, {3, 25000, 201}}, {1, {3, 25000, 140}}, {2, {2, 23440, 3}}, {3, {2, 23440, 4}}};
const CodeText kK2655[] = {{0, {2, 23446, 101}}, {1, {2, 23446, 111}}};
const CodeText kK2660[] = {{0, {4, 3650, 1}}, {1, {4, 109, 50}}};
const CodeText kK2661[] = {{0, {4, 7242, 1}}, {1, {4, 5190, 101}}, {2, {4, 5190, 151}}, {3, {4, 2520, 201}}};
// Code 0 uses the address (3, 950, 1), which also serves code 0 of K5020, K2646 and K2992, so
// changing that choice means looking at four places.
const CodeText kK5008[] = {{0, {3, 950, 1}}, {1, {4, 12008, 1}}, {2, {2, 25158, 5}}};
const CodeText kK5020[] = {{0, {3, 950, 1}},       {1, {2, 25158, 11401}},  {2, {2, 25158, 10201}},
                           {3, {2, 25158, 10401}}, {4, {2, 25158, 10801}},  {5, {2, 25158, 10901}},
                           {6, {2, 25158, 11001}}, {7, {2, 25158, 11101}},  {8, {2, 25158, 10301}},
                           {9, {2, 25158, 10501}}, {10, {2, 25158, 10701}}, {11, {2, 11660, 0}},
                           {12, {2, 25158, 11301}}, {13, {2, 25158, 11201}}};
// Code 10 leads to the last address part 3, so the code cannot serve as the address here.
const CodeText kK8501[] = {{0, {3, 18501, 0}}, {1, {3, 18501, 1}}, {10, {3, 18501, 3}}};
const CodeText kK8519[] = {{0, {3, 911, 21}}, {1, {3, 910, 1}}};
// This table and the next are both read by GetK8530Text, which picks one by field number. They
// start at 1, so code 0 gives an empty text in both.
const CodeText kK8530[] = {{1, {4, 21322, 1}}, {2, {4, 21322, 11}}};
const CodeText kK8540[] = {{1, {3, 820, 1}}, {2, {3, 820, 2}}};

// K2992 codes 3..12 show the K2009 text of these measurands.
const int32_t kK2992Measurands[] = {103, 108, 102, 101, 112, 663, 100, 110, 107, 106};

// K2202: a code's text is the concatenation of its parts; literal parts carry g = 0.
struct Part {
  TextAddr addr;
  // Wins over addr when it is not null. Parts that a row leaves out are zero-initialised, with a
  // null literal and g = 0, and GetK2202Text skips them, so a row may give one, two or three
  // parts.
  const char* literal;
};
struct K2202Row {
  int32_t code;
  // Joined in this order with nothing between them, so any blank has to be part of a literal.
  Part parts[3];
};
// Several codes share a text, such as 2 with 72 and 3 with 73. Code 91 is the text of code 90
// followed by " (1/2/3)", and code 100 joins two database texts with a blank literal.
const K2202Row kK2202[] = {
    {1, {{{2, 23440, 2}, nullptr}}},          {2, {{{2, 23440, 3}, nullptr}}},
    {72, {{{2, 23440, 3}, nullptr}}},         {3, {{{2, 23440, 4}, nullptr}}},
    {73, {{{2, 23440, 4}, nullptr}}},         {4, {{{3, 670, 6}, nullptr}}},
    {5, {{{3, 670, 7}, nullptr}}},            {22, {{{2, 23440, 13}, nullptr}}},
    {42, {{{2, 23440, 6}, nullptr}}},         {51, {{{2, 23440, 7}, nullptr}}},
    {52, {{{3, 670, 25}, nullptr}}},          {55, {{{3, 670, 20}, nullptr}}},
    {56, {{{3, 670, 21}, nullptr}}},          {57, {{{4, 220, 1}, nullptr}}},
    {81, {{{3, 670, 17}, nullptr}}},          {82, {{{3, 670, 18}, nullptr}}},
    {83, {{{3, 670, 31}, nullptr}}},          {84, {{{3, 670, 30}, nullptr}}},
    {90, {{{4, 104, 0}, nullptr}}},           {91, {{{4, 104, 0}, nullptr}, {{0, 0, 0}, " (1/2/3)"}}},
    {92, {{{3, 670, 10}, nullptr}}},          {93, {{{3, 670, 8}, nullptr}}},
    {94, {{{3, 670, 9}, nullptr}}},           {95, {{{3, 670, 16}, nullptr}}},
    {96, {{{3, 670, 22}, nullptr}}},          {97, {{{4, 22081, 201}, nullptr}}},
    {98, {{{2, 23375, 1}, nullptr}}},         {99, {{{4, 6231, 1}, nullptr}}},
    {100, {{{4, 104, 0}, nullptr}, {{0, 0, 0}, " "}, {{4, 5952, 1}, nullptr}}},
    {103, {{{4, 106, 1052}, nullptr}}},       {104, {{{4, 106, 1002}, nullptr}}},
    {108, {{{4, 106, 2022}, nullptr}}},       {109, {{{0, 0, 0}, "Ford "}, {{3, 674, 1}, nullptr}}},
};

// K2645: an optional prefix of type A (1) or B (2) and ", ", then the text.
struct K2645Row {
  int32_t code;
  // 0 means no prefix. The numbers are one higher than the TypeB argument of GetK2645SubText, and
  // GetK2645Text converts them.
  int prefix;
  TextAddr addr;
};
// Here -1 is a listed code with a text of its own, so a negative code must not be rejected before
// the search.
const K2645Row kK2645[] = {
    {-1, 0, {1, 4632, 1}},  {0, 0, {3, 510, 1}},     {2, 2, {4, 109, 55}},        {3, 2, {4, 109, 50}},
    {4, 2, {2, 19145, 30, true}}, {5, 2, {4, 2100, 31}}, {10, 0, {4, 2101, 50}}, {11, 0, {4, 2101, 11}},
    {20, 0, {4, 2300, 120}}, {30, 0, {2, 23367, 101}}, {40, 0, {4, 215, 1}},      {41, 0, {4, 216, 1}},
    {50, 1, {4, 1030, 101}}, {51, 1, {4, 2300, 3800}}, {52, 1, {4, 2101, 31}},    {60, 1, {4, 6490, 51}},
    {61, 1, {2, 5711, 0}},   {62, 2, {4, 1300, 3}},
};

// 7755 has no row because its text also depends on the VDA5Type argument; GetK2646Text deals with
// it first.
const CodeText kK2646[] = {
    {0, {3, 950, 1}},       {7225, {4, 106, 35}},   {7255, {4, 106, 60}},   {7295, {4, 106, 50}},
    {7395, {4, 109, 5}},    {7405, {4, 106, 1}},    {7415, {4, 106, 20}},   {7435, {4, 106, 1031}},
    {7445, {4, 106, 25}},   {7455, {4, 106, 30}},   {7465, {4, 106, 100}},  {7475, {4, 108, 10}},
    {7476, {4, 108, 12}},   {7495, {4, 106, 15}},   {7496, {4, 106, 3013}}, {7497, {4, 106, 3023}},
    {7498, {4, 109, 40}},   {7499, {4, 109, 40}},   {7760, {4, 106, 1002}}, {7761, {4, 106, 1051}},
    {7762, {4, 106, 1062}}, {7763, {4, 106, 1072}}, {7764, {4, 106, 2082}}, {7765, {4, 106, 1082}},
    {7766, {4, 106, 1092}}, {7767, {4, 106, 2042}}, {7768, {4, 106, 2002}}, {7769, {4, 106, 2092}},
    {7770, {4, 106, 2011}}, {7771, {4, 106, 2022}}, {7780, {4, 106, 3002}},
};

// K2011: long and short address per code; a short address with g = 0 is not written, with
// g = -1 the literal "---".
struct K2011Row {
  int32_t code;
  TextAddr long_addr, short_addr;
};
// A mark and not a real address: GetK2011Text tests for it before any lookup. It works only as a
// short address, since the long one is looked up without such a test.
constexpr TextAddr kDashes{-1, 0, 0};
// With this mark the caller's ShortText keeps whatever it held, so a caller that reuses the string
// has to empty it first.
constexpr TextAddr kNoShort{0, 0, 0};
// Searched only after the arithmetic families in K2011Addr, so a row for a code of those families,
// such as 42 or 301, would have no effect. The order of the rows does not matter as long as each
// code occurs once.
const K2011Row kK2011[] = {
    {0, {4, 6085, 1}, kDashes},
    {40, {4, 22100, 11}, {4, 22100, 1}},
    {41, {4, 6040, 1}, {4, 6040, 2}},
    {100, {4, 6070, 1}, {4, 6070, 2}},
    {101, {4, 6075, 1}, {4, 6075, 2}},
    {200, {4, 6080, 1}, {4, 6080, 2}},
    {320, {4, 6010, 1}, {4, 6010, 2}},
    {330, {4, 6015, 1}, {4, 6015, 2}},
    {410, {4, 21366, 105}, {4, 21366, 1}},
    {411, {4, 21060, 105}, {4, 21060, 1}},
    {412, {4, 21372, 105}, {4, 21372, 1}},
    {413, {4, 21367, 105}, {4, 21367, 1}},
    {420, {4, 21366, 205}, {4, 21366, 1}},
    {421, {4, 21060, 205}, {4, 21060, 1}},
    {422, {4, 21055, 205}, {4, 21055, 1}},
    {423, {4, 21060, 305}, {4, 21060, 1}},
    {435, {4, 21068, 101}, {4, 21068, 103}},
    {436, {4, 21068, 121}, {4, 21068, 123}},
    {437, {4, 21068, 141}, {4, 21068, 143}},
    {500, {2, 28020, 1}, kDashes},
    {511, {2, 10220, 20}, {2, 10220, 10}},
    {512, {2, 10220, 20}, {2, 10220, 10}},
    {513, {2, 10220, 20}, {2, 10220, 10}},
    {514, {2, 10220, 20}, {2, 10220, 10}},
    {521, {2, 10220, 30}, {2, 10220, 11}},
    {531, {2, 10220, 100}, {2, 10220, 101}},
    {541, {2, 10220, 40}, {2, 10220, 12}},
    {551, {2, 10220, 50}, {2, 10220, 13}},
    {611, {3, 673, 1}, {3, 670, 1}},
    {621, {3, 673, 2}, {3, 670, 2}},
    {631, {3, 673, 3}, {3, 670, 3}},
    {810, {4, 21120, 1}, kNoShort},
    {811, {4, 21123, 1}, kNoShort},
    {821, {4, 21123, 1}, kNoShort},
    {812, {4, 21122, 1}, kNoShort},
    {832, {4, 21122, 1}, kNoShort},
    {813, {4, 21121, 1}, kNoShort},
    {823, {4, 21121, 1}, kNoShort},
    {820, {4, 21140, 1}, kNoShort},
    {11000, {4, 21378, 5}, {4, 21378, 6}},
    {12000, {4, 21378, 10}, {4, 21378, 11}},
    {20000, {4, 21378, 20}, {4, 21378, 21}},
    {30000, {4, 21378, 30}, {4, 21378, 31}},
    {31000, {4, 21378, 35}, {4, 21378, 36}},
    {32000, {4, 21378, 40}, {4, 21378, 41}},
    {33000, {4, 21378, 45}, {4, 21378, 46}},
    {34000, {4, 21378, 50}, {4, 21378, 51}},
    {40000, {4, 21378, 60}, {4, 21378, 61}},
};

// Finds both addresses of a code, first by calculation for the families and then in kK2011. On
// false the two output addresses are unchanged, so the caller must not use them.
bool K2011Addr(int32_t code, TextAddr& long_addr, TextAddr& short_addr) {
  // the arithmetic families of the table
  if (InRanges(code, {{1, 7}, {11, 12}, {21, 22}, {30, 31}, {42, 42}, {90, 95}, {99, 99}})) {
    // The code is added to the second address part, and the last part is 1 for the long and 2 for
    // the short text: code 42 gives (4, 6042, 1) and (4, 6042, 2). Codes 40 and 41 are not in this
    // family because their addresses break the pattern; 41 uses 6040.
    long_addr = {4, 6000 + code, 1};
    short_addr = {4, 6000 + code, 2};
    return true;
  }
  if (code >= 50 && code <= 55) {
    // The offset differs from the family above: 50 gives 6044 and 55 gives 6049.
    long_addr = {4, 5994 + code, 1};
    short_addr = {4, 5994 + code, 2};
    return true;
  }
  if (code >= 301 && code <= 304) {
    // Code 301 gives 6051 and code 304 gives 6054.
    long_addr = {4, 5750 + code, 1};
    short_addr = {4, 5750 + code, 2};
    return true;
  }
  if (code >= 850 && code <= 854) {
    // Code 850 gives 21150 and code 854 gives 21154. This family has a long text only.
    long_addr = {4, 21150 + code - 850, 1};
    short_addr = kNoShort;
    return true;
  }
  for (const K2011Row& row : kK2011)
    if (row.code == code) {
      long_addr = row.long_addr;
      short_addr = row.short_addr;
      return true;
    }
  return false;
}

}  // namespace

void GetK1015Text(DB_text_t* t, int32_t Code, std::string& Text) {
  Text.clear();
  // The bounds come before the key test because a negative code would become a huge index in the
  // cast to size_t. A code with its key set, say 12, reads (2, 2012, 1); one whose key is not set
  // stays empty.
  if (Code >= 0 && Code <= 255 && AllModulKeys().test(static_cast<size_t>(Code)))
    Text = Lookup(t, {2, 2000 + Code, 1});
}
void GetK2004Text(DB_text_t* t, int32_t Code, std::string& Text) { FromTable(t, kK2004, Code, Text); }
void GetK2005Text(DB_text_t* t, int32_t Code, std::string& Text) { FromRange(t, 4, 21382, 0, 4, Code, Text); }
void GetK2006Text(DB_text_t* t, int32_t Code, std::string& Text) {
  Text.clear();
  // 7 to 9 and 21 are left out and give an empty text. The code is the last address part, so 10
  // reads (4, 8590, 10).
  if (InRanges(Code, {{0, 6}, {10, 20}, {22, 29}})) Text = Lookup(t, {4, 8590, Code});
}
void GetK2007Text(DB_text_t* t, int32_t Code, std::string& Text) { FromRange(t, 4, 21383, 0, 3, Code, Text); }
void GetK2015Text(DB_text_t* t, int32_t Code, std::string& Text) { FromRange(t, 3, 12507, 0, 2, Code, Text); }
// The code arrives as a byte, so a caller with a wider value has to check its range first: 256
// would become 0 and show the text of code 0.
void GetK2016Text(DB_text_t* t, uint8_t Code, std::string& Text) { FromTable(t, kK2016, Code, Text); }
void GetK2018Text(DB_text_t* t, int32_t Code, std::string& Text) { FromTable(t, kK2018, Code, Text); }
void GetK2020Text(DB_text_t* t, int32_t Code, std::string& Text) {
  // The second address part 2020 applies to this range only; the codes 0 to 6 have unrelated
  // addresses in the table.
  if (Code >= 101 && Code <= 110)
    FromRange(t, 4, 2020, 101, 110, Code, Text);
  else
    FromTable(t, kK2020, Code, Text);
}
void GetK2046Text(DB_text_t* t, uint8_t Code, std::string& Text) { FromTable(t, kK2046, Code, Text); }
void GetK2054Text(DB_text_t* t, uint8_t Code, std::string& Text) { FromTable(t, kK2054, Code, Text); }
void GetK2120Text(DB_text_t* t, uint8_t Code, std::string& Text) { FromTable(t, kK2120, Code, Text); }
void GetK2175Text(DB_text_t* t, int32_t Code, std::string& Text) { FromTable(t, kK2175, Code, Text); }
void GetK2176Text(DB_text_t* t, int32_t Code, std::string& Text) { FromTable(t, kK2176, Code, Text); }
void GetK2430Text(DB_text_t* t, int32_t Code, std::string& Text) {
  // With no real upper limit only negative codes are refused here. For any other code the database
  // decides whether there is a text.
  FromRange(t, 3, 13030, 0, INT32_MAX, Code, Text);
}
void GetK2501Text(DB_text_t* t, int32_t Code, std::string& Text) { FromRange(t, 3, 12501, 0, 2, Code, Text); }
void GetK2502Text(DB_text_t* t, int32_t Code, std::string& Text) { FromRange(t, 3, 12502, 0, 3, Code, Text); }
void GetK2503Text(DB_text_t* t, int32_t Code, std::string& Text) { FromRange(t, 3, 12503, 0, 3, Code, Text); }
void GetK2504Text(DB_text_t* t, int32_t Code, std::string& Text) { FromRange(t, 3, 12504, 0, 3, Code, Text); }
void GetK2601Text(DB_text_t* t, int32_t Code, std::string& Text) { FromTable(t, kK2601, Code, Text); }
void GetK2610Text(DB_text_t* t, int32_t Code, std::string& Text) { FromTable(t, kK2610, Code, Text); }
void GetK2650Text(DB_text_t* t, int32_t Code, std::string& Text) { FromTable(t, kK2650, Code, Text); }
void GetK2652Text(DB_text_t* t, int32_t Code, std::string& Text) { FromTable(t, kK2652, Code, Text); }
void GetK2655Text(DB_text_t* t, int32_t Code, std::string& Text) { FromTable(t, kK2655, Code, Text); }
void GetK2660Text(DB_text_t* t, int32_t Code, std::string& Text) { FromTable(t, kK2660, Code, Text); }
void GetK2661Text(DB_text_t* t, int32_t Code, std::string& Text) { FromTable(t, kK2661, Code, Text); }
void GetK5008Text(DB_text_t* t, int32_t Code, std::string& Text) { FromTable(t, kK5008, Code, Text); }
void GetK5020Text(DB_text_t* t, int32_t Code, std::string& Text) { FromTable(t, kK5020, Code, Text); }
void GetK8501Text(DB_text_t* t, int32_t Code, std::string& Text) { FromTable(t, kK8501, Code, Text); }
void GetK8503Text(DB_text_t* t, int32_t Code, std::string& Text) { FromRange(t, 3, 18503, 0, 2, Code, Text); }
void GetK8519Text(DB_text_t* t, int32_t Code, std::string& Text) { FromTable(t, kK8519, Code, Text); }

void GetK8530Text(DB_text_t* t, int32_t Code, int32_t KFeldNr, std::string& Text) {
  // One function serves two fields, and the same code means different texts in them: 1 reads (4,
  // 21322, 1) for 8530 and (3, 820, 1) for 8540. Any other field number empties Text.
  if (KFeldNr == 8530)
    FromTable(t, kK8530, Code, Text);
  else if (KFeldNr == 8540)
    FromTable(t, kK8540, Code, Text);
  else
    Text.clear();
}

void GetK2992Text(DB_text_t* t, uint8_t Code, std::string& Text) {
  // Needed for the codes above 12, which reach none of the branches below.
  Text.clear();
  // Code is unsigned, so after 0, 1 and 2 only the upper end 12 has to be tested. The codes 3 to
  // 12 index the ten measurands by Code - 3: 3 takes the K2009 text of 103, and 12 that of 106. A
  // longer list needs a higher limit as well.
  if (Code == 0)
    Text = Lookup(t, {3, 950, 1});
  else if (Code == 1)
    Text = Lookup(t, {3, 761, 1});
  else if (Code == 2)
    Text = Lookup(t, {2, 27921, 10501});
  else if (Code <= 12)
    GetK2009Text(t, kK2992Measurands[Code - 3], &Text);
}

void GetK2645SubText(DB_text_t* t, int32_t TypeB, std::string& Text) {
  // Any non-zero TypeB selects the type B text. Text is replaced and not extended, so a caller
  // that builds a longer text has to call this first.
  Text = Lookup(t, TypeB != 0 ? TextAddr{4, 104, 121} : TextAddr{4, 104, 111});
}

void GetK2645Text(DB_text_t* t, int32_t Code, std::string& Text) {
  Text.clear();
  for (const K2645Row& row : kK2645) {
    if (row.code != Code) continue;
    if (row.prefix != 0) {
      // Prefix 2 becomes TypeB 1 and prefix 1 becomes TypeB 0. Code 50, for example, gives the
      // text (4, 104, 111), then ", ", then the text (4, 1030, 101).
      GetK2645SubText(t, row.prefix == 2 ? 1 : 0, Text);
      Text += ", ";
    }
    // Appended, so that a prefix written above survives; without a prefix Text is still empty
    // here.
    Text += Lookup(t, row.addr);
    return;
  }
}

void GetK2646Text(DB_text_t* t, int32_t Code, uint8_t VDA5Type, std::string& Text) {
  Text.clear();
  // The only code whose text depends on VDA5Type: gc_VDA51_c and gc_VDA52_c read (4, 106, 1052),
  // any other type reads (4, 106, 5).
  if (Code == 7755)
    Text = Lookup(t, VDA5Type == gc_VDA51_c || VDA5Type == gc_VDA52_c ? TextAddr{4, 106, 1052} : TextAddr{4, 106, 5});
  else
    FromTable(t, kK2646, Code, Text);
}

// Returns 0 for a known code and 1 for an unknown one. Text may be null, which lets a caller
// merely ask whether a code is known.
int32_t GetK2009Text(DB_text_t* t, int32_t Code, std::string* Text) {
  // The address of the ordinary codes, with the code as its last part: 103 reads (4, 8600, 103).
  // The negative codes below replace it as a whole.
  TextAddr addr{4, 8600, Code};
  bool known = InRanges(Code, {{0, 0},     {100, 115}, {117, 118}, {120, 122}, {125, 125}, {132, 132},
                               {139, 140}, {145, 145}, {149, 162}, {170, 172}, {180, 182}, {190, 194},
                               {200, 208}, {210, 212}, {214, 216}, {218, 218}, {220, 220}, {230, 234},
                               {250, 251}, {255, 255}, {260, 260}, {270, 270}, {275, 275}, {280, 280},
                               {282, 282}, {285, 285}, {290, 290}, {292, 292}, {300, 303}, {310, 311},
                               {320, 320}, {350, 350}, {360, 360}, {362, 362}, {364, 364}, {370, 370},
                               {372, 372}, {380, 380}, {501, 509}, {601, 602}, {604, 610}, {612, 612},
                               {617, 617}, {620, 621}, {630, 633}, {640, 643}, {651, 652}, {660, 663},
                               {670, 676}, {695, 696}, {800, 800}, {805, 805}, {810, 810}, {820, 820},
                               {910, 910}, {950, 950}, {955, 955}, {1001, 1011}});
  if (Code == -1) addr = {4, 8610, 1}, known = true;
  if (Code == -10) addr = {5, 11000, 0}, known = true;
  if (Code == -15) addr = {5, 12030, 0}, known = true;
  // Returns before the lookup, so Text keeps its content although the result is 0. Success
  // therefore does not prove that a text was written; GetK2992Text empties its string beforehand.
  if (Code == -5) return 0;  // known, but shows nothing of its own
  if (!known) return 1;
  if (Text != nullptr) *Text = Lookup(t, addr);
  return 0;
}

int32_t GetK2008Text(DB_text_t* t, int32_t Code, std::string* Text) {
  // The codes 0 to 22 have a text. An unknown code returns 1 and leaves Text alone, as in
  // GetK2009Text, whereas K2202 and K2011 report it with -9.
  if (Code < 0 || Code > 22) return 1;
  if (Text != nullptr) *Text = Lookup(t, {4, 12008, Code});
  return 0;
}

int32_t GetK2202Text(DB_text_t* t, int32_t Code, std::string* Text, void*) {
  for (const K2202Row& row : kK2202) {
    if (row.code != Code) continue;
    if (Text != nullptr) {
      // The parts are appended, so the old content has to go first. This happens only once the row
      // is found, so an unknown code leaves Text as it was.
      Text->clear();
      for (const Part& p : row.parts) {
        // The literal is tested first because literal parts carry g = 0 and would otherwise be
        // skipped like the unused parts.
        if (p.literal != nullptr)
          *Text += p.literal;
        else if (p.addr.g != 0)
          *Text += Lookup(t, p.addr);
      }
    }
    return 0;
  }
  return -9;
}

int32_t GetK2011Text(DB_text_t* t, int32_t Code, std::string* LongText, std::string* ShortText) {
  TextAddr long_addr{}, short_addr{};
  // An unknown code still gets something to show: 999 gives the text (4, 6000, 2), a blank and
  // "999" as the long text, and "999" alone as the short one. Only the -9 tells the caller that
  // the code has no text of its own.
  if (!K2011Addr(Code, long_addr, short_addr)) {
    if (LongText != nullptr) *LongText = Lookup(t, {4, 6000, 2}) + " " + std::to_string(Code);
    if (ShortText != nullptr) *ShortText = std::to_string(Code);
    return -9;
  }
  if (LongText != nullptr) *LongText = Lookup(t, long_addr);
  // Each of the two texts is optional, so a caller can pass null for the one it does not need.
  if (ShortText != nullptr) {
    // The test for -1 has to precede the one for non-zero, or the mark would be looked up as an
    // address. Code 0 gives "---" here, while code 810 has no short text and leaves ShortText
    // untouched.
    if (short_addr.g == -1)
      *ShortText = "---";
    else if (short_addr.g != 0)
      *ShortText = Lookup(t, short_addr);
  }
  return 0;
}

}  // namespace lorvik
