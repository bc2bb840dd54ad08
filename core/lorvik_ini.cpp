// Ini files: parsing and updating in place, the two access forms, the section cache, the
// password form of named connection strings and the read/write trace.
#include "core/lorvik_ini.h"

#include <fstream>
#include <sstream>

#include "core/conn_string.h"
#include "core/format.h"
#include "platform/dac/conn_def.h"
#include "platform/os/ascii.h"
#include "platform/os/codepage.h"
#include "platform/os/file_writes.h"
#include "platform/os/private_files.h"

namespace lorvik {

namespace {

constexpr const char* kConnectionsSection = "FDDBConnections";
constexpr const char* kPasswordShown = "XXXXXX";

using os::Trim;

// The section name of a header line "[name]", or false.
bool SectionHeader(const std::string& line, std::string& name) {
  std::string t(Trim(line));
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  name = Trim(t.substr(1, close - 1));
  return true;
}

// Splits "key=value"; false for comments, headers and lines without "=".
bool KeyLine(const std::string& line, std::string& key, std::string& value) {
  std::string t(Trim(line));
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return !key.empty();
}

bool ValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Cuts a text to at most `units` UTF-16 code units, never inside a character.
std::string CutToUtf16Units(const std::string& s, size_t units) {
  size_t count = 0;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    size_t u = n == 4 ? 2 : 1;
    if (count + u > units) return s.substr(0, i);
    count += u;
    i += n;
  }
  return s;
}

std::u16string BytesToUtf16(const std::string& bytes, size_t start, bool big_endian) {
  std::u16string out;
  for (size_t i = start; i + 1 < bytes.size(); i += 2) {
    auto b0 = static_cast<unsigned char>(bytes[i]);
    auto b1 = static_cast<unsigned char>(bytes[i + 1]);
    out += static_cast<char16_t>(big_endian ? (b0 << 8) | b1 : (b1 << 8) | b0);
  }
  return out;
}

std::string Utf16ToBytes(const std::u16string& text, bool big_endian) {
  std::string out;
  out.reserve(text.size() * 2 + 2);
  out += big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
  }
  return out;
}

// Integer text of a value read from the section cache.
bool ParsePointNumber(std::string text, double& value) {
  return TryStrToFloat(Trim(text), value, FormatSettings::Invariant());
}

bool NamesAPassword(const std::string& ident) {
  const std::string lower = os::AsciiLower(ident);
  return lower.find("passw") != std::string::npos || lower.find("pwd") != std::string::npos;
}

}  // namespace

// ---- IniDocument ----

bool IniDocument::Load(const std::string& path) {
  lines_.clear();
  encoding_ = Encoding::Utf8;
  crlf_ = false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  const std::string bytes = ss.str();
  std::string text;
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
    encoding_ = Encoding::Utf8Bom;
    text = bytes.substr(3);
  } else if (bytes.rfind("\xFF\xFE", 0) == 0) {
    encoding_ = Encoding::Utf16LE;
    text = os::Utf16ToUtf8(BytesToUtf16(bytes, 2, false));
  } else if (bytes.rfind("\xFE\xFF", 0) == 0) {
    encoding_ = Encoding::Utf16BE;
    text = os::Utf16ToUtf8(BytesToUtf16(bytes, 2, true));
  } else if (ValidUtf8(bytes)) {
    text = bytes;
  } else {
    encoding_ = Encoding::Ansi;
    text = os::CodePageToUtf8(bytes, os::SystemAnsiCodePage());
  }
  Parse(text);
  return true;
}

