// Inspection-order settings of the input configuration.
#pragma once

#include <cstdint>

namespace lorvik {

struct PruefauftragCfg_rec_t {
  int32_t PruefauftragArt = 0;
  int32_t Werkstatt = 0;
  int32_t Maschine = 0;
  int32_t Teil = 0;
  int32_t Werkzeug = 0;

  void SetFactoryDefaults() { *this = PruefauftragCfg_rec_t{1, 0, 0, 0, 0}; }
  void Construct() { SetFactoryDefaults(); }
  void Init_0() { *this = PruefauftragCfg_rec_t{}; }
  void Destruct() { Init_0(); }
  void Copy(PruefauftragCfg_rec_t* pDest) const {
    if (pDest != nullptr) *pDest = *this;
  }
};

// Constructs the record when given; 1 in every case.
int InitPruefauftragCfg(PruefauftragCfg_rec_t* p);

// Puts InitPruefauftragCfg into the core record services.
void InstallPruefauftragServices();

}  // namespace lorvik
