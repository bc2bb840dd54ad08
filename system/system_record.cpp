// Building and freeing a whole system record.
#include "system/system_record.h"

#include <memory>
#include <utility>

#include "system/steuer_record_lifecycle.h"
#include "system/sys_record_lifecycle.h"
#include "text/text_module.h"

namespace lorvik {

system_rec_t* CreateSystemRecord(const std::string& ini_file_path, int* result) {
  int rc = 0;
  // Owned until complete, so that a part that raises frees what was already built.
  SystemRecordPtr sys(new system_rec_t);
  InitSystemRec(sys.get(), nullptr);
  auto text = std::make_unique<DB_text_t>();
  // Constructed but not opened: lookups answer with code texts until a database is opened.
  text->pDBTextModule = MakeOwned<TDBTextModule>(8080, "localhost");
  sys->p_DB_text = text.release();
  rc |= NewGlobalRec(sys->p_global_rec);
  rc |= NewSysBRec(sys->P_sys_rec, 0);
  if (sys->P_sys_rec != nullptr) sys->P_sys_rec->ini_file_path = ini_file_path;
  rc |= NewSteuerBRec(sys->P_steuer_rec);
  if (result != nullptr) *result = rc;
  return sys.release();
}

void FreeSystemRecord(system_rec_t*& rec) {
  if (rec == nullptr) return;
  FreeSysBRec(rec->P_sys_rec);
  FreeSteuerBRec(rec->P_steuer_rec);
  FreeGlobalRec(rec->p_global_rec);
  // Made by CreateSystemRecord, which callers pair with this function by name.
  const std::unique_ptr<system_rec_t> owned(std::exchange(rec, nullptr));
  if (owned->p_DB_text != nullptr) {
    owned->p_DB_text->pDBTextModule.reset();
    const std::unique_ptr<DB_text_t> text(std::exchange(owned->p_DB_text, nullptr));
  }
}

SystemRecordPtr MakeSystemRecord(const std::string& ini_file_path, int* result) {
  return SystemRecordPtr(CreateSystemRecord(ini_file_path, result));
}

}  // namespace lorvik
