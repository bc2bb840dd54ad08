// The plain value get that skips the frame (integer, double and date rows of every range) gives
// what the frame gives: the same text, output kind, availability and result, in each format
// mode, for ordinary values, the values an empty text stores (blanks and markers) and dates on
// both sides of 1899-12-30.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/sys_record.h"
#include "datamodel/kernel_records.h"
#include "kfields/char_fields.h"
#include "kfields/kfeld_frame.h"
#include "kfields/chart_fields.h"
#include "kfields/kfeld_operation.h"
#include "kfields/kfeld_table.h"
#include "kfields/part_fields.h"
#include "kfields/report_fields.h"
#include "kfields/testing/kfield_records.h"
#include "numerics/stat_records.h"
#include "text/db_text.h"
#include "text/text_module.h"

namespace lorvik {
namespace {

struct Outcome {
  int32_t result;
  std::string value;
  int64_t output_kind;
  bool available;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "{" << o.result << ", \"" << o.value << "\", " << o.output_kind << ", " << o.available << "}";
}

class PlainGetTest : public ::testing::Test, protected kfield_testing::KFieldRecords {
 protected:
  Outcome Run(int32_t k, uint64_t flags, int32_t sub, uint8_t direction = 0, const std::string& value = "caller's text") {
    KeyInfo_t info;
    info.FieldValue = value;
    info.AusgabeArt = -7;
    KFeldArgs a = Args(k, flags, &info);
    a.KFeldSubkey = sub;
    a.Direction = direction;
    const int32_t r = KFeldOperation(a);
    return {r, info.FieldValue, info.AusgabeArt, info.IsFieldAvailable};
  }
};

TEST_F(PlainGetTest, EveryPlainRowGivesWhatTheFrameGives) {
  std::vector<const FieldDef*> rows;
  for (auto list : {PartFieldRows(), CharFieldRows(), ReportFieldRows(), ChartFieldRows()})
    for (const FieldDef* row : list)
      if (row->plain != KPlain::None || row->rule == KRule::Number || row->plain_get) rows.push_back(row);
  // the rows this test is about are among them: the part's double, the characteristic's plain
  // doubles and dates, the report dates, the chart's limits and capability doubles
  for (int32_t k : {1413, 2071, 2073, 2076, 2263, 2437, 2641, 3057, 3449, 8012, 8111, 8520, 8526, 8531, 8613})
    ASSERT_TRUE(std::any_of(rows.begin(), rows.end(), [k](const FieldDef* r) { return r->k == k; })) << k;
  // each stored by a set in the storage format, as the field's own rules store it
  const char* const texts[] = {"", "0", "7", "-3", "1234.5678", "-2.5", "0.00001", "1E15", "0.3",
                               "05.03.2026/14:07:09", "05.03.2026/00:00:00", "30.12.1899/06:00:00",
                               "01.01.1800/12:30:00", "31.12.9999/23:59:59"};
  constexpr uint64_t kPlainFlags[] = {kKFValue | kKFStorageFormat, kKFValue, kKFValue | kKFUserLanguage,
                                      kKFValue | kKFStorageFormat | kKFAvailable, kKFValue | kKFCodeForm};
  for (const FieldDef* row : rows)
    for (const char* stored : texts) {
      Run(row->k, kKFValue | kKFStorageFormat, 0, 1, stored);
      for (uint64_t flags : kPlainFlags)
        for (int32_t sub : {0, 1, 2}) {
          const Outcome plain = Run(row->k, flags, sub);
          // asking for the load status as well takes the frame and changes nothing else
          const Outcome framed = Run(row->k, flags | kKFLoadStatus, sub);
          ASSERT_EQ(plain, framed) << "K" << row->k << " set to \"" << stored << "\" flags " << flags << " sub-key "
                                   << sub;
        }
    }
}

// The part's double and a report date take the plain road (the frame's result above is compared
// with it), and it writes the text the frame writes.
TEST_F(PlainGetTest, PartDoubleAndReportDateSkipTheFrame) {
  teil->teil_murend_rec.SingleTotalAmount = 1234.5678;
  teil->empb_rec.K3057 = 45000.5;
  const auto rows = [] {
    auto part = PartFieldRows(), report = ReportFieldRows();
    part.insert(part.end(), report.begin(), report.end());
    return part;
  }();
  struct Case {
    int32_t k;
    const char* text;
  } cases[] = {{1413, "1234.5678"}, {3057, "15.03.2023/12:00:00"}};
  for (const Case& c : cases) {
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const FieldDef* r) { return r->k == c.k; });
    ASSERT_NE(row, rows.end());
    KeyInfo_t info;
    KFeldArgs a;
    a.teil = teil.get();
    a.global = &global;
    a.KFeldNr = c.k;
    a.KeyInfo = &info;
    ASSERT_TRUE(ServePlainGet(*row, a, kKFValue | kKFStorageFormat, 2, teil.get())) << c.k;
    EXPECT_EQ(info.FieldValue, c.text);
    EXPECT_EQ(info.AusgabeArt, (*row)->output_bits | 8199);
    EXPECT_EQ(Run(c.k, kKFValue | kKFStorageFormat, 0).value, c.text);
    // a definition, a set or the names need the frame
    EXPECT_FALSE(ServePlainGet(*row, a, kKFValue | kKFDefinition, 2, teil.get()));
    EXPECT_FALSE(ServePlainGet(*row, a, kKFValue | kKFLongName, 2, teil.get()));
    a.Direction = 1;
    EXPECT_FALSE(ServePlainGet(*row, a, kKFValue, 2, teil.get()));
  }
}

}  // namespace
}  // namespace lorvik
