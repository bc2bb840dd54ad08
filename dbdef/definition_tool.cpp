// Commands of the definition maintenance tool.
#include "dbdef/definition_tool.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/exception_log.h"
#include "dbdef/db_xml.h"
#include "dbdef/packed_definition.h"
#include "platform/dac/conn_def.h"
#include "platform/dac/error.h"
#include "platform/os/file_writes.h"

namespace lorvik {
namespace {

constexpr const char* kUsage =
    "usage: lorvik-definitions write CONNECTION KIND FILE [--rows] [--indent]\n"
    "       lorvik-definitions source CONNECTION KIND FILE.xml [--rows]\n"
    "       lorvik-definitions pack SOURCE.xml FILE\n"
    "       lorvik-definitions unpack FILE OUT.xml\n";

[[nodiscard]] std::string Masked(const std::string& connection) { return dac::ConnectionDefinition::MaskedText(connection); }

// 0; a failure throws.
int WriteFromDatabase(const std::string& connection, const std::string& kind, const std::string& file, bool rows,
                      bool indent, std::ostream& out) {
  TDB_XML x(nullptr, connection, kind);
  x.loaddata = rows;
  x.konvertxml = indent;
  x.DefinitionFileName = file;
  x.TabLabel = [&](const std::string& table) { out << table << "\n"; };
  x.SaveToFile();
  return 0;
}

}  // namespace

int RunDefinitionTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> pos;
  bool rows = false, indent = false;
  for (const auto& a : args) {
    if (a == "--rows")
      rows = true;
    else if (a == "--indent")
      indent = true;
    else
      pos.push_back(a);
  }
  if (pos.empty()) {
    err << kUsage;
    return 2;
  }
  const std::string& cmd = pos[0];
  try {
    if (cmd == "write" && pos.size() == 4) return WriteFromDatabase(pos[1], pos[2], pos[3], rows, indent, out);
    if (cmd == "source" && pos.size() == 4) {
      std::string packed_file = pos[3] + ".packed.tmp";
      if (std::string why; !os::RemoveFile(packed_file, &why)) {
        err << why << "\n";
        return 1;
      }
      (void)WriteFromDatabase(pos[1], pos[2], packed_file, rows, true, out);  // 0 or throws
      std::string packed, xml, why;
      bool ok = ReadDefinitionFile(packed_file, packed) && UnpackDefinition(packed, xml, &why);
      os::RemoveFile(packed_file);  // a leftover is removed again by the next run
      if (!ok || !WriteDefinitionFile(pos[3], xml)) {
        err << "cannot write " << pos[3] << (why.empty() ? "" : ": " + why) << "\n";
        return 1;
      }
      return 0;
    }
    if (cmd == "pack" && pos.size() == 3) {
      std::string xml;
      if (!ReadDefinitionFile(pos[1], xml)) {
        err << "cannot read " << pos[1] << "\n";
        return 1;
      }
      if (!WriteDefinitionFile(pos[2], PackDefinition(xml))) {
        err << "cannot write " << pos[2] << "\n";
        return 1;
      }
      return 0;
    }
    if (cmd == "unpack" && pos.size() == 3) {
      std::string packed, xml, why;
      if (!ReadDefinitionFile(pos[1], packed)) {
        err << "cannot read " << pos[1] << "\n";
        return 1;
      }
      if (!UnpackDefinition(packed, xml, &why)) {
        err << pos[1] << ": " << why << "\n";
        return 1;
      }
      if (!WriteDefinitionFile(pos[2], xml)) {
        err << "cannot write " << pos[2] << "\n";
        return 1;
      }
      return 0;
    }
  } catch (const std::exception& e) {
    std::string what = e.what();
    if (pos.size() > 1) {
      // A driver message may quote the connection string: show it masked only.
      for (auto at = what.find(pos[1]); at != std::string::npos; at = what.find(pos[1], at + 1))
        what.replace(at, pos[1].size(), Masked(pos[1]));
    }
    err << cmd << " failed: " << what << "\n";
    return CodeForException(1);
  }
  err << kUsage;
  return 2;
}

}  // namespace lorvik
