// The save lists of graphic and system settings: settings collected while writes are deferred
// or the configuration database is offline, and the private save files they go to.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lorvik {

// Pending settings keyed by a chr(4)-separated ID (compared without regard to case), in the
// order they were first added, plus the lines of a save file. Not thread-safe.
class TKoKoSaverBase {
 public:
  explicit TKoKoSaverBase(const char* prefix) : prefix_(prefix) {}
  virtual ~TKoKoSaverBase() = default;

  std::vector<std::string> filelist;
  std::vector<std::pair<std::string, std::string>> SaveList;  // ID, value
  bool SaveNow = true;
  int SaveUserKey = 0;
  int SaveGroupKey = 0;
  std::string TMPPath;

  const std::string& Prefix() const { return prefix_; }
  void ClearList() {
    SaveList.clear();
    index_.clear();
  }
  // The latest value of an ID wins; a new ID goes to the end.
  void AddID(const std::string& ID, const std::string& Value);
  // The pending value of ID, "" when it is not listed.
  [[nodiscard]] std::string GetFromToList(const std::string& ID) const;
  // The pending value at position i of SaveList, "" past its end.
  [[nodiscard]] std::string GetID(size_t i) const { return i < SaveList.size() ? SaveList[i].second : std::string(); }
  // Loads the save files of this kind in TMPPath into filelist, each replacing the one before (so
  // the last in name order stays); only own regular files in a private folder count. False when
  // the folder is not private or a file could not be read.
  [[nodiscard]] bool LoadFromFile();
  // TMPPath/prefix_U_G.txt.
  [[nodiscard]] std::string FileName() const;
  // Writes filelist (CR LF line ends) to FileName(), replacing an older file, created 0600
  // without following links. True when nothing was to be written or all was written.
  [[nodiscard]] bool SaveToFile() const;

 private:
  // The upper-case ID -> its position in SaveList.
  std::unordered_map<std::string, size_t> index_;
  // The position of ID in SaveList, SaveList.size() when it is not listed.
  [[nodiscard]] size_t Find(const std::string& ID) const;
  std::string prefix_;
};

class TKoKoGraphicSaver : public TKoKoSaverBase {
 public:
  TKoKoGraphicSaver() : TKoKoSaverBase("TKoKoGraphicSaver") {}
  using TKoKoSaverBase::GetID;
  [[nodiscard]] static std::string GetID(int Key, int SubKey, int Cont, int SCont, const std::string& Ident,
                                         int InModulKey);
  static void GetKeys(const std::string& ID, int& Key, int& SubKey, int& Cont, int& SCont, std::string& Ident,
                      int& InModulKey);
  void AddToList(int Key, int SubKey, int Cont, int SCont, const std::string& Ident, int InModulKey,
                 const std::string& Value) {
    AddID(GetID(Key, SubKey, Cont, SCont, Ident, InModulKey), Value);
  }
  // The save-file line of a listed setting.
  [[nodiscard]] static std::string FileLine(const std::string& ID, const std::string& Value);
};

class TKoKoSystemSaver : public TKoKoSaverBase {
 public:
  TKoKoSystemSaver() : TKoKoSaverBase("KoKoSystemSaver") {}
  using TKoKoSaverBase::GetID;
  [[nodiscard]] static std::string GetID(int Key, int SubKey, const std::string& Ident,
                                         const std::string& DefaultForRead, int InModulKey);
  static void GetKeys(const std::string& ID, int& Key, int& SubKey, std::string& Ident, std::string& DefaultForRead,
                      int& InModulKey);
  void AddToList(int Key, int SubKey, const std::string& Ident, const std::string& DefaultForRead, int InModulKey,
                 const std::string& Value) {
    AddID(GetID(Key, SubKey, Ident, DefaultForRead, InModulKey), Value);
  }
  [[nodiscard]] static std::string FileLine(const std::string& ID, const std::string& Value);
};

// The own regular save files "prefix_*.txt" of a folder, in name order.
[[nodiscard]] std::vector<std::string> OwnSaveFiles(const std::string& folder, const std::string& prefix);
// The non-empty CR LF separated lines of a save file.
[[nodiscard]] std::vector<std::string> ReadSaveFileLines(const std::string& path);

// Save-file masking: MaskSpecialCharsNoEq, and a lone CR or LF as %0D / %0A so that no value can
// split a line. SaveFileUnmask reverses it.
[[nodiscard]] std::string SaveFileMask(const std::string& text);
[[nodiscard]] std::string SaveFileUnmask(const std::string& text);

}  // namespace lorvik
