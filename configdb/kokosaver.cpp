// Save lists of deferred settings and their private save files.
#include "configdb/kokosaver.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/masking.h"
#include "platform/os/ascii.h"
#include "platform/os/private_files.h"

namespace lorvik {

namespace {

constexpr char kSep = '\x04';
constexpr char kValueSep = '\x05';

int ToIntOr(const std::string& s, int fallback) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty() ? v : fallback;
}

// Cuts the text up to the next separator off `rest`.
std::string Cut(std::string& rest) {
  size_t pos = rest.find(kSep);
  std::string head = rest.substr(0, pos);
  rest = pos == std::string::npos ? std::string() : rest.substr(pos + 1);
  return head;
}

}  // namespace

std::vector<std::string> OwnSaveFiles(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix + "_", 0) != 0 || name.size() < 4 || name.substr(name.size() - 4) != ".txt") continue;
    if (os::IsOwnRegularFile(entry.path().string())) files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> ReadSaveFileLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

bool TKoKoSaverBase::LoadFromFile() {
  filelist.clear();
  if (!os::IsPrivateFolder(TMPPath)) return false;
  bool ok = true;
  for (const std::string& path : OwnSaveFiles(TMPPath, prefix_)) {
    if (std::ifstream(path, std::ios::binary))
      filelist = ReadSaveFileLines(path);
    else
      ok = false;
  }
  return ok;
}

size_t TKoKoSaverBase::Find(const std::string& ID) const {
  if (SaveList.empty()) return 0;
  const auto it = index_.find(os::AsciiUpper(ID));
  if (it != index_.end() && it->second < SaveList.size() && os::EqualsNoCase(SaveList[it->second].first, ID))
    return it->second;
  // The list was changed behind the index: look it through.
  for (size_t i = 0; i < SaveList.size(); ++i)
    if (os::EqualsNoCase(SaveList[i].first, ID)) return i;
  return SaveList.size();
}

void TKoKoSaverBase::AddID(const std::string& ID, const std::string& Value) {
  const size_t i = Find(ID);
  if (i < SaveList.size()) {
    SaveList[i].second = Value;
    return;
  }
  index_[os::AsciiUpper(ID)] = SaveList.size();
  SaveList.emplace_back(ID, Value);
}

std::string TKoKoSaverBase::GetFromToList(const std::string& ID) const {
  const size_t i = Find(ID);
  return i < SaveList.size() ? SaveList[i].second : std::string();
}

std::string TKoKoSaverBase::FileName() const {
  std::string folder = TMPPath;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + prefix_ + "_" + std::to_string(SaveUserKey) + "_" + std::to_string(SaveGroupKey) + ".txt";
}

bool TKoKoSaverBase::SaveToFile() const {
  if (filelist.empty()) return true;
  if (!os::EnsurePrivateFolder(TMPPath)) return false;
  const std::string path = FileName();
  std::string text;
  for (const std::string& line : filelist) text += line + "\r\n";
  // Replaced whole through a new private file: a link at the name is replaced, never followed.
  return os::ReplaceFileContents(path, text);
}

std::string TKoKoGraphicSaver::GetID(int Key, int SubKey, int Cont, int SCont, const std::string& Ident,
                                     int InModulKey) {
  return std::to_string(Key) + kSep + std::to_string(SubKey) + kSep + std::to_string(Cont) + kSep +
         std::to_string(SCont) + kSep + std::to_string(InModulKey) + kSep + Ident;
}

void TKoKoGraphicSaver::GetKeys(const std::string& ID, int& Key, int& SubKey, int& Cont, int& SCont,
                                std::string& Ident, int& InModulKey) {
  std::string rest = ID;
  Key = ToIntOr(Cut(rest), 0);
  SubKey = ToIntOr(Cut(rest), 0);
  Cont = ToIntOr(Cut(rest), 0);
  SCont = ToIntOr(Cut(rest), 0);
  InModulKey = ToIntOr(Cut(rest), 0);
  Ident = rest;
}

std::string TKoKoGraphicSaver::FileLine(const std::string& ID, const std::string& Value) {
  return ID + kValueSep + SaveFileMask(Value);
}

std::string TKoKoSystemSaver::GetID(int Key, int SubKey, const std::string& Ident, const std::string& DefaultForRead,
                                    int InModulKey) {
  return std::to_string(Key) + kSep + std::to_string(SubKey) + kSep + std::to_string(InModulKey) + kSep + Ident +
         kSep + DefaultForRead;
}

void TKoKoSystemSaver::GetKeys(const std::string& ID, int& Key, int& SubKey, std::string& Ident,
                               std::string& DefaultForRead, int& InModulKey) {
  std::string rest = ID;
  Key = ToIntOr(Cut(rest), 0);
  SubKey = ToIntOr(Cut(rest), 0);
  InModulKey = ToIntOr(Cut(rest), 0);
  Ident = Cut(rest);
  DefaultForRead = rest;
}

std::string TKoKoSystemSaver::FileLine(const std::string& ID, const std::string& Value) {
  int Key = 0, SubKey = 0, InModulKey = 0;
  std::string Ident, DefaultForRead;
  GetKeys(ID, Key, SubKey, Ident, DefaultForRead, InModulKey);
  return GetID(Key, SubKey, Ident, SaveFileMask(DefaultForRead), InModulKey) + kValueSep + SaveFileMask(Value);
}

std::string SaveFileMask(const std::string& text) {
  std::string masked = MaskSpecialCharsNoEq(text);  // CR LF pairs are already %0D%0A
  std::string out;
  out.reserve(masked.size());
  for (char c : masked) {
    if (c == '\r')
      out += "%0D";
    else if (c == '\n')
      out += "%0A";
    else
      out += c;
  }
  return out;
}

std::string SaveFileUnmask(const std::string& text) {
  // A "%" of the text itself is "%25" here, so every "%0D" / "%0A" is a masked CR / LF.
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && text[i + 1] == '0' && (text[i + 2] == 'D' || text[i + 2] == 'A')) {
      out += text[i + 2] == 'D' ? '\r' : '\n';
      i += 2;
    } else {
      out += text[i];
    }
  }
  return UnmaskSpecialChars(out);
}

}  // namespace lorvik
