/*
 * Checks the functions that initialise the kernel records, and the copying and clearing of
 * TMG_rec_t. Most initialiser tests start from a record filled with a non-zero byte, run the
 * initialiser, check the fields whose default is not zero, and for some records clear those and
 * demand that every remaining byte is zero. Initialised records are also sent through zlib and
 * compared byte for byte, since their raw memory is what gets stored. The helper templates work on
 * raw bytes, so they suit only records that can be written by memset.
 */
#include "datamodel/kernel_records.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

#include "datamodel/tmg_rec.h"
#include "numerics/stat_records.h"

namespace lorvik {
namespace {

// make_unique hands out a zeroed object, which would hide a field the initialiser forgets.
// Overwriting it with 0x5A makes such a field show up, for example as 0x5A5A5A5A in a 32-bit
// integer.
template <typename T>
std::unique_ptr<T> Garbage() {
  auto rec = std::make_unique<T>();
  std::memset(static_cast<void*>(rec.get()), 0x5A, sizeof(T));
  return rec;
}

// The expected input configuration is built by its own initialiser on top of zeroed memory, so the
// tests compare the nested record with that function's result and need no list of its defaults
// here.
Eingabekonfig_rec_t DefaultEingabeKonfig() {
  auto rec = std::make_unique<Eingabekonfig_rec_t>();
  std::memset(static_cast<void*>(rec.get()), 0, sizeof(*rec));
  InitEingabeKonfigRec(rec.get());
  return *rec;
}

// memcmp also compares the padding between fields, which is stricter than comparing members. It
// suits the round trip below, where the whole memory image has to return.
template <typename T>
bool SameBytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <typename T>
bool AllZero(const T& rec) {
  auto* p = reinterpret_cast<const unsigned char*>(&rec);
  for (size_t i = 0; i < sizeof(T); ++i)
    if (p[i] != 0) return false;
  return true;
}

// The code for a missing record differs by function: 32 for most, -9 for InitEmpbRec, and no
// result at all from InitWerteStatusRec.
TEST(KernelRecords, NilRecordsGiveTheirCodes) {
  EXPECT_EQ(InitTeilRec(nullptr), 32);
  EXPECT_EQ(InitTeilKonfigRec(nullptr), 32);
  EXPECT_EQ(InitEmpbRec(nullptr), -9);
  InitWerteStatusRec(nullptr);  // nothing to do, no crash
  EXPECT_EQ(InitMerkmalRec(nullptr), 32);
  EXPECT_EQ(InitMerkmKonfigRec(nullptr), 32);
  EXPECT_EQ(InitMerkmalStatusRec(nullptr), 32);
  EXPECT_EQ(InitCADPositionProperties(nullptr), 32);
  EXPECT_EQ(InitGruppenRec(nullptr), 32);
  auto fix = std::make_unique<mfa_fix_rec_t>();
  auto a = std::make_unique<mfa_rec_t>();
  auto b = std::make_unique<mfa_rec_t>();
  // Only the first record is missing. The other three are valid and add no code of their own, so
  // the result is the plain 32.
  EXPECT_EQ(InitMerkmalRecs(nullptr, fix.get(), a.get(), b.get()), 32);
}

TEST(KernelRecords, PartRecordDefaults) {
  auto teil = Garbage<teil_rec_t>();
  ASSERT_EQ(InitTeilRec(teil.get()), 0);
  EXPECT_EQ(teil->Werte_status_rec.min_date, 2147483647);
  EXPECT_TRUE(teil->Konfig.Eingabekonfig_rec == DefaultEingabeKonfig());
  // Everything else is zero: clear the two non-zero parts and compare with a zero record.
  teil->Werte_status_rec.min_date = 0;
  // Cleared by memset and not by assigning an empty record, so that its padding becomes zero as
  // well, because AllZero looks at those bytes too.
  std::memset(static_cast<void*>(&teil->Konfig.Eingabekonfig_rec), 0, sizeof(Eingabekonfig_rec_t));
  EXPECT_TRUE(AllZero(*teil));
  EXPECT_EQ(teil->TeilnummerStr_1001[0], u'\0');
}

TEST(KernelRecords, EmpbAndValueStatus) {
  auto empb = Garbage<empb_rec_t>();
  EXPECT_EQ(InitEmpbRec(empb.get()), 0);
  EXPECT_TRUE(AllZero(*empb));
  // Four different non-zero values, so a member the initialiser left alone would keep its number
  // and fail below.
  werte_status_rec_t status{7, 8, 9, 10};
  InitWerteStatusRec(&status);
  EXPECT_EQ(status.max_anz_werte, 0);
  EXPECT_EQ(status.max_date, 0);
  // The largest signed 32-bit number is the neutral start for a minimum, while the maximum starts
  // at 0.
  EXPECT_EQ(status.min_date, 2147483647);
  EXPECT_EQ(status.max_anz_nio, 0);
}

TEST(KernelRecords, CharacteristicRecordDefaults) {
  auto m = Garbage<merkmal_rec_t>();
  ASSERT_EQ(InitMerkmalRec(m.get()), 0);
  struct Expected {
    const char* field;
    double got;
    double want;
  };
  // Integers are widened to double to share one table. Numbers this small convert exactly, and the
  // same literal gives the same double, so plain equality works. The last two rows sample fields
  // that must be zero.
  const Expected table[] = {
      {"calib_Mult", m->Gage.GageSetting.calib_Mult, 1.0},
      {"calib_Mass", m->Gage.GageSetting.calib_Mass, -1e77},
      {"NormalTemp_2214", m->PmfDaten.NormalTemp_2214, -1e307},
      {"RefTeilIstwert_2263", m->PmfDaten.RefTeilIstwert_2263, -1e77},
      {"RefTeilTemp_2264", m->PmfDaten.RefTeilTemp_2264, -1e77},
      {"KalibIstwertMin_2273", m->PmfDaten.KalibIstwertMin_2273, -1e77},
      {"KalibTempMin_2274", m->PmfDaten.KalibTempMin_2274, -1e77},
      {"KalibIstwertMid_2283", m->PmfDaten.KalibIstwertMid_2283, -1e77},
      {"KalibTempMid_2284", m->PmfDaten.KalibTempMid_2284, -1e77},
      {"KalibIstwertMax_2293", m->PmfDaten.KalibIstwertMax_2293, -1e77},
      {"KalibTempMax_2294", m->PmfDaten.KalibTempMax_2294, -1e77},
      {"RefPkt_x", double(m->BeschrDaten.SkizzeRec.RefPkt_x), -1},
      {"RefPkt_y", double(m->BeschrDaten.SkizzeRec.RefPkt_y), -1},
      {"RefPkt_z", double(m->BeschrDaten.SkizzeRec.RefPkt_z), -1},
      {"SchrittweiteSkipLot_8507", double(m->SchrittweiteSkipLot_8507), -1},
      {"LastWertNr", double(m->Konfig.LastWertNr), 1},
      {"PrueflosStartwert", double(m->Merkmal_Status_rec.PrueflosStartwert), 1},
      {"PrueffrequenzDyn", double(m->Merkmal_Status_rec.PrueffrequenzDyn), -1},
      {"CADViewStatus", double(m->CADViewProps.CADViewStatus), -1},
      {"VDA51_InitalMethode", double(m->VDA51_InitalMethode), -1},
      {"EreigKatGrpNr", double(m->EreigKatGrpNr), 0},
      {"RefPkt_x1", double(m->BeschrDaten.SkizzeRec.RefPkt_x1), 0},
  };
  // EXPECT lets the loop run on after a mismatch, so one run names every wrong field.
  for (const auto& e : table) EXPECT_EQ(e.got, e.want) << e.field;
  EXPECT_FALSE(m->DataCrossLink);
  EXPECT_FALSE(m->CADViewPropsLoaded);
  EXPECT_EQ(m->Konfig.CompatStr_K2996[0], u'\0');
  EXPECT_TRUE(m->Konfig.Eingabekonfig_rec == DefaultEingabeKonfig());
}

TEST(KernelRecords, CadViewInitTouchesOnlyTheStatus) {
  CADPositionProperties_t props{};
  // This initialiser does not reset the whole record: lookFrom keeps its values, so a caller who
  // wants a clean record has to zero it first.
  props.lookFrom = {1, 2, 3};
  EXPECT_EQ(InitCADPositionProperties(&props), 0);
  EXPECT_EQ(props.CADViewStatus, -1);
  EXPECT_EQ(props.lookFrom.Z, 3);
}

TEST(KernelRecords, GroupRecordDefaults) {
  auto g = Garbage<gruppen_rec_t>();
  ASSERT_EQ(InitGruppenRec(g.get()), 0);
  EXPECT_EQ(g->FeatureDS_ID, -1);
  EXPECT_TRUE(g->EingabeKonfig_rec == DefaultEingabeKonfig());
  // A stored -1 has all its bits set, so it has to be cleared before AllZero can judge the rest.
  g->FeatureDS_ID = 0;
  std::memset(static_cast<void*>(&g->EingabeKonfig_rec), 0, sizeof(Eingabekonfig_rec_t));
  EXPECT_TRUE(AllZero(*g));
}

TEST(KernelRecords, InitMerkmalRecsOrsTheResults) {
  auto m = std::make_unique<merkmal_rec_t>();
  auto fix = std::make_unique<mfa_fix_rec_t>();
  auto a = std::make_unique<mfa_rec_t>();
  auto b = std::make_unique<mfa_rec_t>();
  EXPECT_EQ(InitMerkmalRecs(m.get(), fix.get(), a.get(), b.get()), 0);
  EXPECT_EQ(m->Konfig.LastWertNr, 1);
  // With the other three results 0, the OR leaves exactly the code of the missing record, which is
  // asked from InitMfaFixRec itself.
  EXPECT_EQ(InitMerkmalRecs(m.get(), nullptr, a.get(), b.get()), InitMfaFixRec(nullptr));
}

// The record stores keep records as raw bytes, also compressed: they must come back unchanged.
template <typename T>
void CompressRoundTrip(const T& rec) {
  // The length goes in as capacity, here zlib's worst case, and compress replaces it with the
  // number of bytes written. An ASSERT that fails in this function ends only this function, not
  // the calling test.
  uLongf packed_len = compressBound(sizeof(T));
  std::vector<Bytef> packed(packed_len);
  ASSERT_EQ(compress(packed.data(), &packed_len, reinterpret_cast<const Bytef*>(&rec), sizeof(T)),
            Z_OK);
  auto back = std::make_unique<T>();
  uLongf back_len = sizeof(T);
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(back.get()), &back_len, packed.data(), packed_len),
            Z_OK);
  // A shorter result would leave the zeros of make_unique at the end of the record, so the length
  // is checked before the bytes.
  ASSERT_EQ(back_len, sizeof(T));
  EXPECT_TRUE(SameBytes(*back, rec));
}

