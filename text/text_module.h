// The multilingual text module: the language list of a TEXT database, one text cache per
// language, an optional local mirror file per language, and the text lookup with its fallbacks.
//
// A module that is constructed but never opened stays offline: every lookup answers with its
// code text ("F,group,key,subkey,plural") and -20006, and no database is touched.
// Used from one thread; it takes no lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/sql_dialect.h"
#include "text/db_language.h"
#include "text/text_cache.h"
#include "text/text_store.h"

namespace lorvik {

// Result codes of the module.
inline constexpr int kTextNotFound = -1;
inline constexpr int kTextLanguageNotSwitchable = -20004;
inline constexpr int kTextOffline = -20006;

enum TUseAltEngText { aetDeactivated, aetWithoutCache, aetWithCache };

// The database a lost-connection event of the module is about: the text database (the first
// of the connection layer's database kinds).
inline constexpr int kWhichTextDB = 0;

class TDBTextModule;
// Lost-connection handler of the module: (module, kWhichTextDB, message, database lost).
using TTextDatabaseExceptionEvent = std::function<void(TDBTextModule* Sender, int WhichDP,
                                                       const std::string& ExceptionMessage, bool DatabaseLost)>;

// The code text of a missing text: "F,1,2,3,0".
std::string TextCodeText(int32_t group, int32_t key, int32_t subkey, int32_t plural);

// Where TXTAVAIL gives no code page or character set, the module takes the language-key tables
// of the font table (graphics/font_info.h). Code pages are checked with the code-page
// conversions of platform/os.

// Makes the store of a connection string; the default makes one on the data-access layer.
using TextStoreFactory = std::function<std::unique_ptr<TextStore>(const std::string& connection_string)>;

class TDBTextModule {
 public:
  // Port and host are accepted and not used.
  explicit TDBTextModule(int in_port = 8080, const std::string& in_url = std::string());
  virtual ~TDBTextModule();
  TDBTextModule(const TDBTextModule&) = delete;
  TDBTextModule& operator=(const TDBTextModule&) = delete;

  // Opens the text database: FDDBConnStr when given, else ConnectionString, else textdb_name
  // (an ".mdb" file on the embedded driver). 0 or the last error; -20006 with p_ErrorString
  // filled when opening fails (the module then stays offline).
  int OpenDB(int32_t StartLanguage, const std::string& textdb_name, const std::string& ConnectionString,
             const std::string& FDDBConnStr, std::string* p_ErrorString, bool ReadWrite, int loginTimeout);
  // 0, or 1 when closing failed.
  int CloseDB();

  // The lookup: 0 found; -1 missing (code text); -20006 offline (code text).
  virtual int _GetText(int32_t gr_nr, int32_t key, int32_t subkey, int32_t txt_art, std::string& ret_str,
                       int32_t SysLang, bool FailEmpty);
  virtual void GetTextString(int32_t Group, int32_t Key, int32_t SubKey, int32_t Plural, int32_t Language,
                             std::string& Text);
  // Enumerates a group: 0 while a text is delivered, -1 at the end or on failure, -20006 offline.
  int _GetTexts(int32_t gr_nr, bool First, int32_t* TextKey, int32_t* SubKey, std::string* ret_str_s,
                std::string* ret_str_p, int32_t SysLang, bool FailEmpty);

  bool SetCurrentLanguage(int32_t Language, bool IsSystemLang);
  bool SetSystemLanguage(int32_t Language);

  bool FindText(int32_t TxtGroup, int32_t TxtKey, int32_t TxtSubKey, int32_t TxtPlural, std::string& TextFound);
  bool FindTextKeys(const std::string& Text_in, int32_t& TxtGroup, int32_t& TxtKey, int32_t& TxtSubKey,
                    int32_t& TxtPlural, bool CaseSens);

  // Cache only; the database is not written. Nothing offline.
  void AddText(int32_t Language, int32_t Group, int32_t Key, int32_t SubKey, int32_t Plural, const std::string& Text);
  // Cache, and with DelPerm the database row (its failure ignored). Nothing offline.
  void DeleteText(int32_t Language, int32_t Group, int32_t Key, int32_t SubKey, int32_t Plural, bool DelPerm);
  void ReloadTextCache(int32_t Language);
  void RefreshTXTDB();
  // Writes the change stamp row with the current UTC time; false when the database failed. A
  // text database opened read-only from its .mdb name gets the row through a short-lived
  // writable connection of its own, so marking a change still works there.
  bool ActualizeChangeDate();

  // Index of the language, or -1; on success a new copy of its record (owned by the caller).
  int FindLanguageByKey(int32_t Key, std::unique_ptr<DB_Language_t>& p_DB_Language) const;
  int FindLanguageByindex(int index, std::unique_ptr<DB_Language_t>& p_DB_Language) const;
  bool LanguageIsAvailable(int32_t SprachKey) const;
  std::string GetSystemLanguageTableName() const;
  void FillLangKeysInList(std::vector<TIntObj>* Liste) const;
  void Refresh_Language_Available();

