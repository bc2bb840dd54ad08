// The reader of XML transfer files: before each parse it decides from the transfer-file settings
// of the system record whether and against which schema the document is validated, strips the
// configured texts when no schema is used, and logs a missing schema to the file error log.
#pragma once

#include <cstdint>
#include <string>

#include "platform/xml/xsd_reader.h"

namespace lorvik {

struct system_rec_t;

// Transfer-file settings.
struct qml_rec_t {
  bool xsd_validation = false;  // validate at all
  int32_t xsd_priority = 0;     // 0: the system's schema first, 1: the document's own first
  std::string xsd_path_sys;     // the system's schema file
  std::string xsd_path_qml;     // the schema file the document names
  bool xsd_file_exists = false;  // the document's schema file exists
  bool qml_readHeader = false;
  bool qml_min_Check = false;
  std::string qml_ignore;  // texts to strip before parsing, separated by "\"
  std::string qml_version_act;
  bool write_Values_Tag = false;
  std::string qml_file_cur;
  bool qml_exception = false;
};

// Removes every occurrence of each "\"-separated piece of `ignore`, one piece after the other.
void StripIgnoredTexts(std::string& document, const std::string& ignore);

// Not thread-safe; one parse at a time. The system record is not owned.
class TSAX2MSReader {
 public:
  TSAX2MSReader() = default;
  explicit TSAX2MSReader(system_rec_t* p_system_rec_in) : p_system_rec(p_system_rec_in) {}

  // Decides the validation (updating the settings flags as it goes), strips ignored texts when no
  // schema is used, and parses the whole stream from its start through Handler. Stripping
  // rewrites `stream`. True when the document was read without error.
  bool Parse(std::string& stream);

  XmlSaxHandler Handler;
  // What the last Parse decided: the schema file used ("" for none).
  const std::string& SchemaUsed() const { return schema_; }

 private:
  void DecideValidation(std::string& stream);

  system_rec_t* p_system_rec = nullptr;
  std::string schema_;
};

}  // namespace lorvik
