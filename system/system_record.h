// The whole system record: the record and every record it points to, built and freed as one.
#pragma once

#include <memory>
#include <string>

#include "core/sys_record.h"

namespace lorvik {

// Builds a whole system record: the record, the text access record (with a text module that
// is constructed but not opened), the process-wide record, the settings record with the given
// ini path and the run-control record. The caller
// frees it with FreeSystemRecord. Returns nil only when the system record itself cannot be
// built; a non-zero result of a part is stored in result when given.
system_rec_t* CreateSystemRecord(const std::string& ini_file_path, int* result = nullptr);
void FreeSystemRecord(system_rec_t*& rec);

struct SystemRecordDeleter {
  void operator()(system_rec_t* rec) const { FreeSystemRecord(rec); }
};
// Owns a record of CreateSystemRecord and frees it with FreeSystemRecord.
using SystemRecordPtr = std::unique_ptr<system_rec_t, SystemRecordDeleter>;

// CreateSystemRecord with an owner; result as there.
SystemRecordPtr MakeSystemRecord(const std::string& ini_file_path, int* result = nullptr);

}  // namespace lorvik
