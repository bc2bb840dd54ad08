// Allocation, defaults and teardown of the settings record and the process-wide record, with
// the objects of the subsystems they hold (file options, K-field lists, font table, alarm
// controller, service settings).
//
// Result codes: 0 success; the codes of each procedure are given at its declaration. Not safe
// from several threads on one record.
#pragma once

#include <cstdint>
#include <memory>

#include "core/sys_record.h"

namespace lorvik {

// Clears the record, stores the GUI record pointer and sets zg3. Nil: nothing.
void InitSystemRec(system_rec_t* rec, system_GUI_rec_t* gui_rec);

// -1 when p is set (left untouched); else a new record with the defaults; the OR of the
// reset's result and the four service constructors' results; -2 (p nil) when a step raises.
int NewSysBRec(sys_B_rec_t*& p, int32_t instance);
int InitSysBRec(sys_B_rec_t* rec);  // -1 for nil, else base defaults and 0
int FreeSysBRec(sys_B_rec_t*& p);   // -1 for nil, else frees all it owns, p := nil, 0

// -1 when p is set; else a new record (x 240, y 15) and InitGlobalRec's result.
int NewGlobalRec(global_rec_t*& p);
int InitGlobalRec(global_rec_t* rec);  // -1 for nil, else locks and font table; 0
int FreeGlobalRec(global_rec_t*& p);   // -1 for nil, -2 when freeing raises, else 0

// 524288 when p is set; else a zero-filled record, 0.
int NewAssignDocsKonfigRec(std::unique_ptr<AssignDocs_konfig_rec_t>& p);
int InitAssignDocsKonfigRec(AssignDocs_konfig_rec_t* rec);                 // 32 for nil
int FreeAssignDocsKonfigRec(std::unique_ptr<AssignDocs_konfig_rec_t>& p);  // 32 for nil

int InitBildablageKFeldEbenen(BildablageCfg_rec_t& cfg);  // 0
int InitScreenShotKFeldEbenen(BildablageCfg_rec_t& cfg);  // 0

}  // namespace lorvik
