// Allocation, defaults and teardown of the run-control record, with the K-field lists, alarm
// lists and simulation record it holds. Not safe from several threads on one record.
#pragma once

#include "core/steuer_record.h"

namespace lorvik {

// Default list texts of a fresh record.
extern const char* const kTeilSollKFeldListDefault;
extern const char* const kMerkmalSollKFeldListDefault;

// -1 when p is set (left untouched); else a new record with its defaults; -2 when a step
// raises (p keeps the partly built record).
int NewSteuerBRec(steuer_B_rec_t*& p);
int InitSteuerBRec(steuer_B_rec_t* rec);  // -1 for nil, else first defaults; 0
int FreeSteuerBRec(steuer_B_rec_t*& p);   // -1 for nil, else frees all it owns, p := nil; 0

}  // namespace lorvik
