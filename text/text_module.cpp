// The text module: opening the text database, language switching, caches, lookups, fallbacks.
#include "text/text_module.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string_view>

#include "core/conn_string.h"
#include "core/language_keys.h"
#include "core/exception_log.h"
#include "core/format.h"
#include "db/db_connection.h"
#include "db/offline_state.h"
#include "db/sql_dialect.h"
#include "graphics/font_info.h"
#include "platform/dac/conn_def.h"
#include "platform/os/codepage.h"
#include "text/iso_stamp.h"
#include "text/vtx_file.h"

namespace lorvik {

namespace {

constexpr int32_t kEnglish = 44;

// Fixed display names of some languages; 999 sorts last.
const std::map<int32_t, const char*> kFixedLanguageNames = {
    {1, "English/American"}, {7, "Russki"},     {30, "Ellenikoi"},  {33, "Francais"},
    {40, "Romana"},          {42, "Cestina"},   {44, "English/British"}, {66, "Thai"},
    {81, "Japanese"},        {82, "Korean"},    {86, "Chinese"},    {90, "Turkce"},
    {359, "Bulgarian"},      {421, "Slovencina"}, {886, "Trad. Chinese"}, {999, "zzzzzzzzzz"},
};

bool CommaListHas(const std::string& list, int32_t value) {
  const std::string wanted = std::to_string(value);
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string item = list.substr(start, end - start);
    item.erase(0, item.find_first_not_of(' '));
    item.erase(item.find_last_not_of(' ') + 1);
    if (item == wanted) return true;
    start = end + 1;
  }
  return false;
}

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The readable class name of an exception.
std::string ClassNameOf(const std::exception& e) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : typeid(e).name();
  std::free(name);
  return out;
}

std::string FileNameWithoutExtension(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

}  // namespace

static_assert(kWhichTextDB == qdbtTextDB);

static bool CodePageValid(int code_page) { return os::IsCodePageSupported(code_page); }

std::string TextCodeText(int32_t group, int32_t key, int32_t subkey, int32_t plural) {
  return "F," + std::to_string(group) + "," + std::to_string(key) + "," + std::to_string(subkey) + "," +
         std::to_string(plural);
}

std::string LanguageSortName(const DB_Language_t& language) {
  auto it = kFixedLanguageNames.find(language.languagekey);
  return it != kFixedLanguageNames.end() ? it->second : language.languagename;
}

TDBTextModule::TDBTextModule(int /*in_port*/, const std::string& /*in_url*/)
    : p_Lang_Format_Rec_(std::make_unique<lang_format_rec_t>()) {}

TDBTextModule::~TDBTextModule() = default;

std::string TDBTextModule::ConnectionString() const { return store_ ? store_->ConnectionString() : std::string(); }

// ---------------------------------------------------------------------------------- opening

