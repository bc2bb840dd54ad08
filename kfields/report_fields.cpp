// Part inspection report fields K3000-K3999: the value rules of the range and one row per field.
#include "kfields/report_fields.h"

#include <array>
#include <limits>
#include <string>
#include <utility>

#include "core/format.h"
#include "core/sys_record.h"
#include "datamodel/kernel_records.h"
#include "kfields/kernel_texts.h"
#include "kfields/kfeld_conversions.h"
#include "kfields/kfeld_frame.h"
#include "kfields/range_rules.h"

namespace lorvik {
namespace {

// Serves the report fields from tables of rows. The macros bind each K-number to its column, type,
// length, value rule and the address of its member in the part's empb_rec. KFeld3000Operation
// finds the row, lets ServePlainGet try first, and otherwise fills a RangeFrame and hands it to
// RunRangeFrame together with the case handler of the number's block. That handler looks the row
// up again in its own index and runs it, and the row's rule then reads or writes the member
// through Field. Tables, indexes and the borders in KFeld3000Operation therefore have to agree.
teil_rec_t& TeilOf(void* rec) { return *static_cast<teil_rec_t*>(rec); }
// T has to be the type of the member behind the row, because the cast cannot check it. The macros
// make that pairing: COUNT goes with int32_t, YESNO and THREE with uint8_t, DATE with double.
template <class T>
T& Field(const FieldCase& fc) {
  return *static_cast<T*>(fc.row.field(fc.rec));
}

// ---- the value rules ----

// K3000: the report number; a get shows 0 too, an empty text is refused (1).
void NumberRule(FieldCase& fc) { NumberOrDisplayRule(fc); }

// A count: below 1 shows empty; an empty text sets 0.
void CountRule(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  int32_t& v = Field<int32_t>(fc);
  // A get hides 0 and negative counts alike, in every format. A set leaves the conversion to
  // ServeNumberRow, which works from the row's store and its EmptyIsZero setting, so COUNT has to
  // supply both.
  if (!fc.Set())
    fc.c.value = v < 1 ? std::string() : std::to_string(v);
  else
    ServeNumberRow(fc);
}

// Yes/no: "1" stores 1, every other text 0.
void YesNoRule(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  uint8_t& v = Field<uint8_t>(fc);
  // The text is compared exactly, so "01" stores 0. A get does not reduce the byte: a 3 already in
  // the record shows as "3", and 0 shows as "0" except in storage format, where it is empty.
  if (fc.Set())
    v = fc.c.value == "1" ? 1 : 0;
  else
    fc.c.value = v == 0 && fc.Has(kKFStorageFormat) ? std::string() : std::to_string(v);
}

// Three states: "0" and "" store 0, "1" stores 1, every other text 2.
void ThreeStateRule(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  uint8_t& v = Field<uint8_t>(fc);
  const std::string& t = fc.c.value;
  // Anything but "", "0" and "1" ends as 2, so "7" is stored as 2. A get also shows every byte
  // above 1 as "2". The empty text that storage format gives for 0 is read back as 0.
  if (fc.Set())
    v = t.empty() || t == "0" ? 0 : t == "1" ? 1 : 2;
  else
    fc.c.value = v == 0 ? (fc.Has(kKFStorageFormat) ? std::string() : "0") : v == 1 ? "1" : "2";
}

// A date: 0 shows empty; the K sub-key chooses time (1), date (2) or both.
void DateRule(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  double& v = Field<double>(fc);
  if (!fc.Set()) {
    // Zero stands for no date and is caught before the conversion, so it shows empty whatever the
    // sub-key or format mode.
    if (v == 0)
      fc.c.value.clear();
    else
      KFeldDateTimeToText(fc.a.KFeldSubkey, fc.mode, fc.a.global, v, fc.a.DB_text, std::string(), fc.c.value);
    return;
  }
  // The date is read into a local value so that a refused text leaves the stored date untouched.
  // An empty text gets no branch of its own here; the conversion decides its code.
  double read = 0;
  fc.c.result = KFeldTextToDateTime(fc.c.value, read, fc.a.global, fc.a.DB_text, fc.mode);
  if (fc.c.result == kKFOk) v = read;
}

// K3650: the processing status; 0 shows empty in every format, a number outside the word is refused (4).
void StatusWordRule(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  uint16_t& v = Field<uint16_t>(fc);
  if (!fc.Set()) {
    fc.c.value = v == 0 ? std::string() : std::to_string(v);
  } else if (fc.c.value.empty()) {
    v = 0;
  } else {
    // The number is checked at 64 bits before it is narrowed. Without the check, 65536 would be
    // cut to 0 and silently clear the status; with it, the old status stays and the result carries
    // the code.
    int64_t n = 0;
    fc.c.result = KFeldTextToIntegerInRange(fc.c.value, 0, std::numeric_limits<uint16_t>::max(), n);
    if (fc.c.result == kKFOk) v = static_cast<uint16_t>(n);
  }
}

// Distribution lists and K3760: below 1 shows "0" (storage: empty); a text that is no number
// stores 0; a number the field cannot hold is refused (4).
template <class T>
void SmallRule(FieldCase& fc) {
  if (!WantsValue(fc)) return;
  T& v = Field<T>(fc);
  if (!fc.Set()) {
    // A negative number stored in a 16-bit field shows as "0", the same as a real 0.
    fc.c.value = v >= 1 ? std::to_string(v) : fc.Has(kKFStorageFormat) ? std::string() : "0";
    return;
  }
  int64_t read = 0;
  if (!TryStrToInt64(fc.c.value, read)) read = 0;
  // The limits follow T: 300 fits an int16_t but is refused for a uint8_t, and so is -1. The test
  // must precede the cast, which would turn 300 into 44 in a byte.
  if (read < std::numeric_limits<T>::min() || read > std::numeric_limits<T>::max()) {
    fc.c.result = kKFOutOfRange;
    return;
  }
  v = static_cast<T>(read);
}

// A long text: the record holds the block number of the kernel's block file. Without the file
// nothing happens.
void LongTextRule(FieldCase& fc) {
  // Without a block file the call leaves both text and result as they were, so the caller sees no
  // error from this rule.
  if (!WantsValue(fc) || KernelLongTextFile(fc.a.kernel) == nullptr) return;
  const int32_t r = GetSetLongText(fc.a.kernel, Field<int32_t>(fc), fc.c.value, fc.a.Teil_Nr, 0, fc.a.Direction);
  // Only a set reports the code of the block file call; on a get it is dropped and the result
  // stays as it was.
  if (fc.Set()) fc.c.result = r;
}

// ---- rows ----

constexpr uint8_t kMain = kKFTableMain, kEmpbZus = kKFTableEmpbZus;
// This is 1 << 25; only the rows K3780 to K3782 pass it to Out.
constexpr int64_t kBit25 = 0x2000000;  // drawing names

// A lambda without captures turns into the plain function pointer that a row stores, and it can be
// used in constexpr tables. The number is pasted into the member name, so N must be a literal, and
// a K-number without a member in empb_rec does not compile.
#define EMPB(N) [](void* r) -> void* { return &TeilOf(r).empb_rec.K##N; }
// Takes the array size from the record itself, so a resized member is followed without touching
// the rows. A member of 42 bytes gives 21 characters.
#define CHARS(N) (sizeof(empb_rec_t::K##N) / sizeof(char16_t))
// LEN is the length a definition answers, while the last argument is the array size from which
// TextLessOneRule derives its limit of one character less. CheckedLen takes both as template
// arguments, so they must be compile-time constants.
#define TXT(N, LEN, T) \
  RuleRow(N, "K" #N, kKFTypeText, CheckedLen<LEN, CHARS(N)>(), T, TextLessOneRule, EMPB(N), KStore::None, CHARS(N))
// The member is the int32_t block number, not the text, so no array size is given. The row has
// length -1 and names no table column.
#define LONG(N) RuleRow(N, "K" #N, kKFTypeText, -1, kKFTableNoColumn, LongTextRule, EMPB(N))
// The I32 store is needed for the set, which runs through ServeNumberRow; the get reads the
// int32_t directly.
#define COUNT(N, T) \
  RuleRow(N, "K" #N, kKFTypeInteger3, 4, T, CountRule, EMPB(N), KStore::I32).EmptyIsZero()
// The length 0 is deliberate data for callers: RunRangeRow copies it into the answer to a
// definition.
#define NUMBER(N) RuleRow(N, "K" #N, kKFTypeInteger, 0, kMain, NumberRule, EMPB(N), KStore::I32).ReadOnly()
// No store is given because the rule accesses the byte itself and does not use ServeNumberRow.
#define YESNO(N) RuleRow(N, "K" #N, kKFTypeByte, 1, kMain, YesNoRule, EMPB(N))
#define THREE(N) RuleRow(N, "K" #N, kKFTypeByte, 1, kMain, ThreeStateRule, EMPB(N))
#define DATE(N, T) RuleRow(N, "K" #N, kKFTypeDateTime, 8, T, DateRule, EMPB(N)).PlainDate(true)
// NumberOrDisplayRule picks the width to read from the U16 store. RuleRow starts every row with
// KEmpty::Never, so the setting for 0 has to be given here.
#define WORD(N, T) \
  RuleRow(N, "K" #N, kKFTypeWord, 2, T, NumberOrDisplayRule, EMPB(N), KStore::U16).Empty(KEmpty::EQ0).EmptyIsZero()
// The answered type is the one COUNT uses, but the member is a 16-bit word and the length is 2,
// which is why StatusWordRule checks the range itself.
#define STATUS(N) RuleRow(N, "K" #N, kKFTypeInteger3, 2, kMain, StatusWordRule, EMPB(N))
// TYPE is the type code the row carries; the rule works on an int16_t whichever code is given.
// K3711 passes 9, the other rows 1.
#define SMALL16(N, TYPE) RuleRow(N, "K" #N, TYPE, 2, kMain, SmallRule<int16_t>, EMPB(N))
#define SMALL8(N) RuleRow(N, "K" #N, kKFTypeByte, 1, kMain, SmallRule<uint8_t>, EMPB(N))

// clang-format off
constexpr auto kReport3000 = std::to_array<FieldDef>({
  NUMBER(3000), TXT(3001, 20, kMain), TXT(3002, 30, kMain), TXT(3003, 20, kMain), TXT(3004, 20, kMain), TXT(3005, 20, kMain),
  TXT(3006, 20, kMain), COUNT(3010, kMain), TXT(3011, 20, kMain), YESNO(3015), YESNO(3016), TXT(3017, 20, kMain), YESNO(3019),
  YESNO(3020), YESNO(3021), YESNO(3022), TXT(3023, 40, kMain), TXT(3025, 20, kMain), TXT(3030, 120, kMain), TXT(3031, 40, kMain),
  TXT(3035, 50, kMain), TXT(3036, 50, kMain), COUNT(3037, kMain), TXT(3038, 50, kMain), COUNT(3040, kMain), TXT(3050, 30, kMain),
  TXT(3052, 50, kMain), TXT(3055, 30, kMain), TXT(3056, 20, kMain), DATE(3057, kMain), TXT(3058, 20, kMain), DATE(3059, kMain),
  TXT(3060, 20, kEmpbZus), TXT(3061, 20, kEmpbZus), TXT(3062, 20, kEmpbZus), TXT(3070, 30, kMain), TXT(3071, 30, kMain), DATE(3077, kMain),
  DATE(3078, kMain), TXT(3080, 30, kMain), DATE(3087, kMain), TXT(3100, 30, kMain), TXT(3101, 20, kMain), TXT(3102, 20, kMain),
  TXT(3103, 20, kMain), TXT(3105, 20, kMain), TXT(3106, 20, kMain), TXT(3107, 20, kMain), THREE(3108), THREE(3109), TXT(3110, 20, kMain),
  TXT(3112, 30, kMain), TXT(3113, 30, kMain), YESNO(3115), TXT(3117, 20, kMain), TXT(3118, 20, kMain), DATE(3119, kMain), COUNT(3150, kMain),
  TXT(3160, 30, kMain), DATE(3167, kMain), LONG(3180), TXT(3186, 20, kMain), TXT(3187, 20, kMain), TXT(3188, 20, kMain), LONG(3190),
  LONG(3191), THREE(3192), TXT(3200, 30, kMain), TXT(3210, 30, kMain), TXT(3220, 40, kEmpbZus), DATE(3221, kEmpbZus), TXT(3250, 50, kMain),
  TXT(3251, 30, kMain), LONG(3281), LONG(3282), LONG(3283), LONG(3284), LONG(3285), LONG(3286), LONG(3287), LONG(3288),
  LONG(3289), LONG(3290), LONG(3291), LONG(3292), LONG(3293), LONG(3294), LONG(3295), LONG(3296), LONG(3297),
  LONG(3298),
});

// The table argument cannot be derived from the number: the counts K3418 and K3419 lie in
// EMPB_3000_ZUS, while K3420 to K3438 lie in the main table.
constexpr auto kReport3300 = std::to_array<FieldDef>({
  TXT(3301, 20, kMain), TXT(3302, 30, kMain), TXT(3303, 20, kMain), TXT(3304, 20, kMain), TXT(3306, 20, kMain), COUNT(3310, kMain),
  TXT(3350, 30, kMain), TXT(3352, 50, kMain), TXT(3355, 30, kMain), TXT(3356, 30, kMain), DATE(3357, kMain), TXT(3358, 20, kMain),
  DATE(3359, kMain), TXT(3371, 30, kMain), TXT(3372, 30, kMain), DATE(3377, kMain), DATE(3379, kMain), TXT(3380, 20, kMain), DATE(3387, kMain),
  TXT(3390, 30, kMain), TXT(3404, 30, kMain), TXT(3410, 20, kMain), COUNT(3418, kEmpbZus), COUNT(3419, kEmpbZus), COUNT(3420, kMain),
  COUNT(3421, kMain), COUNT(3422, kMain), COUNT(3423, kMain), COUNT(3424, kMain), COUNT(3425, kMain), COUNT(3426, kMain), COUNT(3427, kMain),
  COUNT(3428, kMain), COUNT(3429, kMain), COUNT(3430, kMain), COUNT(3431, kMain), COUNT(3432, kMain), COUNT(3433, kMain), COUNT(3434, kMain),
  COUNT(3435, kMain), COUNT(3436, kMain), COUNT(3437, kMain), COUNT(3438, kMain), TXT(3439, 20, kMain), TXT(3440, 20, kMain), YESNO(3442),
  TXT(3445, 50, kMain), DATE(3446, kMain), DATE(3447, kMain), TXT(3448, 20, kMain), DATE(3449, kMain), TXT(3450, 50, kMain),
  TXT(3451, 20, kMain), TXT(3460, 20, kMain), DATE(3467, kMain), COUNT(3470, kMain), LONG(3481), LONG(3490),
});

// Numbers here must stay within 3500 to 3799, the span of kIndex3500. Each row names its own
// table, as the block mixes main and ZUS columns.
constexpr auto kReport3500 = std::to_array<FieldDef>({
  COUNT(3500, kEmpbZus), COUNT(3501, kEmpbZus), COUNT(3502, kEmpbZus), COUNT(3503, kEmpbZus), COUNT(3504, kEmpbZus), COUNT(3505, kEmpbZus), COUNT(3506, kEmpbZus),
  COUNT(3507, kEmpbZus), COUNT(3508, kEmpbZus), COUNT(3509, kEmpbZus), COUNT(3510, kEmpbZus), LONG(3520), LONG(3521), LONG(3522), LONG(3523),
  LONG(3524), LONG(3525), LONG(3526), LONG(3527), LONG(3528), LONG(3529), LONG(3530), LONG(3540), LONG(3541),
  LONG(3542), LONG(3543), LONG(3544), LONG(3545), LONG(3546), LONG(3547), LONG(3548), LONG(3549), LONG(3550),
  TXT(3560, 30, kMain), TXT(3561, 30, kMain), TXT(3562, 30, kMain), TXT(3563, 30, kMain), LONG(3570), LONG(3571), LONG(3572),
  LONG(3573), LONG(3581), LONG(3582), LONG(3583), LONG(3584), LONG(3585), LONG(3586), LONG(3587), LONG(3588),
  LONG(3589), LONG(3590), LONG(3591), LONG(3592), LONG(3593), LONG(3594), LONG(3595), LONG(3596), LONG(3597),
  LONG(3598), COUNT(3600, kMain), TXT(3601, 30, kMain), TXT(3602, 60, kMain), TXT(3610, 50, kMain), DATE(3617, kMain), STATUS(3650),
  TXT(3660, 20, kEmpbZus), TXT(3661, 20, kEmpbZus), TXT(3662, 20, kEmpbZus), TXT(3663, 20, kEmpbZus), TXT(3664, 20, kEmpbZus), TXT(3665, 20, kEmpbZus),
  TXT(3666, 20, kEmpbZus), TXT(3667, 20, kEmpbZus), TXT(3668, 20, kEmpbZus), TXT(3669, 20, kEmpbZus), TXT(3670, 20, kEmpbZus), TXT(3673, 50, kEmpbZus),
  TXT(3674, 50, kEmpbZus), TXT(3675, 50, kEmpbZus), TXT(3676, 50, kEmpbZus), TXT(3677, 50, kEmpbZus), TXT(3678, 50, kEmpbZus), TXT(3679, 50, kEmpbZus),
  TXT(3680, 50, kEmpbZus), TXT(3681, 50, kEmpbZus), TXT(3682, 50, kEmpbZus), TXT(3683, 50, kEmpbZus), WORD(3686, kEmpbZus), WORD(3687, kEmpbZus),
  WORD(3688, kEmpbZus), WORD(3689, kEmpbZus), WORD(3690, kEmpbZus), WORD(3691, kEmpbZus), WORD(3692, kEmpbZus), WORD(3693, kEmpbZus), WORD(3694, kEmpbZus),
  WORD(3695, kEmpbZus), WORD(3696, kEmpbZus), SMALL16(3701, 1), SMALL16(3702, 1), SMALL16(3703, 1), SMALL16(3704, 1),
  SMALL16(3705, 1), SMALL16(3706, 1), SMALL16(3707, 1), SMALL16(3708, 1), SMALL16(3709, 1), SMALL16(3710, 1),
  SMALL16(3711, 9), SMALL16(3712, 1), SMALL16(3713, 1), SMALL16(3714, 1), YESNO(3750), YESNO(3752), YESNO(3754),
  YESNO(3756), TXT(3757, 20, kMain), TXT(3758, 20, kMain), SMALL8(3760), TXT(3761, 50, kMain), YESNO(3763), TXT(3764, 20, kMain),
  THREE(3770), TXT(3771, 80, kMain), DATE(3772, kEmpbZus), TXT(3780, 120, kMain).Out(kBit25), TXT(3781, 120, kMain).Out(kBit25),
  TXT(3782, 120, kMain).Out(kBit25),
});

// The numbering has gaps, for example 3802, 3842 and 3982. They have no row, so the case handler
// marks them unknown.
constexpr auto kReport3800 = std::to_array<FieldDef>({
  LONG(3800), LONG(3801), LONG(3803), LONG(3804), LONG(3805), LONG(3806), LONG(3807), LONG(3820), LONG(3821),
  LONG(3823), LONG(3824), LONG(3825), LONG(3826), LONG(3827), COUNT(3840, kMain), COUNT(3841, kMain), COUNT(3843, kMain),
  COUNT(3844, kMain), COUNT(3845, kMain), COUNT(3846, kMain), COUNT(3847, kMain), TXT(3901, 20, kMain), TXT(3902, 20, kMain),
  TXT(3903, 20, kMain), TXT(3904, 20, kMain), TXT(3905, 20, kMain), TXT(3906, 20, kMain), TXT(3907, 20, kMain), TXT(3908, 20, kMain),
  TXT(3909, 20, kMain), TXT(3910, 20, kMain), TXT(3911, 20, kMain), TXT(3912, 20, kMain), TXT(3913, 20, kMain), TXT(3914, 20, kMain),
  TXT(3915, 20, kMain), TXT(3916, 20, kMain), TXT(3917, 20, kMain), TXT(3920, 20, kMain), TXT(3921, 20, kMain), TXT(3923, 20, kMain),
  TXT(3924, 20, kMain), TXT(3925, 20, kMain), TXT(3926, 20, kMain), TXT(3927, 20, kMain), TXT(3931, 50, kMain), TXT(3932, 50, kMain),
  TXT(3933, 50, kMain), TXT(3934, 50, kMain), TXT(3935, 50, kMain), TXT(3936, 50, kMain), TXT(3937, 50, kMain), TXT(3938, 50, kMain),
  TXT(3939, 50, kMain), TXT(3940, 50, kMain), TXT(3941, 50, kMain), TXT(3942, 50, kMain), TXT(3943, 50, kMain), TXT(3944, 50, kMain),
  TXT(3945, 50, kMain), TXT(3946, 50, kMain), TXT(3947, 50, kMain), TXT(3950, 50, kMain), TXT(3951, 50, kMain), TXT(3953, 50, kMain),
  TXT(3954, 50, kMain), TXT(3955, 50, kMain), TXT(3956, 50, kMain), TXT(3957, 50, kMain), WORD(3961, kMain), WORD(3962, kMain),
  WORD(3963, kMain), WORD(3964, kMain), WORD(3965, kMain), WORD(3966, kMain), WORD(3967, kMain), WORD(3968, kMain), WORD(3969, kMain),
  WORD(3970, kMain), WORD(3971, kMain), WORD(3972, kMain), WORD(3973, kMain), WORD(3974, kMain), WORD(3975, kMain), WORD(3976, kMain),
  WORD(3977, kMain), WORD(3980, kMain), WORD(3981, kMain), WORD(3983, kMain), WORD(3984, kMain), WORD(3985, kMain), WORD(3986, kMain),
  WORD(3987, kMain),
});
// clang-format on

constexpr FieldIndex<300> kIndex3000 = MakeFieldIndex<300>(3000, kReport3000);
// Start and size must match the borders in KFeld3000Operation: 3300 plus 200 slots ends at 3499,
// the last number below its test for 3500.
constexpr FieldIndex<200> kIndex3300 = MakeFieldIndex<200>(3300, kReport3300);
constexpr FieldIndex<300> kIndex3500 = MakeFieldIndex<300>(3500, kReport3500);
constexpr FieldIndex<200> kIndex3800 = MakeFieldIndex<200>(3800, kReport3800);

// Takes the record untyped so that the shared frame can hold this function without knowing
// teil_rec_t.
uint8_t* LoadedBits3000(void* rec) { return TeilOf(rec).FieldLoaded_3000; }

// The set is built on the first call and lives until the program ends. It must be static, because
// KFeld3000Operation puts its address into the frame.
const modul_key_set_t& ReportModules() {
  static const modul_key_set_t s = modul_key_set_t().set(60);
  return s;
}

}  // namespace

// Looks the row up by itself, since the frame passes only the call and the record. A number
// without a row gives a null pointer, which RunRangeRow accepts. The signature has to stay the
// same in all four handlers, because they are assigned to run_case.
void KFeld3000To3299(KFeldArgs& a, uint64_t flags, uint8_t mode, void* teil, KFeldCells& c) {
  RunRangeRow(kIndex3000.Find(a.KFeldNr), a, flags, mode, teil, c);
}
void KFeld3300To3499(KFeldArgs& a, uint64_t flags, uint8_t mode, void* teil, KFeldCells& c) {
  RunRangeRow(kIndex3300.Find(a.KFeldNr), a, flags, mode, teil, c);
}
void KFeld3500To3799(KFeldArgs& a, uint64_t flags, uint8_t mode, void* teil, KFeldCells& c) {
  RunRangeRow(kIndex3500.Find(a.KFeldNr), a, flags, mode, teil, c);
}
void KFeld3800To3999(KFeldArgs& a, uint64_t flags, uint8_t mode, void* teil, KFeldCells& c) {
  RunRangeRow(kIndex3800.Find(a.KFeldNr), a, flags, mode, teil, c);
}

int32_t KFeld3000Operation(KFeldArgs& a, uint64_t flags, uint8_t mode) {
  if (a.KeyInfo == nullptr) return kKFMissing;
  const int32_t k = a.KFeldNr;
  // The test for 3800 comes before the last arm, so that arm is left with 3500 to 3799. K3650, for
  // example, fails all three tests and is looked up in kIndex3500.
  const FieldDef* row = k < 3300 ? kIndex3000.Find(k) : k < 3500 ? kIndex3300.Find(k) : k >= 3800 ? kIndex3800.Find(k)
                                                                                           : kIndex3500.Find(k);
  // When this serves the call, the function returns before the frame is set up, so none of the
  // settings below apply to it.
  if (ServePlainGet(row, a, flags, mode, a.teil)) return kKFOk;
  RangeFrame range;
  range.rec = a.teil;
  range.loaded_bits = LoadedBits3000;
  range.output_level = 1;
  range.start_table = kKFTableMain;
  // A null pointer here means no module list. The list is dropped only when a system record exists
  // and its K3XXXInAllModules is set; without a system record it stays in force.
  range.start_modules = a.sys_B != nullptr && a.sys_B->K3XXXInAllModules ? nullptr : &ReportModules();
  range.mark_unknown = false;
  range.writes_reset = false;
  range.definition_sets_available = k >= 3800;  // only this hundred's handler answers availability with flag 256
  // Uses the same borders as the row lookup above. If one is moved, the other must follow, or a
  // number with a row would reach a handler whose index does not hold it.
  range.run_case = k < 3300 ? KFeld3000To3299 : k < 3500 ? KFeld3300To3499 : k >= 3800 ? KFeld3800To3999
                                                                                       : KFeld3500To3799;
  return RunRangeFrame(range, a, flags, mode);
}

// The pointers refer to the constexpr tables and stay valid for the whole run. Rows come table by
// table, and a row added to a table changes the total that the column test expects.
std::vector<const FieldDef*> ReportFieldRows() {
  return RowPointers(kReport3000, kReport3300, kReport3500, kReport3800);
}

}  // namespace lorvik

#undef CHARS
#undef COUNT
#undef DATE
#undef EMPB
#undef LONG
#undef NUMBER
#undef SMALL16
#undef SMALL8
#undef STATUS
#undef THREE
#undef TXT
#undef WORD
#undef YESNO