void IniDocument::Parse(const std::string& utf8_text) {
  lines_.clear();
  crlf_ = utf8_text.find("\r\n") != std::string::npos;
  std::string line;
  for (char c : utf8_text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines_.push_back(line);
}

bool IniDocument::Save(const std::string& path) const {
  std::string text;
  const char* eol = crlf_ ? "\r\n" : "\n";
  for (const auto& l : lines_) text += l + eol;
  std::string bytes;
  switch (encoding_) {
    case Encoding::Utf8: bytes = text; break;
    case Encoding::Utf8Bom: bytes = "\xEF\xBB\xBF" + text; break;
    case Encoding::Utf16LE: bytes = Utf16ToBytes(os::Utf8ToUtf16(text), false); break;
    case Encoding::Utf16BE: bytes = Utf16ToBytes(os::Utf8ToUtf16(text), true); break;
    case Encoding::Ansi: {
      const int cp = os::SystemAnsiCodePage();
      bytes = os::Utf8ToCodePage(text, cp);
      // A character the code page cannot hold would be lost: keep the file in UTF-8 instead.
      if (os::CodePageToUtf8(bytes, cp) != text) bytes = "\xEF\xBB\xBF" + text;
      break;
    }
  }
  // Written beside the file, synced and renamed over it: a failed write leaves the old file whole,
  // and no link at the name or beside it is followed.
  return os::WriteWholeFile(path, bytes);
}

bool IniDocument::FindSection(const std::string& section, size_t& header, size_t& end) const {
  std::string name;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (SectionHeader(lines_[i], name) && os::EqualsNoCase(name, section)) {
      header = i;
      end = i + 1;
      while (end < lines_.size() && !SectionHeader(lines_[end], name)) ++end;
      return true;
    }
  }
  return false;
}

bool IniDocument::FindKey(size_t begin, size_t end, const std::string& key, size_t& line) const {
  std::string k, v;
  for (size_t i = begin; i < end; ++i) {
    if (KeyLine(lines_[i], k, v) && os::EqualsNoCase(k, key)) {
      line = i;
      return true;
    }
  }
  return false;
}

bool IniDocument::SectionExists(const std::string& section) const {
  size_t h, e;
  return FindSection(section, h, e);
}

bool IniDocument::ValueExists(const std::string& section, const std::string& key) const {
  std::string v;
  return Get(section, key, v);
}

bool IniDocument::Get(const std::string& section, const std::string& key,
                      std::string& value) const {
  size_t h, e, l;
  if (!FindSection(section, h, e) || !FindKey(h + 1, e, key, l)) return false;
  std::string k;
  KeyLine(lines_[l], k, value);
  return true;
}

std::vector<std::string> IniDocument::Sections() const {
  std::vector<std::string> out;
  std::string name;
  for (const auto& l : lines_)
    if (SectionHeader(l, name)) out.push_back(name);
  return out;
}

std::vector<std::pair<std::string, std::string>> IniDocument::SectionValues(
    const std::string& section) const {
  std::vector<std::pair<std::string, std::string>> out;
  size_t h, e;
  if (!FindSection(section, h, e)) return out;
  std::string k, v;
  for (size_t i = h + 1; i < e; ++i)
    if (KeyLine(lines_[i], k, v)) out.emplace_back(k, v);
  return out;
}

void IniDocument::Set(const std::string& section, const std::string& key,
                      const std::string& value) {
  const std::string line = key + "=" + value;
  size_t h, e, l;
  if (!FindSection(section, h, e)) {
    lines_.push_back("[" + section + "]");
    lines_.push_back(line);
    return;
  }
  if (FindKey(h + 1, e, key, l)) {
    lines_[l] = line;
    return;
  }
  size_t at = e;
  while (at > h + 1 && Trim(lines_[at - 1]).empty()) --at;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), line);
}

void IniDocument::DeleteKey(const std::string& section, const std::string& key) {
  size_t h, e, l;
  if (FindSection(section, h, e) && FindKey(h + 1, e, key, l))
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(l));
}

void IniDocument::EraseSection(const std::string& section) {
  size_t h, e;
  while (FindSection(section, h, e))
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(h),
                 lines_.begin() + static_cast<std::ptrdiff_t>(e));
}

// ---- TLorvikIni ----

TLorvikIni::TLorvikIni(const std::string& FileName, bool create_if_not_exist,
                       bool MemIni_ReadOnly)
    : FFileName(FileName), LogFile(FileName + ".txt"), mem_form_(MemIni_ReadOnly) {
  bool exists = doc_.Load(FFileName);
  canwrite = mem_form_ ? false : (exists || create_if_not_exist);
  std::string v;
  int32_t n = 0;
  log = doc_.Get("CONFIG", "LOGINI", v) && TryStrToInt(v, n) && n != 0;
}

TLorvikIni::~TLorvikIni() { RemoveSectionFromMem(); }