int TDBTextModule::OpenDB(int32_t StartLanguage, const std::string& textdb_name, const std::string& ConnectionString,
                          const std::string& FDDBConnStr, std::string* p_ErrorString, bool ReadWrite,
                          int loginTimeout) {
  try {
    // The text is read once here, whichever way it came; entries and values are changed on the
    // read form and written by the one writer.
    dac::ConnectionDefinition def;
    bool read_only_file = false;
    if (!FDDBConnStr.empty()) {
      std::string conn;
      DecodeIniConnectionPassword(FDDBConnStr, conn);
      def = dac::ConnectionDefinition::Parse(conn, dac::ConnReading::kTolerant);
    } else if (!ConnectionString.empty()) {
      if (LowerAscii(std::filesystem::path(ConnectionString).extension().string()) == ".udl") {
        dac::ConnectionDefinition ole = dac::ConnectionDefinition::Parse(ReadUDLConnectionString(ConnectionString),
                                                                         dac::ConnReading::kTolerant);
        ResolveConnectionPassword(ole);
        DADIREZOZAdavizerov converter;
        if (ole.empty() || !converter.ApplyOleDBConnection(ole, FileNameWithoutExtension(ConnectionString)))
          throw std::runtime_error("The data link file cannot be used: " + ConnectionString);
        def = converter.Params();
      } else {
        def = dac::ConnectionDefinition::Parse(ConnectionString, dac::ConnReading::kTolerant);
      }
    } else if (LowerAscii(std::filesystem::path(textdb_name).extension().string()) == ".mdb") {
      def.Set("DriverID", "MSAcc");
      def.Set("Database", textdb_name);
      def.Set("Name", FileNameWithoutExtension(textdb_name));
      read_only_file = !ReadWrite;
      if (read_only_file) def.Set("ReadOnly", "True");
    } else {
      // an ODBC data source name
      def.Set("DriverID", "MSSQL");
      def.Set("DataSource", textdb_name);
    }
    if (loginTimeout > 0) def.Set("LoginTimeout", std::to_string(loginTimeout));
    const std::string conn = def.ToString();

    change_stamp_conn_.clear();
    if (read_only_file) {
      def.Remove("ReadOnly");
      change_stamp_conn_ = def.ToString();
    }

    if (store_) store_->Close();
    store_ = StoreFactory ? StoreFactory(conn) : MakeDacTextStore(conn);
    store_->SetConnectionEvents(ConnTXTModul);
    store_->Open();
    GetDBTypeOfOpenConnection(conn, store_->System(), Text_DB_Type, MsProvForOra, Text_DB_Schema, nullptr);

    avail_rows_ = store_->ReadLanguages();
    avail_filter_ = 0;
    LanguageList_.clear();
    CSList.clear();
    language_list_made_ = true;
    text_query_table_.clear();
    text_query_rows_.clear();
    for (const TextLanguageRow& row : avail_rows_) {
      if (row.intkey > 0) {
        auto lang = std::make_unique<DB_Language_t>();
        lang->languagekey = row.intkey;
        lang->tablename = row.tablename;
        lang->languagename = row.extname;
        lang->languagefree = row.free;
        lang->codepage = row.codepage;
        lang->charset = row.charset;
        lang->iso3166 = row.iso3166;
        lang->languageavail = row.free > 0;
        LanguageList_.push_back(std::move(lang));
        CSList.push_back({row.charset});
      } else if (row.intkey == -2) {
        double stamp;
        if (TryIso8601ToUtc(row.extname, stamp)) FLastChangeDateUTC = stamp;
      }
    }
    fDBOffline = false;
    SetSystemLanguage(StartLanguage);
    SetCurrentLanguage(StartLanguage, false);

    std::stable_sort(LanguageList_.begin(), LanguageList_.end(), [](const auto& a, const auto& b) {
      return LanguageSortName(*a) < LanguageSortName(*b);
    });
    return GetLastError();
  } catch (const std::exception& e) {
    // reason: `kTextOffline` tells the caller the texts are offline, and `p_ErrorString`, when it
    // asks for it, holds the exception's class and text
    if (p_ErrorString) *p_ErrorString = std::string("OpenDB( Text )\r") + ClassNameOf(e) + "\r" + e.what();
    if (store_) {
      try {
        store_->Close();
      } catch (...) {
        NotifyHandledException();  // the failure to open is what the caller hears of
      }
    }
    fDBOffline = true;
    return kTextOffline;
  }
}

int TDBTextModule::CloseDB() {
  int result = 0;
  try {
    if (store_) store_->Close();
  } catch (const std::exception& e) {
    NotifyHandledException();
    FireDatabaseExceptionEvent(kDBExcClosing, &e, false);
    result = 1;
  }
  avail_filter_ = 0;
  LanguageList_.clear();
  language_list_made_ = false;
  text_query_table_.clear();
  text_query_rows_.clear();
  p_Lang_Format_Rec_.reset();
  fDBOffline = true;
  return result;
}

// ---------------------------------------------------------------------------------- languages

