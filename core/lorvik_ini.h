// The ini-file wrapper every ini read and write of the system goes through.
//
// Section and key names are compared without regard to case. Files are read in UTF-8 (with
// or without byte-order mark), UTF-16 LE or BE with byte-order mark, or else the system ANSI
// code page, and written back in the encoding they were read in. An object belongs to one
// thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lorvik {

// One ini file parsed into lines, kept as written so that an update leaves the rest alone.
class IniDocument {
 public:
  enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Ansi };

  // Reads the file; false (document empty) when it is missing or unreadable.
  bool Load(const std::string& path);
  // Writes the whole document; false when the file cannot be written.
  bool Save(const std::string& path) const;
  void Parse(const std::string& utf8_text);

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  // The value of the first such key, trimmed and without enclosing quotes; false when absent.
  bool Get(const std::string& section, const std::string& key, std::string& value) const;
  std::vector<std::string> Sections() const;
  std::vector<std::pair<std::string, std::string>> SectionValues(const std::string& section) const;

  void Set(const std::string& section, const std::string& key, const std::string& value);
  void DeleteKey(const std::string& section, const std::string& key);
  void EraseSection(const std::string& section);

 private:
  // Index of the section's header line and one past its last line; false when absent.
  bool FindSection(const std::string& section, size_t& header, size_t& end) const;
  bool FindKey(size_t begin, size_t end, const std::string& key, size_t& line) const;

  std::vector<std::string> lines_;
  Encoding encoding_ = Encoding::Utf8;
  bool crlf_ = false;
};

// Reads and writes one ini file, in one of two forms: the writable profile-file form, which
// reads every value from the file and writes at once, or the read-only in-memory form, which
// loads the file once. Reading never fails (missing files, sections and keys give defaults);
// write and trace errors are swallowed. Passwords never reach the trace in the clear.
class TLorvikIni {
 public:
  static constexpr size_t kMaxValueLength = 65535;  // UTF-16 units of a value read from a file

  TLorvikIni(const std::string& FileName, bool create_if_not_exist, bool MemIni_ReadOnly);
  ~TLorvikIni();
  TLorvikIni(const TLorvikIni&) = delete;
  TLorvikIni& operator=(const TLorvikIni&) = delete;

  const std::string& FileName() const { return FFileName; }
  bool CanWrite() const { return canwrite; }
  bool TraceOn() const { return log; }
  const std::string& TraceFile() const { return LogFile; }

  bool ValueExists(const std::string& Section, const std::string& Ident);
  std::string ReadString(const std::string& Section, const std::string& Ident,
                         const std::string& Default);
  int32_t ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default);
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default);
  double ReadFloat(const std::string& Section, const std::string& Ident, double Default);
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  void WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value);
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value);
  void WriteFloat(const std::string& Section, const std::string& Ident, double Value);

  void ReadSection(const std::string& Section, std::vector<std::string>& List);
  void ReadSectionValues(const std::string& Section, std::vector<std::string>& List);
  void ReadSections(std::vector<std::string>& List);
  bool SectionExists(const std::string& Section);

  // Profile-file form only: later reads of that section come from a copy taken now.
  void ReadSectionToMem(const std::string& Section);
  void RemoveSectionFromMem();

  void EraseSection(const std::string& Section);
  void DeleteValue(const std::string& Section, const std::string& Ident);
  void UpdateFile() {}  // values reach the file when written

 private:
  bool profile_form() const { return !mem_form_; }
  const IniDocument& Doc();  // the file as it stands (profile form) or the loaded copy
  // The section-cache value; false when the section is not the cached one.
  bool FromMem(const std::string& Section, const std::string& Ident, bool& found,
               std::string& value) const;
  void Store(const std::string& Section, const std::string& Ident, const std::string& Value);
  void TraceRead(const std::string& Section, const std::string& Ident, const std::string& result,
                 const std::string& Default, bool exists);
  void TraceWrite(const std::string& Section, const std::string& Ident, const std::string& Value);
  void AppendTrace(const std::string& line) const;

  std::string FFileName;
  bool log = false;
  std::string LogFile;
  std::string FSectionInMem;
  std::vector<std::pair<std::string, std::string>> FSectionValues;
  bool has_section_values_ = false;
  int32_t FKind = 1;
  bool canwrite = false;
  bool mem_form_ = false;
  IniDocument doc_;
};

// "ForeignLDAPCheck=<v>\r\nWinLogonType=<v>" from section "config" of the file (defaults "0"
// and "3").
std::string ReadWinLogonSettings(const std::string& IniFileName);

// The value as a trace may show it: the whole value of a key named like a password is replaced
// by "XXXXXX", any other is masked as a connection string (dac::ConnectionDefinition::MaskedText).
std::string MaskIniTraceValue(const std::string& Ident, const std::string& Value);

}  // namespace lorvik