const IniDocument& TLorvikIni::Doc() {
  if (profile_form()) doc_.Load(FFileName);
  return doc_;
}

bool TLorvikIni::FromMem(const std::string& Section, const std::string& Ident, bool& found,
                         std::string& value) const {
  if (!profile_form() || !has_section_values_ || !os::EqualsNoCase(Section, FSectionInMem)) return false;
  found = false;
  for (const auto& [name, v] : FSectionValues) {
    if (os::EqualsNoCase(name, Ident)) {
      found = true;
      value = v;
      break;
    }
  }
  return true;
}

bool TLorvikIni::ValueExists(const std::string& Section, const std::string& Ident) {
  return Doc().ValueExists(Section, Ident);
}

std::string TLorvikIni::ReadString(const std::string& Section, const std::string& Ident,
                                   const std::string& Default) {
  std::string result = Default;
  bool found = false;
  std::string value;
  if (FromMem(Section, Ident, found, value)) {
    if (found) result = value;
  } else if (Doc().Get(Section, Ident, value)) {
    result = profile_form() ? CutToUtf16Units(value, kMaxValueLength) : value;
    if (Section == kConnectionsSection) DecodeIniConnectionPassword(std::string(result), result);
  }
  if (log) TraceRead(Section, Ident, result, Default, doc_.ValueExists(Section, Ident));
  return result;
}

int32_t TLorvikIni::ReadInteger(const std::string& Section, const std::string& Ident,
                                int32_t Default) {
  int32_t result = Default;
  bool found = false;
  std::string value;
  if (FromMem(Section, Ident, found, value)) {
    double d = 0;
    int32_t n = 0;
    if (found && TryStrToInt(Trim(value), n)) result = n;
    else if (found && ParsePointNumber(value, d) && d >= INT32_MIN && d <= INT32_MAX)
      result = static_cast<int32_t>(d);
  } else if (Doc().Get(Section, Ident, value)) {
    result = StrToIntDef(value, Default);
  }
  if (log)
    TraceRead(Section, Ident, std::to_string(result), std::to_string(Default),
              doc_.ValueExists(Section, Ident));
  return result;
}

bool TLorvikIni::ReadBool(const std::string& Section, const std::string& Ident, bool Default) {
  bool result = Default;
  bool found = false;
  std::string value;
  if (FromMem(Section, Ident, found, value)) {
    double d = 0;
    if (found && ParsePointNumber(value, d)) result = d > 0;
  } else if (Doc().Get(Section, Ident, value)) {
    result = StrToIntDef(value, Default ? 1 : 0) > 0;
  }
  if (log)
    TraceRead(Section, Ident, result ? "True" : "False", Default ? "True" : "False",
              doc_.ValueExists(Section, Ident));
  return result;
}

double TLorvikIni::ReadFloat(const std::string& Section, const std::string& Ident,
                             double Default) {
  double result = Default;
  bool found = false;
  std::string value;
  if (FromMem(Section, Ident, found, value)) {
    size_t comma = value.find(',');
    if (comma != std::string::npos) value[comma] = '.';
    double d = 0;
    if (found && ParsePointNumber(value, d)) result = d;
  } else if (Doc().Get(Section, Ident, value)) {
    // Both separators count as the decimal point, whatever the current settings say.
    for (char& c : value)
      if (c == '.' || c == ',') c = '.';
    double d = 0;
    if (ParsePointNumber(value, d)) result = d;
  }
  if (log) {
    const FormatSettings& fs = ProcessFormatSettings();
    TraceRead(Section, Ident, FloatToStr(result, fs), FloatToStr(Default, fs),
              doc_.ValueExists(Section, Ident));
  }
  return result;
}

void TLorvikIni::Store(const std::string& Section, const std::string& Ident,
                       const std::string& Value) {
  if (!canwrite || !profile_form() || FKind != 1) return;
  doc_.Load(FFileName);
  doc_.Set(Section, Ident, Value);
  doc_.Save(FFileName);
}