const TextLanguageRow* TDBTextModule::AvailRow(int32_t key) const {
  for (const TextLanguageRow& row : avail_rows_)
    if (row.intkey == key) return &row;
  return nullptr;
}

bool TDBTextModule::SetCurrentLanguage(int32_t Language, bool IsSystemLang) {
  if (fDBOffline) return false;
  if (Language == FCurrentLanguage && avail_filter_ == Language && !(IsSystemLang && Language != FSystemLanguage))
    return true;
  if (Language <= 0) return true;
  try {
    const int code_page = TM_Codepage_from_key(Language, true);
    if (!CodePageValid(code_page)) {
      LastError = kTextLanguageNotSwitchable;
      return false;
    }
    avail_filter_ = Language;
    const TextLanguageRow* row = AvailRow(Language);
    if (row == nullptr) return true;
    LastError = 0;
    FCurrentLanguage = Language;
    FTableName = row->tablename;
    if (TDBTextCache* cache = EffectiveCache()) {
      if (cache->FIncomplete) ReloadTextCache(Language);
    } else {
      FCurrTextCache = CreateAndFillTextCache(Language, FTableName, IsSystemLang, false);
    }
    if (IsSystemLang) FSystemLanguage = Language;
    const bool system_locale =
        SystemLocaleId != 0 && (row->winkey == SystemLocaleId || row->winkey == (SystemLocaleId & 0x3FF));
    FillLanguageFormatRec(system_locale, Language);
    return true;
  } catch (const std::exception& e) {
    ReportDatabaseException(kDBExcUnclassified, &e);
    LastError = kTextLanguageNotSwitchable;
    return CodeForException(false);
  }
}

bool TDBTextModule::SetSystemLanguage(int32_t Language) {
  if (fDBOffline) return false;
  if (Language == FSystemLanguage && avail_filter_ == Language) return true;
  const int code_page = TM_Codepage_from_key(Language, true);
  if (!CodePageValid(code_page)) {
    LastError = kTextLanguageNotSwitchable;
    return false;
  }
  if (SetCurrentLanguage(Language, true)) FSystemLanguage = Language;
  return true;
}

int TDBTextModule::TM_Codepage_from_key(int32_t Sprach_Key, bool Reset) {
  int result;
  if (Reset && language_list_made_) {
    TM_CharSet_from_key(Sprach_Key, true);
    FCurrentCodePage = 0;
    for (const auto& lang : LanguageList_)
      if (lang->languagekey == Sprach_Key) FCurrentCodePage = lang->codepage;
    result = FCurrentCodePage;
  } else {
    result = Reset ? 0 : FCurrentCodePage;
  }
  if (result == 0) {
    result = LangKeyToCodePage(Sprach_Key);
  }
  return result;
}

int TDBTextModule::TM_CharSet_from_key(int32_t Sprach_Key, bool Reset) {
  int result;
  if (Reset && language_list_made_) {
    FCurrentCharSet = -1;
    for (const auto& lang : LanguageList_)
      if (lang->languagekey == Sprach_Key) FCurrentCharSet = lang->charset;
    result = FCurrentCharSet;
  } else {
    result = Reset ? -1 : FCurrentCharSet;
  }
  if (result == -1) {
    result = LangKeyToCharSet(Sprach_Key);
  }
  return result;
}

int TDBTextModule::FindLanguageByKey(int32_t Key, std::unique_ptr<DB_Language_t>& p_DB_Language) const {
  p_DB_Language.reset();
  for (size_t i = 0; i < LanguageList_.size(); ++i) {
    if (LanguageList_[i]->languagekey == Key) {
      p_DB_Language = std::make_unique<DB_Language_t>(*LanguageList_[i]);
      p_DB_Language->_index = static_cast<int32_t>(i);
      return static_cast<int>(i);
    }
  }
  return -1;
}

