// The numbers of the catalog component that callers and stored settings know: the catalog keys
// (the K-number of a catalog's main K-field), the catalog sources and the parts of the event
// catalog. One table per meaning, so a comparison names what it tests.
#pragma once

#include <cstdint>

namespace lorvik {

// Catalog keys. Column K-numbers follow from the key; 4247 is another name of 4241.
inline constexpr int32_t kCatCustomers = 4000;
inline constexpr int32_t kCatManufacturers = 4010;
inline constexpr int32_t kCatSuppliers = 4020;
inline constexpr int32_t kCatOrders = 4030;
inline constexpr int32_t kCatMaterials = 4040;
inline constexpr int32_t kCatDrawings = 4050;
inline constexpr int32_t kCatMachines = 4060;
inline constexpr int32_t kCatGauges = 4070;
inline constexpr int32_t kCatUnits = 4080;
inline constexpr int32_t kCatInspectors = 4090;
inline constexpr int32_t kCatContractors = 4100;
inline constexpr int32_t kCatProducts = 4110;
inline constexpr int32_t kCatEmployees = 4120;
inline constexpr int32_t kCatEvents = 4220;
inline constexpr int32_t kCatOrderClasses = 4230;
inline constexpr int32_t kCatProcessParams = 4240;
inline constexpr int32_t kCatProcessParamValues = 4241;
inline constexpr int32_t kCatProcessParamValuesAlias = 4247;
inline constexpr int32_t kCatCavities = 4250;
inline constexpr int32_t kCatReasonsForTest = 4260;  // built in, read-only
inline constexpr int32_t kCatFree1 = 4270;
inline constexpr int32_t kCatFree2 = 4280;
inline constexpr int32_t kCatFree3 = 4290;

// The entry keys of the built-in catalog of reasons for test.
inline constexpr int32_t kReasonOngoing = 0;
inline constexpr int32_t kReasonSpecial = 10;
inline constexpr int32_t kReasonAudit = 20;
inline constexpr int32_t kReasonFirstPart = 30;
inline constexpr int32_t kReasonRawMaterial = 40;
inline constexpr int32_t kReasonPreRun = 50;

// The K-numbers of catalog fields; from the second half on a field belongs to the catalog 500 lower.
inline constexpr int32_t kCatKFieldFirst = 4000;
inline constexpr int32_t kCatKFieldSecondHalf = 4500;
inline constexpr int32_t kCatKFieldLast = 4999;

// Where the catalogs come from (the current catalog source).
inline constexpr int32_t kCatSourceStd = 1;  // the standard store of the kernel data
inline constexpr int32_t kCatSourceDB = 2;   // the database
inline constexpr int32_t kCatSourceVrk = 3;  // the second store of the kernel data

// The parts of the event catalog (WhichCatalog_4220): divided by entry-key ranges.
inline constexpr int32_t kEventPartAll = 0;
inline constexpr int32_t kEventPartEvents = 1;
inline constexpr int32_t kEventPartMeasures = 2;
inline constexpr int32_t kEventPartCauses = 3;

}  // namespace lorvik
