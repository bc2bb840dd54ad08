// The transfer-file reader's validation decision and text stripping.
#include "fileio/qml_reader.h"

#include <filesystem>

#include "core/sys_record.h"
#include "fileio/error_logger.h"

namespace lorvik {

namespace {

// An empty path, a directory or a failed lookup gives false; the error code keeps the lookup from
// throwing.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Each piece works on what the previous one left, so their order can matter. Within one piece the
// text is scanned once from left to right, and text joined by a removal is not searched again:
// removing "AB" from "AABB" leaves "AB".
void StripIgnoredTexts(std::string& document, const std::string& ignore) {
  size_t start = 0;
  while (start <= ignore.size()) {
    size_t end = ignore.find('\\', start);
    if (end == std::string::npos) end = ignore.size();
    const std::string piece = ignore.substr(start, end - start);
    if (!piece.empty()) {
      std::string out;
      out.reserve(document.size());
      size_t from = 0, at;
      while ((at = document.find(piece, from)) != std::string::npos) {
        out.append(document, from, at - from);
        from = at + piece.size();
      }
      out.append(document, from, std::string::npos);
      document.swap(out);
    }
    start = end + 1;
  }
}

// Works as a small state machine across parses, with qml_readHeader as its memory. With priority 0
// and no system schema, the first parse sets the flag and runs without a schema; if
// xsd_file_exists is still false at the next parse, the last branch logs the missing file and
// falls back to the minimal check.
void TSAX2MSReader::DecideValidation(std::string& stream) {
  schema_.clear();
  if (p_system_rec == nullptr || p_system_rec->p_QML_config_rec == nullptr) return;
  qml_rec_t& q = *p_system_rec->p_QML_config_rec;
  const int32_t priority = q.xsd_priority;
  const std::string ignore = q.qml_ignore;
  bool chosen = false;
  if (!q.xsd_validation) {
    q.qml_min_Check = true;
  } else if (q.xsd_file_exists) {
    q.qml_readHeader = false;
    schema_ = q.xsd_path_qml;
    chosen = true;
  } else if (priority == 0 && !q.qml_readHeader) {
    if (FileExists(q.xsd_path_sys)) {
      q.qml_readHeader = false;
      schema_ = q.xsd_path_sys;
      chosen = true;
    } else {
      q.qml_readHeader = true;
    }
  } else if (priority == 1 && !q.qml_readHeader) {
    q.qml_readHeader = true;
  } else if (priority == 1 && FileExists(q.xsd_path_sys)) {
    schema_ = q.xsd_path_sys;
    q.qml_readHeader = false;
    chosen = true;
  } else {
    sys_B_rec_t* s = p_system_rec->P_sys_rec;
    LogParseError(s != nullptr ? s->path_tmp : std::string(), "filelog.txt",
                  s != nullptr ? s->FileErrorLog.get() : nullptr, 0, 0, 123,
                  "Schema file missing: " + q.xsd_path_sys, -1, "schemaLocation");
    q.qml_readHeader = false;
    q.qml_min_Check = true;
  }
  if (!chosen && !ignore.empty()) StripIgnoredTexts(stream, ignore);
}

// The decision must come first, because it sets schema_ and may rewrite the stream that is then
// read.
bool TSAX2MSReader::Parse(std::string& stream) {
  DecideValidation(stream);
  return ReadXmlWithSchema(stream, schema_, Handler);
}

}  // namespace lorvik
