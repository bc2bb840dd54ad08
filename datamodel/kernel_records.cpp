/*
 * Puts kernel records into their starting state. The initialisers with a return code answer a null
 * pointer with an error code. Most of them zero the whole record and then set the fields whose
 * default is not zero, among them the GUID, the missing-value marks and the -1 entries. Nested
 * records are initialised by their own functions after the outer zero fill, which would otherwise
 * wipe their defaults.
 */
#include "datamodel/kernel_records.h"

#include <cstring>

#include "numerics/stat_records.h"

namespace lorvik {

namespace {

// Overwrites the raw bytes, nested records included, so T must be a type for which all-zero bytes
// are a valid state.
template <typename T>
void ZeroRecord(T* rec) {
  std::memset(static_cast<void*>(rec), 0, sizeof(T));
}

lorvik::os::Guid EmptyGuid() {
  lorvik::os::Guid guid{};
  lorvik::os::TryStringToGuid(kEmptyGuidText, guid);
  return guid;
}

constexpr double kNoValue = -1e77;        // missing measured or reference value
constexpr double kNoTemperature = -1e307;  // no temperature given

}  // namespace

int InitTeilRec(teil_rec_t* teil) {
  if (teil == nullptr) return kInitNilRecord;
  ZeroRecord(teil);
  teil->TeilGUID_1997 = EmptyGuid();
  teil->ver_gen_data = false;
  // The parts' own results do not change the whole record's result.
  InitTeilKonfigRec(&teil->Konfig);
  InitEmpbRec(&teil->empb_rec);
  InitWerteStatusRec(&teil->Werte_status_rec);
  return 0;
}

int InitTeilKonfigRec(teil_config_rec_t* config) {
  if (config == nullptr) return kInitNilRecord;
  ZeroRecord(config);
  InitEingabeKonfigRec(&config->Eingabekonfig_rec);
  return 0;
}

// Has its own code for a null pointer, unlike the other initialisers here.
int InitEmpbRec(empb_rec_t* empb) {
  if (empb == nullptr) return kInitNilEmpbRecord;
  ZeroRecord(empb);
  return 0;
}

// Sets just these four fields and does no zero fill, so anything else in the record keeps its
// value.
void InitWerteStatusRec(werte_status_rec_t* status) {
  if (status == nullptr) return;
  status->max_anz_werte = 0;
  status->max_date = 0;
  status->min_date = 2147483647;  // the first value's time becomes the minimum
  status->max_anz_nio = 0;
}

int InitMerkmKonfigRec(merkm_config_rec_t* config) {
  if (config == nullptr) return kInitNilRecord;
  ZeroRecord(config);
  config->LastWertNr = 1;
  InitEingabeKonfigRec(&config->Eingabekonfig_rec);
  return 0;
}

int InitMerkmalStatusRec(Merkmal_Status_rec_t* status) {
  if (status == nullptr) return kInitNilRecord;
  ZeroRecord(status);
  status->PrueffrequenzDyn = -1;
  status->PrueflosStartwert = 1;
  return 0;
}

int InitCADPositionProperties(CADPositionProperties_t* props) {
  if (props == nullptr) return kInitNilRecord;
  props->CADViewStatus = -1;  // the view itself stays as it is
  return 0;
}

int InitMerkmalRec(merkmal_rec_t* merkmal) {
  if (merkmal == nullptr) return kInitNilRecord;
  ZeroRecord(merkmal);
  merkmal->MerkmalGUID_2997 = EmptyGuid();
  merkmal->DataCrossLink = false;
  merkmal->Gage.GageSetting.calib_Mult = 1.0;
  merkmal->Gage.GageSetting.calib_Mass = kNoValue;
  merkmal->BeschrDaten.SkizzeRec.RefPkt_x = -1;
  merkmal->BeschrDaten.SkizzeRec.RefPkt_y = -1;
  merkmal->BeschrDaten.SkizzeRec.RefPkt_z = -1;
  merkmal->exclude_2080 = 0;
  merkm_pmf_rec_t& pmf = merkmal->PmfDaten;
  pmf.NormalTemp_2214 = kNoTemperature;
  // These eight fields need the mark because the 0 left by the zero fill could pass for a real
  // reading.
  for (double* v : {&pmf.RefTeilIstwert_2263, &pmf.RefTeilTemp_2264, &pmf.KalibIstwertMin_2273,
                    &pmf.KalibTempMin_2274, &pmf.KalibIstwertMid_2283, &pmf.KalibTempMid_2284,
                    &pmf.KalibIstwertMax_2293, &pmf.KalibTempMax_2294})
    *v = kNoValue;
  merkmal->EreigKatGrpNr = 0;
  merkmal->PParamKatGrpNr = 0;
  merkmal->SchrittweiteSkipLot_8507 = -1;
  // Each of these calls sets defaults other than zero, such as LastWertNr = 1, so they have to
  // stay below ZeroRecord. Their results are dropped, as the addresses of members are never null.
  InitMerkmKonfigRec(&merkmal->Konfig);
  InitMerkmalStatusRec(&merkmal->Merkmal_Status_rec);
  InitCADPositionProperties(&merkmal->CADViewProps);
  merkmal->CADViewPropsLoaded = false;
  merkmal->VDA51_InitalMethode = -1;
  return 0;
}

// The operator | does not short-circuit, so all four records are initialised even if one pointer
// is null, and the result is 0 only if every call gave 0. The order of the calls is not fixed, so
// they must not depend on each other.
int InitMerkmalRecs(merkmal_rec_t* merkmal, mfa_fix_rec_t* mfa_fix, mfa_rec_t* mfa_a,
                    mfa_rec_t* mfa_b) {
  return InitMerkmalRec(merkmal) | InitMfaFixRec(mfa_fix) | InitMfaRec(mfa_a) | InitMfaRec(mfa_b);
}

int InitGruppenRec(gruppen_rec_t* gruppe) {
  if (gruppe == nullptr) return kInitNilRecord;
  ZeroRecord(gruppe);
  // Set after the zero fill, so a fresh group has -1 and not 0 as its ID.
  gruppe->FeatureDS_ID = -1;
  InitEingabeKonfigRec(&gruppe->EingabeKonfig_rec);
  return 0;
}

}  // namespace lorvik