int TDBTextModule::FindLanguageByindex(int index, std::unique_ptr<DB_Language_t>& p_DB_Language) const {
  p_DB_Language.reset();
  if (index < 0 || index >= static_cast<int>(LanguageList_.size())) return -1;
  p_DB_Language = std::make_unique<DB_Language_t>(*LanguageList_[static_cast<size_t>(index)]);
  p_DB_Language->_index = index;
  return index;
}

bool TDBTextModule::LanguageIsAvailable(int32_t SprachKey) const {
  for (const auto& lang : LanguageList_)
    if (lang->languagekey == SprachKey) return lang->languageavail;
  return false;
}

std::string TDBTextModule::GetSystemLanguageTableName() const {
  for (const auto& lang : LanguageList_)
    if (lang->languagekey == FSystemLanguage) return lang->tablename;
  return std::string();
}

void TDBTextModule::FillLangKeysInList(std::vector<TIntObj>* Liste) const {
  if (Liste == nullptr) return;
  for (const auto& lang : LanguageList_) Liste->push_back({lang->languagekey});
}

void TDBTextModule::Refresh_Language_Available() {
  for (auto& lang : LanguageList_) {
    lang->languageavail = lang->languagefree > 0;
    if (lang->languagekey == kLangTradChinese && !CommaListHas(RareLanguages, kLangTradChinese))
      lang->languageavail = false;
  }
}

void TDBTextModule::FillLanguageFormatRec(bool SystemDefault, int32_t SysLang) {
  if (!p_Lang_Format_Rec_) p_Lang_Format_Rec_ = std::make_unique<lang_format_rec_t>();
  lang_format_rec_t& rec = *p_Lang_Format_Rec_;
  TDBTextCache* cache = CacheOf(SysLang);
  // A text the language lacks leaves its field empty: a code text is no separator.
  auto text = [&](int32_t key) {
    std::string t;
    if (cache && !cache->FindText(3, key, 1, 0, t)) t.clear();
    return t;
  };
  if (SystemDefault) {
    const FormatSettings& fs = ProcessFormatSettings();
    rec.decimalseparator = std::string(1, fs.decimal_separator);
    rec.dateseparator = std::string(1, fs.date_separator);
    rec.shortdateformat = fs.short_date_format;
    rec.timeseparator = std::string(1, fs.time_separator);
    rec.longtimeformat = fs.long_time_format;
  } else {
    rec.decimalseparator = text(1020);
    rec.dateseparator = text(1030);
    rec.shortdateformat = text(1040);
    rec.timeseparator = text(1060);
    rec.longtimeformat = text(1100);
  }
  rec.malpunkt = text(1000);
}

// ---------------------------------------------------------------------------------- caches

TDBTextCache* TDBTextModule::CacheOf(int32_t language) const {
  for (const auto& cache : FDBTextCaches)
    if (cache->FLanguage == language) return cache.get();
  return nullptr;
}

TDBTextCache* TDBTextModule::EffectiveCache() {
  const int32_t language = ForceSystemLanguage ? FSystemLanguage : FCurrentLanguage;
  if (FCurrTextCache && FCurrTextCache->FLanguage == language) return FCurrTextCache;
  FCurrTextCache = CacheOf(language);
  return FCurrTextCache;
}

bool TDBTextModule::LocalFileUsable() const {
  std::error_code ec;
  return UseLocalFile && !LocalFileFolder.empty() && std::filesystem::is_directory(LocalFileFolder, ec);
}

