// The defaults of the value input: for each value item the text or number a new value starts
// with and whether that default is set.
#pragma once

#include <cstdint>
#include <string>

namespace lorvik {

// The state of an optional default; valid when its first byte is not zero.
struct KFieldState {
  uint8_t bytes[4] = {};
  bool Valid() const { return bytes[0] != 0; }
  void SetValid(bool v) { bytes[0] = v ? 1 : 0; }
};

// Plain record, owned by the value input; not synchronised.
struct ZusatzdatenVorgabe_rec_t {
  bool IsValidEreignis = false;
  std::string EreignisStr;  // event numbers separated by ","
  bool IsValidDatum = false;
  int32_t Datum = 0;  // seconds since 1970
  KFieldState K0006State;
  std::string Charge;
  bool IsValidNest = false;
  int32_t Nest = 0;
  bool IsValidPruefer = false;
  int32_t Pruefer = 0;
  bool IsValidText = false;
  std::string Text;
  bool IsValidMaschine = false;
  int32_t Maschine = 0;
  bool IsValidPParam = false;
  std::string PParam;  // "[param value,param value]"
  bool IsValidPruefmit = false;
  int32_t Pruefmit = 0;
  KFieldState K0014State;
  std::string K0014;
  KFieldState K0015State;
  int32_t K0015 = 0;
  KFieldState K0016State;
  std::string K0016;
  KFieldState K0017State;
  std::string K0017;
  bool IsValidAuftrag = false;
  std::string Auftrag;
  KFieldState K0054State, K0055State, K0056State, K0057State, K0058State, K0059State, K0060State;
  std::string K0054, K0055, K0056, K0057, K0058, K0059, K0060;
  KFieldState K0061State, K0062State, K0063State;
  int32_t K0061 = 0, K0062 = 0, K0063 = 0;
};

}  // namespace lorvik
