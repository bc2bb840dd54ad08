// Runs a script into a test server as the tool's execute step does.
#pragma once

#include <string>

#include "platform/dac/connection.h"
#include "platform/dac/script_engine.h"

namespace lorvik::dac::testing {

// Statement by statement, stopping at the first one refused, as a real server would take it.
// Gives the refusals ("stopped" where the run stopped without one); empty when every statement ran.
inline std::string RunScript(const std::string& conn, const std::string& script) {
  Connection c(conn);
  c.Open();
  ScriptEngine engine(&c);
  engine.BreakOnError = true;
  std::string errors;
  engine.OnOutput = [&](ScriptEngine&, const std::string& m, ScriptEngine::OutputKind k) {
    if (k == ScriptEngine::OutputKind::kError) errors += m + "\n";
  };
  engine.AddScriptText(script);
  if (!engine.ExecuteAll() && errors.empty()) errors = "stopped";
  return errors;
}

}  // namespace lorvik::dac::testing