TDBTextCache* TDBTextModule::CreateAndFillTextCache(int32_t Language, const std::string& TableName,
                                                     bool IsSystemLang, bool IsReload) {
  FDBTextCaches.push_back(std::make_unique<TDBTextCache>(Language, TableName));
  TDBTextCache* cache = FDBTextCaches.back().get();
  const bool local = LocalFileUsable();
  const std::string path = LocalTextFilePath(LocalFileFolder, TableName);
  if (!IsReload && local) {
    std::vector<TextRow> rows;
    if (ReadLocalTextFile(path, rows)) {
      if (IsSystemLang) FSystemLanguage = Language;
      cache->FillAllTexts(rows);
      if (cache->FActualized >= FLastChangeDateUTC) return cache;
      cache->Clear();
    }
  }
  std::vector<TextRow> rows;
  try {
    if (!IsPlainTableName(TableName)) throw std::runtime_error("Invalid text table name: " + TableName);
    rows = store_->ReadTexts(TableName);
  } catch (...) {
    // a cache that could not be filled must not pass for the language's texts
    FDBTextCaches.pop_back();
    throw;
  }
  text_query_table_ = TableName;
  if (IsSystemLang) FSystemLanguage = Language;
  cache->FillAllTexts(rows);
  if (local) {
    const std::string stamp = UtcToIso8601(NowUtc());
    SetMarkerRow(rows, stamp);
    if (WriteLocalTextFile(path, rows)) {
      cache->AddText(kMarkerGroup, kMarkerKey, kMarkerSubKey, 0, "updated");
      cache->AddText(kMarkerGroup, kMarkerKey, kMarkerSubKey, 1, stamp);
    }
  }
  text_query_rows_ = std::move(rows);
  return cache;
}

void TDBTextModule::ReloadTextCache(int32_t Language) {
  if (fDBOffline) return;
  avail_filter_ = Language;
  const TextLanguageRow* row = AvailRow(Language);
  if (row == nullptr) return;
  const std::string table = row->tablename;
  const bool was_current = FCurrTextCache && FCurrTextCache->FLanguage == Language;
  if (was_current) FCurrTextCache = nullptr;
  FDBTextCaches.erase(std::remove_if(FDBTextCaches.begin(), FDBTextCaches.end(),
                                     [&](const auto& c) { return c->FLanguage == Language; }),
                      FDBTextCaches.end());
  TDBTextCache* cache = CreateAndFillTextCache(Language, table, Language == FSystemLanguage, true);
  if (was_current) FCurrTextCache = cache;
}

TDBTextCache* TDBTextModule::EnglishCache() {
  if (TDBTextCache* cache = CacheOf(kEnglish)) return cache;
  if (UseAltEngText == aetWithCache && !fDBOffline) return CreateAndFillTextCache(kEnglish, "ENG", false, false);
  FDBTextCaches.push_back(std::make_unique<TDBTextCache>(kEnglish, "ENG"));
  FDBTextCaches.back()->FIncomplete = true;
  return FDBTextCaches.back().get();
}

bool TDBTextModule::EnglishFallback(int32_t group, int32_t key, int32_t subkey, int32_t plural, std::string& text) {
  text.clear();
  if (UseAltEngText == aetDeactivated) return false;
  TDBTextCache* eng = EnglishCache();
  if (eng->FindText(group, key, subkey, plural, text)) return true;
  if (UseAltEngText == aetWithCache) {
    text.clear();
    return false;
  }
  if (fDBOffline) return false;
  std::optional<TextRow> row = store_->ReadText("ENG", group, key, subkey);
  if (row) {
    // keep both texts of the row, so that the other form is not later taken for missing
    eng->AddText(group, key, subkey, 0, row->singular);
    eng->AddText(group, key, subkey, 1, row->plural);
    text = plural == 0 ? row->singular : row->plural;
  } else {
    eng->AddText(group, key, subkey, plural, std::string());
  }
  return !text.empty();
}

// ---------------------------------------------------------------------------------- lookups