void TLorvikIni::WriteString(const std::string& Section, const std::string& Ident,
                             const std::string& Value) {
  if (canwrite && profile_form()) {
    std::string stored = Value;
    if (Section == kConnectionsSection) EncodeIniConnectionPassword(Value, stored);
    Store(Section, Ident, stored);
  }
  if (log) TraceWrite(Section, Ident, Value);
}

void TLorvikIni::WriteInteger(const std::string& Section, const std::string& Ident,
                              int32_t Value) {
  Store(Section, Ident, std::to_string(Value));
  if (log) TraceWrite(Section, Ident, std::to_string(Value));
}

void TLorvikIni::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
  Store(Section, Ident, Value ? "1" : "0");
  if (log) TraceWrite(Section, Ident, Value ? "True" : "False");
}

void TLorvikIni::WriteFloat(const std::string& Section, const std::string& Ident, double Value) {
  // Written with a point so that any reader's settings can read it back.
  const std::string text = FloatToStr(Value, FormatSettings::Invariant());
  Store(Section, Ident, text);
  if (log) TraceWrite(Section, Ident, text);
}

void TLorvikIni::ReadSection(const std::string& Section, std::vector<std::string>& List) {
  List.clear();
  for (auto& [k, v] : Doc().SectionValues(Section)) List.push_back(k);
}

void TLorvikIni::ReadSectionValues(const std::string& Section, std::vector<std::string>& List) {
  List.clear();
  for (auto& [k, v] : Doc().SectionValues(Section)) List.push_back(k + "=" + v);
}

void TLorvikIni::ReadSections(std::vector<std::string>& List) { List = Doc().Sections(); }

bool TLorvikIni::SectionExists(const std::string& Section) {
  return Doc().SectionExists(Section);
}

void TLorvikIni::ReadSectionToMem(const std::string& Section) {
  if (!profile_form()) return;
  FSectionInMem = Section;
  FSectionValues = Doc().SectionValues(Section);
  has_section_values_ = true;
}

void TLorvikIni::RemoveSectionFromMem() {
  FSectionInMem.clear();
  FSectionValues.clear();
  has_section_values_ = false;
}

void TLorvikIni::EraseSection(const std::string& Section) {
  if (!canwrite || !profile_form()) return;
  doc_.Load(FFileName);
  if (!doc_.SectionExists(Section)) return;
  doc_.EraseSection(Section);
  doc_.Save(FFileName);
}

void TLorvikIni::DeleteValue(const std::string& Section, const std::string& Ident) {
  if (!canwrite || !profile_form()) return;
  doc_.Load(FFileName);
  if (!doc_.ValueExists(Section, Ident)) return;
  doc_.DeleteKey(Section, Ident);
  doc_.Save(FFileName);
}

void TLorvikIni::TraceRead(const std::string& Section, const std::string& Ident,
                           const std::string& result, const std::string& Default, bool exists) {
  AppendTrace("READ [ " + Section + " ] " + Ident + " = " + MaskIniTraceValue(Ident, result) +
              " ( DEFAULT = " + MaskIniTraceValue(Ident, Default) + " ) Exist : " +
              (exists ? "True" : "False"));
}

void TLorvikIni::TraceWrite(const std::string& Section, const std::string& Ident,
                            const std::string& Value) {
  AppendTrace("WRITE [ " + Section + " ] " + Ident + " = " + MaskIniTraceValue(Ident, Value));
}

void TLorvikIni::AppendTrace(const std::string& line) const {
  // A trace that cannot be written is no reason to fail the read it records.
  (void)os::AppendNoFollow(LogFile, line + "\r\n");
}

std::string MaskIniTraceValue(const std::string& Ident, const std::string& Value) {
  if (Value.empty()) return Value;
  if (NamesAPassword(Ident)) return kPasswordShown;
  // The stored password form can be turned back into the password: the mask covers it too.
  return dac::ConnectionDefinition::MaskedText(Value);
}

std::string ReadWinLogonSettings(const std::string& IniFileName) {
  IniDocument doc;
  doc.Load(IniFileName);
  std::string ldap = "0", logon_type = "3";
  doc.Get("config", "ForeignLDAPCheck", ldap);
  doc.Get("config", "WinLogonType", logon_type);
  return "ForeignLDAPCheck=" + ldap + "\r\nWinLogonType=" + logon_type;
}

}  // namespace lorvik
