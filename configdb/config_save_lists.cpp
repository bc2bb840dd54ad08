// The save lists of graphic and system settings: written through one writer for both kinds,
// kept in private save files while the database is offline, replayed on the next opening.
#include "configdb/config_stores.h"

#include <filesystem>
#include <algorithm>
#include <stdexcept>

#include "core/exception_log.h"
#include "platform/os/file_writes.h"
#include "platform/os/number_text.h"
#include "platform/os/private_files.h"

namespace lorvik {

namespace {

// The current keys a list write or replay changes, put back when it ends.
struct KeyGuard {
  explicit KeyGuard(TConfigSession& c)
      : c_(c), user_(c.UserKey()), sysgroup_(c.SystemGroupKey()), saveuser_(c.SaveUserKey()),
        savegroup_(c.SaveGroupKey()), ctx_(c.ContextKey()), subctx_(c.ContextSubKey()) {}
  ~KeyGuard() {
    try {
      c_.SetContextKey(ctx_);
      c_.SetContextSubKey(subctx_);
      c_.SetUserKey(user_);
      c_.SetSystemGroupKey(sysgroup_);
      if (c_.SaveUserKey() != saveuser_) c_.SetSaveUserKey(saveuser_);
      if (c_.SaveGroupKey() != savegroup_) c_.SetSaveGroupKey(savegroup_);
    } catch (...) {
      NotifyHandledException();  // a destructor restores what it can
    }
  }
  TConfigSession& c_;
  int user_, sysgroup_, saveuser_, savegroup_, ctx_, subctx_;
};

// The owner a save file of the list is named after: the save user or group, else the user.
void SetOwner(TKoKoSaverBase& s, const TConfigSession& c) {
  if (c.SaveUserKey() < 0 && c.SaveGroupKey() < 0) {
    s.SaveUserKey = c.UserKey();
    s.SaveGroupKey = -1;
  } else if (c.SaveUserKey() < 0) {
    s.SaveUserKey = -1;
    s.SaveGroupKey = c.SaveGroupKey();
  } else {
    s.SaveUserKey = c.SaveUserKey();
    s.SaveGroupKey = -1;
  }
  s.TMPPath = c.TMPPath();
}

// One pending setting of a list, whichever kind.
struct Pending {
  int Key = 0, SubKey = 0, Modul = 0;
  std::string Ident, DefaultForRead;
  bool graphic = false;
  int Cont = 0, SCont = 0;  // graphic settings only
};

Pending Unpack(const TKoKoGraphicSaver&, const std::string& id) {
  Pending p;
  p.graphic = true;
  TKoKoGraphicSaver::GetKeys(id, p.Key, p.SubKey, p.Cont, p.SCont, p.Ident, p.Modul);
  return p;
}

Pending Unpack(const TKoKoSystemSaver&, const std::string& id) {
  Pending p;
  TKoKoSystemSaver::GetKeys(id, p.Key, p.SubKey, p.Ident, p.DefaultForRead, p.Modul);
  return p;
}

// The query a kind of setting is written through.
dac::Query& WriteQuery(TConfigSession& s, const TKoKoGraphicSaver&) { return *s.ADOLORVIK_GRAPHICSMODUL; }
dac::Query& WriteQuery(TConfigSession& s, const TKoKoSystemSaver&) { return *s.ADOLORVIK_SYSTEMMODUL; }

}  // namespace

template <class Saver>
bool TConfigSaveLists::Write(Saver& saver, bool error_newlist) {
  KeyGuard guard(s_);
  saver.SaveNow = true;
  saver.filelist.clear();
  SetOwner(saver, s_);
  bool all = true;
  const auto pending = saver.SaveList;
  for (const auto& [id, value] : pending) {
    const Pending p = Unpack(saver, id);
    if (p.graphic) {
      s_.FContextKey = p.Cont;
      s_.FContextSubKey = p.SCont;
    }
    if (!s_.CheckDBOffline()) {
      bool failed = false;
      settings_.WriteLevelledString(WriteQuery(s_, saver), p.Key, p.Ident, value, p.DefaultForRead, p.Modul, 0, 0,
                                    p.SubKey, &failed);
      if (failed) all = false;
    }
    if (s_.CheckDBOffline()) {
      all = false;
      if (error_newlist) saver.filelist.push_back(Saver::FileLine(id, value));
    }
  }
  if (s_.CheckDBOffline() && error_newlist) all = saver.SaveToFile();
  saver.ClearList();
  saver.filelist.clear();
  saver.SaveNow = s_.FSaveUserKey < 0 && s_.FSaveGroupKey < 0;
  return all;
}

namespace {

// The whole text as a decimal integer (blanks and a sign before it allowed), else `fallback`.
int WholeNumberOr(const std::string& s, int fallback) {
  const size_t start = s.find_first_not_of(" \t\n\v\f\r");
  if (start == std::string::npos) return fallback;
  return os::ReadInt32(std::string_view(s).substr(start)).value_or(fallback);
}

// User and group numbers of "Prefix_U_G.txt".
void OwnerOfFile(const std::string& path, int& user, int& group) {
  std::string name = std::filesystem::path(path).filename().string();
  name = name.substr(name.find('_') + 1);
  size_t us = name.find('_');
  user = WholeNumberOr(name.substr(0, us), -1);
  std::string rest = us == std::string::npos ? std::string() : name.substr(us + 1);
  group = WholeNumberOr(rest.substr(0, rest.find('.')), -1);
}

void AddSavedLine(TKoKoGraphicSaver& saver, const std::string& id, const std::string& value) {
  int Key, SubKey, Cont, SCont, Modul;
  std::string Ident;
  TKoKoGraphicSaver::GetKeys(id, Key, SubKey, Cont, SCont, Ident, Modul);
  saver.AddToList(Key, SubKey, Cont, SCont, Ident, Modul, value);
}

void AddSavedLine(TKoKoSystemSaver& saver, const std::string& id, const std::string& value) {
  int Key, SubKey, Modul;
  std::string Ident, DefaultForRead;
  TKoKoSystemSaver::GetKeys(id, Key, SubKey, Ident, DefaultForRead, Modul);
  saver.AddToList(Key, SubKey, Ident, SaveFileUnmask(DefaultForRead), Modul, value);
}

}  // namespace

template <class Saver>
void TConfigSaveLists::Replay(Saver& saver) {
  // The folder is checked as the files are: in a folder another user can reach, files could be
  // placed or swapped, so nothing in it is replayed or deleted.
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(s_.TMPPath(), ec))) return;
  std::string why;
  if (!os::IsPrivateFolder(s_.TMPPath(), &why)) {
    s_.LogSaveFiles("Save files of " + saver.Prefix() + " not replayed: " + why);
    return;
  }
  KeyGuard guard(s_);
  for (const std::string& path : OwnSaveFiles(s_.TMPPath(), saver.Prefix())) {
    int user, group;
    OwnerOfFile(path, user, group);
    s_.SetUserKey(user);
    s_.SetSystemGroupKey(s_.FindGroupKey(user));
    if (group >= 0) {
      s_.SetSaveUserKey(-1);
      s_.SetSaveGroupKey(group);
    }
    saver.ClearList();
    saver.filelist = ReadSaveFileLines(path);
    for (const std::string& line : saver.filelist) {
      const size_t sep = line.find('\x05');
      const std::string value = sep == std::string::npos ? std::string() : SaveFileUnmask(line.substr(sep + 1));
      AddSavedLine(saver, line.substr(0, sep), value);
    }
    saver.filelist.clear();
    // A save file left behind would be replayed again: its removal failing is an error.
    if (std::string why; Write(saver, false) && !os::RemoveFile(path, &why)) throw std::runtime_error(why);
    if (group >= 0) s_.SetSaveGroupKey(-1);
  }
}

template bool TConfigSaveLists::Write(TKoKoGraphicSaver&, bool);
template bool TConfigSaveLists::Write(TKoKoSystemSaver&, bool);
template void TConfigSaveLists::Replay(TKoKoGraphicSaver&);
template void TConfigSaveLists::Replay(TKoKoSystemSaver&);

}  // namespace lorvik