int TDBTextModule::_GetText(int32_t gr_nr, int32_t key, int32_t subkey, int32_t txt_art, std::string& ret_str,
                            int32_t SysLang, bool /*FailEmpty*/) {
  try {
    SetCurrentLanguage(SysLang, false);
    if (TDBTextCache* cache = EffectiveCache()) {
      if (cache->FindText(gr_nr, key, subkey, txt_art, ret_str)) return 0;
      std::string english;
      if (EnglishFallback(gr_nr, key, subkey, txt_art, english) && !english.empty()) {
        ret_str = english + "(" + TextCodeText(gr_nr, key, subkey, txt_art) + ")";
        return 0;
      }
      ret_str = TextCodeText(gr_nr, key, subkey, txt_art);
      return kTextNotFound;
    }
    ret_str = TextCodeText(gr_nr, key, subkey, txt_art);
    if (NurNummern) return 0;
    if (fDBOffline) return kTextOffline;
    if (gr_nr < 1 || gr_nr > 7 || FTableName.empty() || !IsPlainTableName(FTableName)) return kTextNotFound;
    std::optional<TextRow> row = store_->ReadText(FTableName, gr_nr, key, subkey);
    int result = kTextNotFound;
    if (row) {
      ret_str = txt_art == 0 ? row->singular : row->plural;
      result = 0;
    }
    if (!ProbeDatabase()) {
      const std::runtime_error lost("DataBase Not available");
      ReportDatabaseException(kDBExcLost, &lost);
      return kTextNotFound;
    }
    return result;
  } catch (const std::exception& e) {
    ret_str = TextCodeText(gr_nr, key, subkey, txt_art);
    ReportDatabaseException(kDBExcOther, &e);
    return CodeForException(kTextNotFound);
  }
}

void TDBTextModule::GetTextString(int32_t Group, int32_t Key, int32_t SubKey, int32_t Plural, int32_t Language,
                                  std::string& Text) {
  _GetText(Group, Key, SubKey, Plural, Text, Language, false);
}

int TDBTextModule::_GetTexts(int32_t gr_nr, bool First, int32_t* TextKey, int32_t* SubKey, std::string* ret_str_s,
                             std::string* ret_str_p, int32_t SysLang, bool FailEmpty) {
  if (fDBOffline) return kTextOffline;
  try {
    SetSystemLanguage(SysLang);
    SetMissingTextEmpty = FailEmpty;
    if (!TextKey || !SubKey || !ret_str_s || !ret_str_p) return -1;
    if (TDBTextCache* cache = EffectiveCache()) {
      return First ? cache->GetFirstTextOfGroup(gr_nr, *TextKey, *SubKey, *ret_str_s, *ret_str_p)
                   : cache->GetNextTextOfGroup(*TextKey, *SubKey, *ret_str_s, *ret_str_p);
    }
    if (gr_nr < 1 || gr_nr > 7 || FTableName.empty() || !IsPlainTableName(FTableName)) return -1;
    if (First) {
      text_query_rows_ = store_->ReadGroup(FTableName, gr_nr);
      text_query_table_ = FTableName;
      text_query_pos_ = 0;
    }
    if (text_query_pos_ >= text_query_rows_.size() || text_query_rows_[text_query_pos_].group != gr_nr) return -1;
    const TextRow& row = text_query_rows_[text_query_pos_++];
    *TextKey = row.key;
    *SubKey = row.subkey;
    *ret_str_s = row.singular;
    *ret_str_p = row.plural;
    return 0;
  } catch (const std::exception&) {
    return CodeForException(-1);
  }
}

bool TDBTextModule::FindText(int32_t TxtGroup, int32_t TxtKey, int32_t TxtSubKey, int32_t TxtPlural,
                             std::string& TextFound) {
  TextFound.clear();
  TDBTextCache* cache = EffectiveCache();
  return cache && cache->FindText(TxtGroup, TxtKey, TxtSubKey, TxtPlural, TextFound);
}

bool TDBTextModule::FindTextKeys(const std::string& Text_in, int32_t& TxtGroup, int32_t& TxtKey, int32_t& TxtSubKey,
                                 int32_t& TxtPlural, bool CaseSens) {
  TDBTextCache* cache = EffectiveCache();
  if (!cache) {
    TxtGroup = TxtKey = TxtSubKey = TxtPlural = 0;
    return false;
  }
  return cache->FindTextKeys(Text_in, TxtGroup, TxtKey, TxtSubKey, TxtPlural, CaseSens);
}

// ---------------------------------------------------------------------------------- changes

