// The K-number to column map: fixed rows for the value, report, group and control-chart ranges,
// the field handlers' definitions for the part and characteristic ranges.
#include "kfields/column_map.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>

#include "core/exception_log.h"
#include "kfields/kfeld_operation.h"

namespace lorvik {
namespace {

struct MapRow {
  int32_t k;
  uint8_t type;
  int32_t len;
  const char* column;
  uint8_t table;
};

// K0001-K0099, table WERTEVAR.
constexpr MapRow kValueRows[] = {
    {1, 13, 8, "WVWERT", 0},          // measured value
    {2, 3, 2, "WVATTRIBUT", 0},       // attribute
    {3, 3, 2, "XXXXXXXX", 0},         // flag
    {4, 21, 4, "WVDATZEIT", 0},       // time
    {5, 16, 35, "WV0005", 0},         // event
    {6, 16, 21, "WVCHARGE", 0},       // batch number
    {7, 3, 4, "WVNEST", 0},           // cavity number
    {8, 3, 4, "WVPRUEFER", 0},        // operator
    {9, 16, 255, "WV0009", 0},        // text
    {10, 3, 4, "WVMASCHINE", 0},      // machine number
    {11, 16, 255, "WV0011", 0},       // process parameter
    {12, 3, 4, "WVPRUEFMIT", 0},      // gauge number
    {13, 3, 4, "XXXXXXXX", 0},        // process parameter value
    {14, 16, 41, "WV0014", 0},        // part ID number
    {15, 3, 4, "WV0015", 0},          // reason for test
    {16, 16, 32, "WV0016", 0},        // production number
    {17, 16, 32, "WV0017", 0},        // work piece fixture number
    {20, 3, 4, "XXXXXXXX", 0},        // subgroup size
    {21, 3, 4, "XXXXXXXX", 0},        // number of errors
    {22, 3, 4, "XXXXXXXX", 0},        // number below the lower limit
    {23, 3, 4, "XXXXXXXX", 0},        // number above the upper limit
    {35, 16, 1, "XXXXXXXX", 0},       // assigned documents
    {53, 16, 32, "WVAUFTRAG", 0},     // order
    {54, 16, 32, "WV0054", 0},        // free value fields
    {55, 16, 32, "WV0055", 0},
    {56, 16, 32, "WV0056", 0},
    {57, 16, 32, "WV0057", 0},
    {58, 16, 32, "WV0058", 0},
    {59, 16, 32, "WV0059", 0},
    {60, 16, 32, "WV0060", 0},
    {61, 3, 4, "WV0061", 0},
    {62, 3, 4, "WV0062", 0},
    {63, 3, 4, "WV0063", 0},
    {80, 16, 64, "WV0080", 0},        // subgroup ID
    {81, 3, 2, "WV0081", 0},          // value position in the subgroup
    {97, 16, 38, "WV0097", 0},        // value GUID
};

// K5000-K5099: groups are rows of MERKMAL.
constexpr MapRow kMapGroupRows[] = {
    {5000, 3, 4, "MEMERKMAL", 1},      // continuous group number
    {5001, 16, 40, "MEMERKNR", 1},     // group number (text)
    {5002, 16, 80, "MEMERKBEZ", 1},    // group description
    {5003, 16, 80, "MEKURZBEZ", 1},    // group short description
    {5007, 16, 20, "MEMERKINDEX", 1},  // group number and short description
    {5008, 3, 4, "MEPRUEFORT", 1},     // type of group
    {5010, 13, 8, "ME_5010", 6},       // feature centre point X
    {5011, 13, 8, "ME_5011", 6},       // feature centre point Y
    {5012, 13, 8, "ME_5012", 6},       // feature centre point Z
    {5013, 13, 8, "ME_5013", 6},       // feature centre point vector I
    {5014, 13, 8, "ME_5014", 6},       // feature centre point vector J
    {5015, 13, 8, "ME_5015", 6},       // feature centre point vector K
    {5020, 3, 4, "ME_2992", 6},        // feature type
    {5021, 16, 10000, "XXXXXXXX", 2},  // feature components
    {5022, 16, 10000, "XXXXXXXX", 2},  // special feature properties
    {5023, 16, 10000, "XXXXXXXX", 2},  // parameters of the 3D display
    {5025, 16, 255, "ME_2525", 6},     // CAD model view
    {5045, 16, 80, "MEZEICHN", 1},     // sketch file name
    {5080, 7, 2, "MEMASSN", 1},        // group selection mark
    {5090, 16, 255, "MEBEMERK", 1},    // remark
    {5097, 30, 16, "MEGUID", 1},       // group GUID
    {5098, 16, 400, "MEKONFIG", 1},    // internal configuration
};

// K8000-K8999: control chart and capability.
constexpr MapRow kMapChartRows[] = {
    {8006, 13, 8, "EGLAGUIG", 5},      // lower alarm limit (location)
    {8007, 13, 8, "EGLAGOIG", 5},      // upper alarm limit (location)
    {8010, 9, 1, "EGLAGART", 5},       // chart type (location)
    {8011, 13, 8, "EGLAGMITTE", 5},    // centre line (location)
    {8012, 13, 8, "EGLAGUEG", 5},      // lower control limit (location)
    {8013, 13, 8, "EGLAGOEG", 5},      // upper control limit (location)
    {8014, 13, 8, "EGLAGUWG", 5},      // lower warning limit (location)
    {8015, 13, 8, "EGLAGOWG", 5},      // upper warning limit (location)
    {8110, 9, 1, "EGSTRART", 5},       // chart type (variation)
    {8111, 13, 8, "EGSTRMITTE", 5},    // centre line (variation)
    {8112, 13, 8, "EGSTRUEG", 5},      // lower control limit (variation)
    {8113, 13, 8, "EGSTROEG", 5},      // upper control limit (variation)
    {8114, 13, 8, "EGSTRUWG", 5},      // lower warning limit (variation)
    {8115, 13, 8, "EGSTROWG", 5},      // upper warning limit (variation)
    {8500, 4, 4, "MEUMFPROZ", 1},      // subgroup size
    {8501, 9, 1, "MEGLEITSTUMF", 1},   // subgroup type
    // K8502's width (80) and the fine-tolerance columns K8519, K8526-K8528 follow the stored
    // MERKMAL and MERKMAL_ZUS columns and the control-chart handler: without them those stored
    // columns would stay unbound
    {8502, 16, 80, "MESTIFREQT", 1},   // subgroup frequency
    {8503, 9, 1, "METRANSART", 1},     // subgroup type (attribute)
    {8504, 3, 4, "MESTIFREQ", 1},      // subgroup incidence
    {8505, 4, 4, "MEUMFPROZ", 1},      // number of parts
    {8507, 3, 4, "MEANZMESSGC", 1},    // skip-lot step size
    {8519, 9, 1, "ME_8519", 6},       // fine-tolerance control
    {8520, 13, 8, "MEVORGCP", 1},      // required Cp value
    {8521, 13, 8, "MEVORGCPK", 1},     // required Cpk value
    {8522, 13, 8, "MECPFIX", 1},       // fixed Cp value
    {8523, 13, 8, "MECPKFIX", 1},      // fixed Cpk value
    {8524, 13, 8, "ME_8524", 6},       // required capability value (CNOMO/AFNOR)
    {8525, 13, 8, "ME_8525", 6},       // required non-critical capability index
    {8526, 13, 8, "ME_8526", 6},       // capability ratio limit (fine tolerance)
    {8527, 13, 8, "ME_8527", 6},       // limit value of the fine-tolerance control
    {8528, 13, 8, "ME_8528", 6},       // limit correction coefficient
    {8530, 9, 2, "ME_8530", 1},        // process stability
    {8531, 13, 8, "ME_8531", 1},       // recorded process capability Cp
    {8532, 13, 8, "ME_8532", 1},       // recorded process capability Cpk
    {8540, 9, 2, "ME_8540", 1},        // evaluation
    {8600, 9, 1, "MEKORRSTRAT", 1},    // correction strategy
    {8610, 13, 8, "MEUKG", 1},         // lower correction limit
    {8611, 13, 8, "MEOKG", 1},         // upper correction limit
    {8612, 9, 1, "MEPUFFERSIZE", 1},   // buffer size
    {8613, 13, 8, "MEKORRZIEL", 1},    // correction target value
};

// K3000-K3999: every column is "K" and the number; one row per type, length and table.
// K3035, K3036, K3038 (50) and K3356 (30) take the lengths of the stored columns and of the
// report handlers, not the shorter ones of the map's own listing: the map serves binding to the
// stored columns, and a shorter length would cut texts the column holds.
struct ReportGroup {
  uint8_t type;
  int32_t len;
  uint8_t table;
  const char* numbers;
};
constexpr ReportGroup kReportGroups[] = {
    {4, 0, 1, "K3000"},
    {1, 2, 1, "K3701-K3710, K3712-K3714"},
    {3, 2, 1, "K3650"},
    {3, 4, 1, "K3010, K3037, K3040, K3150, K3310, K3420-K3438, K3470, K3600, K3840, K3841, K3843-K3847"},
    {7, 2, 1, "K3961-K3977, K3980, K3981, K3983-K3987"},
    {9, 1, 1, "K3015, K3016, K3019-K3022, K3108, K3109, K3115, K3192, K3442, K3750, K3752, K3754, K3756, K3760, "
              "K3763, K3770"},
    {9, 2, 1, "K3711"},
    {16, 20, 1, "K3001, K3003-K3006, K3011, K3017, K3025, K3056, K3058, K3101-K3103, K3105-K3107, K3110, K3117, "
                "K3118, K3186-K3188, K3301, K3303, K3304, K3306, K3358, K3380, K3410, K3439, K3440, K3448, "
                "K3451, K3460, K3757, K3758, K3764, K3901-K3917, K3920, K3921, K3923-K3927"},
    {16, 30, 1, "K3002, K3050, K3055, K3070, K3071, K3080, K3100, K3112, K3113, K3160, K3200, K3210, "
                "K3251, K3302, K3350, K3355, K3356, K3371, K3372, K3390, K3404, K3560-K3563, K3601"},
    {16, 40, 1, "K3023, K3031"},
    {16, 50, 1, "K3035, K3036, K3038, K3052, K3250, K3352, K3445, K3450, K3610, K3761, K3931-K3947, K3950, K3951, K3953-K3957"},
    {16, 60, 1, "K3602"},
    {16, 80, 1, "K3771"},
    {16, 120, 1, "K3030, K3780-K3782"},
    {21, 8, 1, "K3057, K3059, K3077, K3078, K3087, K3119, K3167, K3357, K3359, K3377, K3379, K3387, K3446, K3447, "
               "K3449, K3467, K3617"},
    {16, 20000, 2, "K3180, K3190, K3191, K3281-K3298, K3481, K3490, K3520-K3530, K3540-K3550, K3570-K3573, "
                   "K3581-K3598, K3800, K3801, K3803-K3807, K3820, K3821, K3823-K3827"},
    {3, 4, 8, "K3418, K3419, K3500-K3510"},
    {7, 2, 8, "K3686-K3696"},
    {16, 20, 8, "K3060-K3062, K3660-K3670"},
    {16, 40, 8, "K3220"},
    {16, 50, 8, "K3673-K3683"},
    {21, 8, 8, "K3221, K3772"},
};

// The map's own lengths of part and characteristic fields (inclusive ranges). Text columns it
// sizes apart from the field definition, numeric columns it gives no width, and the
// uncertainty fields whose width it states so that no earlier length survives in the record.
struct OwnLength {
  int32_t lo, hi, len;
};
constexpr OwnLength kOwnLengths[] = {
    // text columns
    {1032, 1032, 40}, {1043, 1043, 40}, {1046, 1046, 60}, {1052, 1052, 40}, {1062, 1062, 40},
    {1072, 1072, 40}, {1115, 1115, 20}, {1202, 1202, 40}, {1204, 1205, 40}, {1344, 1344, 40},
    {1802, 1802, 20000}, {1812, 1812, 20000}, {1822, 1822, 20000}, {1832, 1832, 20000}, {1842, 1842, 20000},
    {1852, 1852, 20000}, {1862, 1862, 20000}, {1872, 1872, 20000}, {1882, 1882, 20000}, {1892, 1892, 20000},
    {1900, 1900, 20000}, {1998, 1998, 2000},
    {2020, 2020, 0}, {2021, 2021, 20000}, {2103, 2103, 0}, {2142, 2142, 20}, {2151, 2151, 40},
    {2190, 2190, 0}, {2242, 2242, 20000}, {2302, 2302, 40}, {2304, 2304, 40}, {2312, 2312, 40},
    {2320, 2320, 20}, {2322, 2322, 40}, {2332, 2332, 40}, {2401, 2401, 40}, {2403, 2403, 40},
    {2410, 2412, 40}, {2442, 2442, 12}, {2525, 2526, 254}, {2648, 2648, 0},
    {2802, 2802, 20000}, {2812, 2812, 20000}, {2822, 2822, 20000}, {2832, 2832, 20000}, {2842, 2842, 20000},
    {2852, 2852, 20000}, {2862, 2862, 20000}, {2872, 2872, 20000}, {2882, 2882, 20000}, {2892, 2892, 20000},
    {2900, 2900, 20000}, {2993, 2994, 20000}, {2998, 2998, 2000},
    // numeric columns of width 1 in the definition
    {2016, 2016, 0}, {2022, 2023, 0}, {2120, 2121, 0}, {2175, 2176, 0}, {2202, 2202, 0}, {2601, 2601, 0},
    {2733, 2733, 0}, {2740, 2740, 0}, {2743, 2743, 0},
    // width 4
    {2008, 2008, 0}, {2017, 2018, 0}, {2104, 2105, 0}, {2137, 2139, 0}, {2146, 2146, 0}, {2174, 2174, 0},
    {2185, 2185, 0}, {2205, 2207, 0}, {2220, 2222, 0}, {2644, 2647, 0}, {2720, 2720, 0}, {2723, 2723, 0},
    {2741, 2741, 0}, {2999, 2999, 0},
    // width 8
    {2013, 2013, 0}, {2024, 2027, 0}, {2100, 2102, 0}, {2109, 2109, 0}, {2111, 2111, 0}, {2114, 2117, 0},
    {2130, 2131, 0}, {2135, 2136, 0}, {2144, 2145, 0}, {2152, 2152, 0}, {2170, 2173, 0}, {2177, 2178, 0},
    {2180, 2183, 0}, {2186, 2186, 0}, {2201, 2201, 0}, {2204, 2204, 0}, {2213, 2213, 0}, {2225, 2228, 0},
    {2631, 2631, 0}, {2711, 2714, 0}, {2724, 2725, 0}, {2734, 2739, 0}, {2744, 2746, 0},
    // uncertainty fields: the definition widths
    {2633, 2633, 8}, {2640, 2642, 8}, {2650, 2650, 4}, {2651, 2651, 8}, {2652, 2652, 4}, {2654, 2654, 1},
    {2655, 2658, 4}, {2660, 2660, 4}, {2661, 2661, 1}, {2662, 2664, 8}, {2670, 2670, 8},
};

void SetOutputs(KeyInfo_t& info, const char* column, uint8_t type, int32_t len, uint8_t table) {
  info.IsFieldAvailable = true;
  info.NameOfField = column;
  info.FieldType = type;
  info.FieldLength = len;
  info.Table = table;
}

int32_t Unknown(KeyInfo_t& info) {
  info.IsFieldAvailable = false;
  return kKFUnknown;
}

template <size_t N>
int32_t FromRows(const MapRow (&rows)[N], int32_t k, KeyInfo_t& info) {
  for (const MapRow& r : rows)
    if (r.k == k) {
      SetOutputs(info, r.column, r.type, r.len, r.table);
      return kKFOk;
    }
  return Unknown(info);
}

// Index of the report group of each K3000-K3999 number, -1 when unknown; read once from the
// group texts.
const std::array<int8_t, 1000>& ReportIndex() {
  static const std::array<int8_t, 1000> index = [] {
    std::array<int8_t, 1000> ix;
    ix.fill(-1);
    for (size_t g = 0; g < std::size(kReportGroups); ++g) {
      std::string_view list = kReportGroups[g].numbers;
      while (!list.empty()) {
        const size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        while (!item.empty() && (item.front() == ' ' || item.front() == 'K')) item.remove_prefix(1);
        const int lo = std::atoi(std::string(item).c_str());
        const size_t dash = item.find('-');
        const int hi = dash == std::string_view::npos ? lo : std::atoi(std::string(item.substr(dash + 2)).c_str());
        for (int k = lo; k <= hi; ++k) ix[static_cast<size_t>(k - 3000)] = static_cast<int8_t>(g);
      }
    }
    return ix;
  }();
  return index;
}

// A definition without records makes the range handler zero a whole record of its range, and
// the loaders ask for every number of a table: the answers are kept per number (K1000-K2999,
// the numbers routed here) while the same handlers stand.
struct DefinitionAnswer {
  bool filled = false;
  bool known = false;
  std::string column;
  uint8_t type = 0;
  int32_t len = 0;
  uint8_t table = 0;
};

struct DefinitionAnswers {
  std::mutex mutex;
  uint64_t generation = ~uint64_t{0};
  std::array<DefinitionAnswer, 2000> answers;
};

DefinitionAnswers& KeptAnswers() {
  static DefinitionAnswers kept;
  return kept;
}

int32_t Answer(const DefinitionAnswer& a, KeyInfo_t& info) {
  if (!a.known) return Unknown(info);
  SetOutputs(info, a.column.c_str(), a.type, a.len, a.table);
  return kKFOk;
}

// A part or characteristic field from its handler's definition branch, with the map's own
// length where it has one.
int32_t FromDefinition(int32_t k, KeyInfo_t& info) {
  DefinitionAnswers& kept = KeptAnswers();
  const uint64_t generation = KFeldRangeGeneration();
  const size_t slot = static_cast<size_t>(k - 1000);
  {
    std::lock_guard lock(kept.mutex);
    if (kept.generation != generation) {
      for (DefinitionAnswer& a : kept.answers) a = DefinitionAnswer{};
      kept.generation = generation;
    }
    if (kept.answers[slot].filled) return Answer(kept.answers[slot], info);
  }
  KeyInfo_t def;
  KFeldArgs a;
  a.KFeldNr = k;
  a.Flags = kKFDefinition;
  a.KeyInfo = &def;
  int32_t r;
  try {
    r = KFeldOperation(a);
  } catch (const std::exception&) {
    return CodeForException(Unknown(info));  // not kept: the next call asks again
  }
  // 16 (unknown), 128 (not available) or anything else: the map does not know the number
  DefinitionAnswer answer;
  answer.filled = true;
  answer.known = r == kKFOk && def.IsFieldAvailable;
  if (answer.known) {
    answer.column = def.NameOfField;
    answer.type = def.FieldType;
    answer.len = def.FieldLength;
    ColumnMapOwnLength(k, answer.len);
    answer.table = def.Table;
  }
  {
    std::lock_guard lock(kept.mutex);
    if (kept.generation == generation) kept.answers[slot] = answer;
  }
  return Answer(answer, info);
}

int32_t InHundred(int32_t lo, int32_t k, KeyInfo_t& info) {
  return k >= lo && k < lo + 100 ? FromDefinition(k, info) : Unknown(info);
}

}  // namespace

bool ColumnMapOwnLength(int32_t KFeldNr, int32_t& length) {
  for (const OwnLength& o : kOwnLengths)
    if (KFeldNr >= o.lo && KFeldNr <= o.hi) {
      length = o.len;
      return true;
    }
  return false;
}

int32_t GetFieldInfoK0000(int32_t KFeldNr, KeyInfo_t& info) { return FromRows(kValueRows, KFeldNr, info); }
int32_t GetFieldInfoK5000(int32_t KFeldNr, KeyInfo_t& info) { return FromRows(kMapGroupRows, KFeldNr, info); }
int32_t GetFieldInfoK8000(int32_t KFeldNr, KeyInfo_t& info) { return FromRows(kMapChartRows, KFeldNr, info); }

int32_t GetFieldInfoK3000(int32_t KFeldNr, KeyInfo_t& info) {
  if (KFeldNr < 3000 || KFeldNr > 3999) return Unknown(info);
  const int8_t g = ReportIndex()[static_cast<size_t>(KFeldNr - 3000)];
  if (g < 0) return Unknown(info);
  const ReportGroup& row = kReportGroups[static_cast<size_t>(g)];
  SetOutputs(info, "", row.type, row.len, row.table);
  info.NameOfField = "K" + std::to_string(KFeldNr);
  return kKFOk;
}

int32_t GetFieldInfoK1000To1199(int32_t KFeldNr, KeyInfo_t& info) {
  return KFeldNr >= 1000 && KFeldNr < 1200 ? FromDefinition(KFeldNr, info) : Unknown(info);
}
int32_t GetFieldInfoK1200To1999(int32_t KFeldNr, KeyInfo_t& info) {
  return KFeldNr >= 1200 && KFeldNr <= 1999 ? FromDefinition(KFeldNr, info) : Unknown(info);
}
int32_t GetFieldInfoK1000(int32_t KFeldNr, KeyInfo_t& info) {
  return KFeldNr < 1200 ? GetFieldInfoK1000To1199(KFeldNr, info) : GetFieldInfoK1200To1999(KFeldNr, info);
}

int32_t GetFieldInfoK2000To2099(int32_t KFeldNr, KeyInfo_t& info) { return InHundred(2000, KFeldNr, info); }
int32_t GetFieldInfoK2100To2199(int32_t KFeldNr, KeyInfo_t& info) { return InHundred(2100, KFeldNr, info); }
int32_t GetFieldInfoK2200To2299(int32_t KFeldNr, KeyInfo_t& info) { return InHundred(2200, KFeldNr, info); }
int32_t GetFieldInfoK2300To2399(int32_t KFeldNr, KeyInfo_t& info) { return InHundred(2300, KFeldNr, info); }
int32_t GetFieldInfoK2400To2499(int32_t KFeldNr, KeyInfo_t& info) { return InHundred(2400, KFeldNr, info); }
int32_t GetFieldInfoK2500To2599(int32_t KFeldNr, KeyInfo_t& info) { return InHundred(2500, KFeldNr, info); }
int32_t GetFieldInfoK2600To2699(int32_t KFeldNr, KeyInfo_t& info) { return InHundred(2600, KFeldNr, info); }
int32_t GetFieldInfoK2700To2799(int32_t KFeldNr, KeyInfo_t& info) { return InHundred(2700, KFeldNr, info); }
int32_t GetFieldInfoK2800To2899(int32_t KFeldNr, KeyInfo_t& info) { return InHundred(2800, KFeldNr, info); }
int32_t GetFieldInfoK2900To2999(int32_t KFeldNr, KeyInfo_t& info) { return InHundred(2900, KFeldNr, info); }

int32_t GetFieldInfoK2000(int32_t KFeldNr, KeyInfo_t& info) {
  using Lookup = int32_t (*)(int32_t, KeyInfo_t&);
  static constexpr Lookup kHundreds[] = {GetFieldInfoK2000To2099, GetFieldInfoK2100To2199, GetFieldInfoK2200To2299,
                                         GetFieldInfoK2300To2399, GetFieldInfoK2400To2499, GetFieldInfoK2500To2599,
                                         GetFieldInfoK2600To2699, GetFieldInfoK2700To2799, GetFieldInfoK2800To2899,
                                         GetFieldInfoK2900To2999};
  if (KFeldNr < 2000 || KFeldNr > 2999) return Unknown(info);
  return kHundreds[(KFeldNr - 2000) / 100](KFeldNr, info);
}

int32_t GetFieldInfoOfKFeld(int32_t KFeldNr, KeyInfo_t& info) {
  if (KFeldNr >= 0 && KFeldNr <= 99) return GetFieldInfoK0000(KFeldNr, info);
  if (KFeldNr >= 1000 && KFeldNr <= 1999) return GetFieldInfoK1000(KFeldNr, info);
  if (KFeldNr >= 3000 && KFeldNr <= 3999) return GetFieldInfoK3000(KFeldNr, info);
  if (KFeldNr >= 5000 && KFeldNr <= 5999) return GetFieldInfoK5000(KFeldNr, info);
  if (KFeldNr >= 2000 && KFeldNr <= 2999) return GetFieldInfoK2000(KFeldNr, info);
  if (KFeldNr >= 8000 && KFeldNr <= 8999) return GetFieldInfoK8000(KFeldNr, info);
  return kColumnMapOutside;
}

void InstallColumnMap() { GetKFieldServices().GetFieldInfoOfKFeld = &GetFieldInfoOfKFeld; }

}  // namespace lorvik
