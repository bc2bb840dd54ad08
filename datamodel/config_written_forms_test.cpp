// The written form of every item of the characteristic and part configuration texts from a record
// whose every byte is 5, against the "Written" legend of the item's row.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "datamodel/eingabe_codes.h"
#include "datamodel/mekonfig.h"
#include "datamodel/tekonfig.h"
#include "datamodel/zusatzdaten_flags.h"

namespace lorvik {
namespace {

// One letter per item, in item order, from the tables' Type and Written columns:
//   v  value of a one-byte field (bool, byte, enum)   i  value of a 32-bit field
//   1  "1" when true, else "0"                         0  the token "0"
//   k  the token "1"                                   e  an empty token
//   =  the token "="                                   c  the code of the direction
//   A B D E  the additional-data flags of kind 0, 1, 3, 4
//   T  "10": the byte of item 11 is first set from the part-measurement flag (true here)
//   -  a text, mask, real number or rule of its own (not a byte's written form)
constexpr std::string_view kMeKonfigLegend =
    "viABABABiiAAAAA1BBBBBvABABABABABiv1-iABi1iivciicii"  // 1-50
    "vvvv=iciiivv1iABABABABii111vvvviiviiDDDDDDDDDDvvDv"  // 51-100
    "DDDDDDiiiiiviAEAEAEAEAEAEAEAEAEAEAEAEi0k00kiiiii-v"  // 101-150
    "vviivvii0vii";                                       // 151-162
constexpr std::string_view kTeKonfigLegend =
    "v1vvvivciiTiciiiiiv0viivvvvvvivvvvv0iiiviiivAAAAAA"  // 1-50
    "AAAAAvviA0vAAv0AAAA-vvv0DDDDDDDDDDvv0D0vDDDDDD-iBB"  // 51-100
    "BBBBBBBBBBBBBBBBAAAAAAAAAAEEEEEEEEEE0000000000000v"  // 101-150
    "vvvvvvAAEE0eee--eeeee--e---------eeeeeiiiiivivvvvi"  // 151-200
    "vvi-iiiiiv-v-ivvviivv000vvvvvivvvv000vivvvvviviiii"  // 201-250
    "vvvviv-cii0iiii0iiii0iiii0ii";                       // 251-278

// What the legend letter gives from fields whose every byte is 5; nullopt for "-".
std::optional<std::string> Expected(char legend) {
  const auto flags = [](uint8_t kind) {
    ZusatzdatenEinstellung_rec_t z;
    std::memset(static_cast<void*>(&z), 5, sizeof z);
    int32_t f = 0;
    ZusatzdatenRecToFlags(&z, kind, f);
    return std::to_string(f);
  };
  switch (legend) {
    case 'v': return "5";
    case 'i': return std::to_string(0x05050505);
    case '1': case 'k': return "1";
    case '0': return "0";
    case 'e': return "";
    case '=': return "=";
    case 'T': return "10";
    case 'c': return std::to_string(EingabeRichtungToCode(static_cast<TEingabeRichtung>(5)));
    case 'A': return flags(0);
    case 'B': return flags(1);
    case 'D': return flags(3);
    case 'E': return flags(4);
    default: return std::nullopt;
  }
}

template <typename Rec, typename Build>
void CheckEveryItem(std::string_view legend, int items, Build build) {
  ASSERT_EQ(legend.size(), static_cast<size_t>(items));
  auto rec = std::make_unique<Rec>();
  std::memset(static_cast<void*>(rec.get()), 5, sizeof(Rec));
  for (int item = 1; item <= items; ++item) {
    const std::optional<std::string> want = Expected(legend[static_cast<size_t>(item - 1)]);
    if (!want) continue;
    EXPECT_EQ(build(*rec, item), *want) << "item " << item << " (" << legend[static_cast<size_t>(item - 1)] << ")";
  }
}

TEST(ConfigWrittenForms, EveryMeKonfigItemFromBytesOfFive) {
  CheckEveryItem<merkmal_rec_t>(kMeKonfigLegend, kMeKonfigItems, [](const merkmal_rec_t& m, int item) {
    std::string t;
    BuildMeKonfig(t, &m, item, 0, nullptr);
    return t;
  });
}

TEST(ConfigWrittenForms, EveryTeKonfigItemFromBytesOfFive) {
  CheckEveryItem<teil_rec_t>(kTeKonfigLegend, kTeKonfigItems, [](teil_rec_t& t, int item) {
    std::string s;
    TeKonfigToString(s, &t, item, 0, nullptr);
    return s;
  });
}

}  // namespace
}  // namespace lorvik