  void FillLanguageFormatRec(bool SystemDefault, int32_t SysLang);
  TDBTextCache* CreateAndFillTextCache(int32_t Language, const std::string& TableName, bool IsSystemLang,
                                       bool IsReload);
  int TM_Codepage_from_key(int32_t Sprach_Key, bool Reset);
  int TM_CharSet_from_key(int32_t Sprach_Key, bool Reset);

  // LastError, reset to 0.
  int GetLastError();
  // The connection states GetConnectionState answers.
  static constexpr int kConnStateConnected = 1, kConnStateNotConnected = 2, kConnStateOffline = 3;
  int GetConnectionState() const;
  void FireDatabaseExceptionEvent(int exceptionType, const std::exception* e, bool DBAvailable);

  // Properties.
  int32_t SystemLanguage() const { return FSystemLanguage; }
  int32_t CurrentLanguage() const { return FCurrentLanguage; }
  bool ForceSystemLanguage = false;
  TDBSystem DB_Type() const { return Text_DB_Type; }
  // Set by the program that watches its connections (nil: the loss is only marked offline).
  TTextDatabaseExceptionEvent OnDatabaseConnectionLostEvent;
  std::string ConnectionString() const;
  TUseAltEngText UseAltEngText = aetDeactivated;
  bool UseLocalFile = false;
  std::string LocalFileFolder;
  bool IsOffline() const { return fDBOffline; }
  bool TextDBIsOpen() const { return !fDBOffline; }

  // The language list in display-name order (empty before OpenDB).
  const std::vector<std::unique_ptr<DB_Language_t>>& LanguageList() const { return LanguageList_; }
  const lang_format_rec_t* p_Lang_Format_Rec() const { return p_Lang_Format_Rec_.get(); }

  // Windows locale identifier of the machine's locale (0: none); a language whose WINKEY is it
  // (or its primary language) takes its number formats from the process's settings. Left at 0
  // unless the program sets it: the process's settings start as the fixed invariant ones, not
  // the machine's, so matching the machine's language to them would replace that language's
  // own separators by "." and MM/dd/yyyy. A program that fills ProcessFormatSettings() for
  // the machine sets this id with them.
  int32_t SystemLocaleId = 0;
  bool NurNummern = false;
  bool SetMissingTextEmpty = false;
  std::vector<TIntObj> CSList;  // character sets of the languages, in TXTAVAIL order
  std::string RareLanguages;    // comma list of keys that must be named to count as available
  std::string Text_DB_Schema;
  bool MsProvForOra = false;
  double FLastChangeDateUTC = 25569.0;  // 1970-01-01

  // Receiver of the text connection's lost, restored and recover notifications; not owned.
  TConnTXTModulBasis* ConnTXTModul = nullptr;

  // How the store of a connection string is made (tests plug in their own).
  TextStoreFactory StoreFactory;

 private:
  TDBTextCache* CacheOf(int32_t language) const;
  TDBTextCache* EffectiveCache();
  TDBTextCache* EnglishCache();
  bool EnglishFallback(int32_t group, int32_t key, int32_t subkey, int32_t plural, std::string& text);
  const TextLanguageRow* AvailRow(int32_t key) const;
  bool LocalFileUsable() const;
  void ReportDatabaseException(int exceptionType, const std::exception* e);
  bool ProbeDatabase();

  std::unique_ptr<TextStore> store_;
  std::string change_stamp_conn_;  // writable form of a read-only connection; empty otherwise
  std::vector<TextLanguageRow> avail_rows_;  // TEXT_AVAILABLE
  int32_t avail_filter_ = 0;                 // language TEXT_AVAILABLE is filtered to (0: none)

  int32_t FCurrentLanguage = 0;
  int32_t FSystemLanguage = 0;
  int FCurrentCodePage = 0;
  int FCurrentCharSet = 0;
  std::string FTableName;
  TDBSystem Text_DB_Type = TDBSystem::kAccess;
  int LastError = 0;
  std::vector<std::unique_ptr<TDBTextCache>> FDBTextCaches;
  TDBTextCache* FCurrTextCache = nullptr;
  bool fDBOffline = true;
  std::vector<std::unique_ptr<DB_Language_t>> LanguageList_;
  bool language_list_made_ = false;
  std::unique_ptr<lang_format_rec_t> p_Lang_Format_Rec_;
  // Rows of the language table last read, for direct lookups and group enumeration.
  std::string text_query_table_;
  std::vector<TextRow> text_query_rows_;
  size_t text_query_pos_ = 0;
};

// Display-name order of the language list: a fixed name for some keys, else languagename;
// ordinal, case-sensitive.
std::string LanguageSortName(const DB_Language_t& language);

}  // namespace lorvik
