// Stored codes of the input direction and the dynamic sampling procedure.
#include "datamodel/eingabe_codes.h"

namespace lorvik {

// The codes do not follow the ordinals: egNWerte has ordinal 2 but code 3, and egStichpr has
// ordinal 3 but code 2. A plain cast would swap the two.
int32_t EingabeRichtungToCode(TEingabeRichtung Value) {
  switch (Value) {
    case egWert: return 1;
    case egStichpr: return 2;
    case egNWerte: return 3;
    case egNStichpr: return 4;
    default: return 0;
  }
}

TEingabeRichtung CodeToEingabeRichtung(int32_t Code) {
  switch (Code) {
    case 1: return egWert;
    case 2: return egStichpr;
    case 3: return egNWerte;
    case 4: return egNStichpr;
    default: return egManuell;
  }
}

// dsvNone has no code of its own: it is written as 0, which reads back as dsvPreControl.
int32_t DynSamplingVerfahrenToCode(TDynamicSamplingVerfahren Value) {
  switch (Value) {
    case dsvControlChart: return 1;
    case dsvBenutzerdefiniert: return 2;
    case dsvSequential: return 3;
    default: return 0;
  }
}

TDynamicSamplingVerfahren CodeToDynSamplingVerfahren(int32_t Code) {
  switch (Code) {
    case 1: return dsvControlChart;
    case 2: return dsvBenutzerdefiniert;
    case 3: return dsvSequential;
    default: return dsvPreControl;
  }
}

}  // namespace lorvik