void TDBTextModule::AddText(int32_t Language, int32_t Group, int32_t Key, int32_t SubKey, int32_t Plural,
                            const std::string& Text) {
  if (fDBOffline) return;
  if (TDBTextCache* cache = CacheOf(Language)) cache->AddText(Group, Key, SubKey, Plural, Text);
}

void TDBTextModule::DeleteText(int32_t Language, int32_t Group, int32_t Key, int32_t SubKey, int32_t Plural,
                               bool DelPerm) {
  if (fDBOffline) return;
  TDBTextCache* cache = CacheOf(Language);
  if (cache) cache->DeleteText(Group, Key, SubKey, Plural);
  if (!DelPerm) return;
  const TextLanguageRow* row = AvailRow(Language);
  const std::string table = row ? row->tablename : cache ? cache->FTableName : std::string();
  if (table.empty() || !IsPlainTableName(table)) return;
  try {
    store_->DeleteText(table, Group, Key, SubKey);
  } catch (const std::exception&) {
    NotifyHandledException();
    // the cache is what the program shows; a failed delete only keeps the row for the next start
  }
}

void TDBTextModule::RefreshTXTDB() {
  if (fDBOffline || text_query_table_.empty()) return;
  try {
    text_query_rows_ = store_->ReadTexts(text_query_table_);
  } catch (const std::exception& e) {
    ReportDatabaseException(kDBExcOther, &e);
  }
}

bool TDBTextModule::ActualizeChangeDate() {
  if (!store_) return false;
  try {
    FLastChangeDateUTC = NowUtc();
    if (change_stamp_conn_.empty()) {
      store_->WriteChangeStamp(UtcToIso8601(FLastChangeDateUTC));
    } else {
      auto writer = StoreFactory ? StoreFactory(change_stamp_conn_) : MakeDacTextStore(change_stamp_conn_);
      writer->Open();
      writer->WriteChangeStamp(UtcToIso8601(FLastChangeDateUTC));
      writer->Close();
    }
    if (!fDBOffline) avail_rows_ = store_->ReadLanguages();
    return true;
  } catch (const std::exception& e) {
    ReportDatabaseException(kDBExcOther, &e);
    return CodeForException(false);
  }
}

// ---------------------------------------------------------------------------------- state

int TDBTextModule::GetLastError() {
  const int e = LastError;
  LastError = 0;
  return e;
}

int TDBTextModule::GetConnectionState() const {
  if (!store_ || !store_->Connected()) return kConnStateNotConnected;
  if (fDBOffline) return kConnStateOffline;
  return kConnStateConnected;
}

bool TDBTextModule::ProbeDatabase() { return store_ && store_->Probe(); }

void TDBTextModule::ReportDatabaseException(int exceptionType, const std::exception* e) {
  if (fDBOffline) return;
  FireDatabaseExceptionEvent(exceptionType, e, exceptionType == kDBExcLost ? false : ProbeDatabase());
  fDBOffline = true;
}

void TDBTextModule::FireDatabaseExceptionEvent(int exceptionType, const std::exception* e, bool DBAvailable) {
  if (!OnDatabaseConnectionLostEvent) return;
  if (exceptionType == kDBExcUnclassified && e != nullptr) {
    if (dynamic_cast<const EOleException*>(e)) exceptionType = kDBExcOle;
    else if (dynamic_cast<const dac::DacError*>(e)) exceptionType = kDBExcDatabase;
  }
  std::string message;
  if (exceptionType == kDBExcOle && e != nullptr) {
    if (const auto* ole = dynamic_cast<const EOleException*>(e)) message = GetOleExceptionText(*ole);
    else message = e->what();
  } else if (exceptionType != kDBExcClosing && exceptionType != kDBExcUnclassified && e != nullptr) {
    message = e->what();
  }
  OnDatabaseConnectionLostEvent(this, kWhichTextDB, message, !DBAvailable);
}

}  // namespace lorvik