// Copies at most n - 1 units and then writes the terminator; units after it keep their old
// content. The field needs n of at least 1, as the terminator is written in any case.
void PutText(char16_t* field, size_t n, const char16_t* text) {
  size_t i = 0;
  for (; text[i] != 0 && i + 1 < n; ++i) field[i] = text[i];
  field[i] = 0;
}

TEST(KernelRecords, CompressedRecordsComeBackByteForByte) {
  auto teil = std::make_unique<teil_rec_t>();
  InitTeilRec(teil.get());
  PutText(teil->TeilnummerStr_1001, std::size(teil->TeilnummerStr_1001), u"4711-Ä");
  // Values are placed at different depths of the record, among them high array indexes, so the
  // comparison covers more than the defaults.
  teil->Cpk_array[221] = 42;
  teil->empb_rec.K3290 = 2.5;
  teil->FieldLoaded_3000[124] = 0x80;
  CompressRoundTrip(*teil);

  auto m = std::make_unique<merkmal_rec_t>();
  InitMerkmalRec(m.get());
  PutText(m->Konfig.CompatStr_K2998, std::size(m->Konfig.CompatStr_K2998), u"x;y");
  m->Gage.GageSetting.calib_Mult = 0.25;
  CompressRoundTrip(*m);

  auto g = std::make_unique<gruppen_rec_t>();
  InitGruppenRec(g.get());
  g->FeatureDS_ID = 17;
  CompressRoundTrip(*g);
}

