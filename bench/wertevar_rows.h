// For the value benchmarks: a working folder and WERTEVAR rows of a regular shape.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dac/command.h"
#include "platform/dac/connection.h"

namespace lorvik::bench {

// The folder named by the first argument (made when missing), else a new one under $TMPDIR or
// /tmp whose name starts with Prefix.
inline std::string WorkDir(int argc, char** argv, const std::string& Prefix) {
  if (argc > 1) {
    std::filesystem::create_directories(argv[1]);
    return argv[1];
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + Prefix + "_XXXXXX";
  return ::mkdtemp(tmpl.data());
}

// Parts x Characteristics x Values rows in the WERTEVAR table of an embedded file, one
// transaction: five values a subgroup, a batch text per part, an event text on every tenth.
inline void FillWertevar(const std::string& file, int Parts, int Characteristics, int Values) {
  dac::Connection c("DriverID=MSAcc;Database=" + file);
  c.Open();
  c.StartTransaction();
  dac::Command ins(&c);
  ins.SetCommandText(
      "INSERT INTO WERTEVAR (WVTEIL, WVMERKMAL, WVUNTERS, WVWERTNR, WVWERT, WVATTRIBUT, WVPRUEFER, WVDATZEIT, "
      "WVCHARGE, WV0005) VALUES (:A, :B, :C, :D, :E, :F, :G, :H, :I, :J)");
  ins.Prepare();
  for (int part = 1; part <= Parts; ++part)
    for (int ch = 1; ch <= Characteristics; ++ch)
      for (int n = 1; n <= Values; ++n) {
        auto& p = ins.Params();
        p[0].value = part;
        p[1].value = ch;
        p[2].value = (n - 1) / 5 + 1;
        p[3].value = n;
        p[4].value = 10.0 + (n % 17) * 0.01;
        p[5].value = 0;
        p[6].value = 3;
        p[7].value = dac::DateTime{46000.0 + n / 1440.0};
        p[8].value = std::string("CH-") + std::to_string(part);
        p[9].value = n % 10 == 0 ? dac::Value("(3)(7)") : dac::Value();
        ins.Execute();
      }
  c.Commit();
}

}  // namespace lorvik::bench
