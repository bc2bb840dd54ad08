// The simulation settings of a run and the generating-distribution record they hold.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace lorvik {

struct param_rec_t {
  double wert = 0;
  int32_t attr = 0;
};

struct gen_ver_rec_t {
  int32_t verteilung = 0;
  int32_t prozess_typ = 0;
  int32_t nst = 0;
  std::array<param_rec_t, 10> params{};
};

struct simu_rec_t {
  int32_t simu_anz_teile = 0;
  int32_t simu_anz_mm = 0;
  int32_t simu_n = 0;
  int32_t nst = 0;
  bool nst_gleitend = false;
  int8_t ogwb = 0;
  double ogw = 0;
  int8_t ugwb = 0;
  double ugw = 0;
  int32_t nkst = 0;
  std::string verknuepfung;
  std::string Formel_str;
  gen_ver_rec_t gen_ver_rec_anf;
  gen_ver_rec_t gen_ver_rec_end;
};

// Clears the record (both texts too) and sets its defaults; nothing for nil.
void InitSimuRec(simu_rec_t* rec);

}  // namespace lorvik