TEST(TMGRec, CopyKeepsTheDestinationsOwnFields) {
  EXPECT_EQ(CopyTMGRec(nullptr, nullptr), 4001);
  TMG_rec_t src;
  EXPECT_EQ(CopyTMGRec(&src, nullptr), 4001);
  EXPECT_EQ(CopyTMGRec(nullptr, &src), 4001);

  src.Teil_Nr = 3;
  src.Merkmal_Nr = 5;
  src.ElementTyp = kElementMerkmal;
  src.NstID = "N1";
  src.MarkComment = "checked";
  src.AutoSelectInfo.charge_nr = "C7";
  src.fZustandDyn = TDynState::dsSkipLot;
  src.fChangeStatus = 0x21;
  src.SPU = 9;
  // the fifteen that stay with the destination
  src.UpperNodeInfo = "up";
  src.GroupNodeInfo = "grp";
  src.KeepGroupingInfo = true;
  src.AuswCapable_1P_5P = 77;
  src.Auftlg_KFeldV = "K2";
  src.AnzVELMORPred = 4;
  int marker = 0;
  // Only the address matters: it makes the pointer non-null, so a copy of it would be noticed.
  src.FunctionalChar = &marker;
  src.AnzahlSondermessungen = 2;
  src.AnzahlWiederholungsmessungen = 3;
  src.LimitChange = true;
  src.SPP = 8;
  src.Faelligkeit_rec = {1, 2};
  src.IsIQSNode = true;
  src.IsVELMORCopy = true;
  src.CADObj = 99;

  TMG_rec_t dst;
  // Two of the fifteen fields get values of their own here. The other thirteen stay at their
  // defaults, so a value of src in any of them would fail below.
  dst.GroupNodeInfo = "mine";
  dst.SPP = 1;
  ASSERT_EQ(CopyTMGRec(&src, &dst), 0);
  EXPECT_EQ(dst.Teil_Nr, 3);
  EXPECT_EQ(dst.Merkmal_Nr, 5);
  EXPECT_EQ(dst.ElementTyp, kElementMerkmal);
  EXPECT_EQ(dst.NstID, "N1");
  EXPECT_EQ(dst.MarkComment, "checked");
  EXPECT_EQ(dst.AutoSelectInfo.charge_nr, "C7");
  EXPECT_EQ(dst.fZustandDyn, TDynState::dsSkipLot);
  EXPECT_EQ(dst.fChangeStatus, 0x21);
  EXPECT_EQ(dst.SPU, 9);

  EXPECT_EQ(dst.UpperNodeInfo, "");
  EXPECT_EQ(dst.GroupNodeInfo, "mine");
  EXPECT_FALSE(dst.KeepGroupingInfo);
  EXPECT_EQ(dst.AuswCapable_1P_5P, 0);
  EXPECT_EQ(dst.Auftlg_KFeldV, "");
  EXPECT_EQ(dst.AnzVELMORPred, 0);
  EXPECT_EQ(dst.FunctionalChar, nullptr);
  EXPECT_EQ(dst.AnzahlSondermessungen, 0);
  EXPECT_EQ(dst.AnzahlWiederholungsmessungen, 0);
  EXPECT_FALSE(dst.LimitChange);
  EXPECT_EQ(dst.SPP, 1);
  EXPECT_EQ(dst.Faelligkeit_rec.DueMin, 0);
  EXPECT_FALSE(dst.IsIQSNode);
  EXPECT_FALSE(dst.IsVELMORCopy);
  EXPECT_EQ(dst.CADObj, 0u);
  EXPECT_EQ(src.GroupNodeInfo, "grp");  // the source is untouched

  // Unlike the copy, clearing also resets the destination's own fields: "mine" is gone afterwards.
  ClearTMGRec(&dst);
  EXPECT_EQ(dst.GroupNodeInfo, "");
  EXPECT_EQ(dst.Teil_Nr, 0);
}

}  // namespace
}  // namespace lorvik
