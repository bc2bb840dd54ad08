// The characteristic fields K2000-K2999 of merkmal_rec_t, mfa_fix_rec_t and mfa_rec_t (tables
// MERKMAL, MERKMAL_ZUS; K2800-K2899 hold no column of their own).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/kfield_types.h"
#include "kfields/kfeld_table.h"

namespace lorvik {

class TLorvikIni;

// What a caller that acquires values gives the characteristic fields: the gauge interface
// definitions that name K2041's acquisition kinds. The callers of this system pass none.
struct TAcquisitionContext {
  TLorvikIni* RS232DefIni = nullptr;
};

// The characteristic range's handler; registered for KFeldRange::K2000 by RegisterCharFields.
int32_t KFeld2000Operation(KFeldArgs& a, uint64_t flags, uint8_t mode);
// The same with an acquisition context (may be nil).
int32_t KFeld2000Operation(KFeldArgs& a, uint64_t flags, uint8_t mode, const TAcquisitionContext* acquisition);

// Installs KFeld2000Operation for K2000-K2999. Main thread.
void RegisterCharFields();

// The value text of a nominal value or limit: degrees, minutes and seconds for the angle
// measurands (203, 206, 320) when the settings' degree-display customer text is "008263", else
// fixed-point with Decimals places in the program's default number format.
void FormatValueTextByMeasurand(const sys_B_rec_t* sys_B, int32_t Measurand, int32_t Decimals, std::string& Text,
                                double Value);

// The two further drawing reference points as "(x1,y1,z1),(x2,y2,z2)," ("" for a nil record),
// and back: each bracket group gives three numbers (unreadable or missing ones 0, rounded half to
// even); an empty text or a nil record changes nothing. Both return 0.
int32_t BuildK2247Text(std::string& Text, const merkmal_rec_t* merkmal, int32_t KFeldSubkey);
int32_t ParseK2247Text(const std::string& Text, merkmal_rec_t* merkmal, int32_t KFeldSubkey);

// The deduction table: its positive entries joined by "/", and back: items that read as a
// positive number ("." decimals) fill the entries from 0 on, rounded half to even; items beyond
// the fifth are ignored, later entries keep their values.
void K2605ToString(const int32_t* Entries, std::string& Text);
void StringToK2605(const std::string& Text, int32_t* Entries);
// The minimum number of runs of a gauge study: 1 + the sum of (count - 1) of parts, operators,
// devices and intervals + the sum of their pairwise products; computed in 64 bits and clamped to
// the Integer range.
int32_t CalcMinNRuns(const mfa_fix_rec_t& fix);

// Every row of the characteristic range, for checks against the database definition.
std::vector<const FieldDef*> CharFieldRows();

}  // namespace lorvik
