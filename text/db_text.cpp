// GetDBText and the other lookups on the text access record.
#include "text/db_text.h"

#include "core/exception_log.h"
#include "text/text_module.h"

namespace lorvik {

namespace {
constexpr int32_t kEnglishKey = 44;

TDBTextModule* ModuleOf(DB_text_t* p) { return p ? p->pDBTextModule.get() : nullptr; }

// Cuts the part before the first "#" off text (all of it when there is none).
std::string CutAtMark(std::string& text) {
  const size_t pos = text.find('#');
  std::string head;
  if (pos == std::string::npos) {
    head.swap(text);
  } else {
    head = text.substr(0, pos);
    text.erase(0, pos + 1);
  }
  return head;
}
}  // namespace

void SetDBTextLanguage(DB_text_t* p_DB_text, int32_t Language) {
  if (p_DB_text == nullptr) return;
  p_DB_text->fCurrLang = Language;
  if (TDBTextModule* m = ModuleOf(p_DB_text)) m->SetCurrentLanguage(Language, false);
}

int DBTextGetText(DB_text_t* p_DB_text, int32_t group, int32_t key, int32_t subkey, int32_t plural,
                  std::string& text, bool FailEmpty) {
  TDBTextModule* m = ModuleOf(p_DB_text);
  if (m == nullptr) {
    text = TextCodeText(group, key, subkey, plural);
    return kTextOffline;
  }
  return m->_GetText(group, key, subkey, plural, text, p_DB_text->fCurrLang, FailEmpty);
}

int DBTextGetTexts(DB_text_t* p_DB_text, int32_t group, bool First, int32_t& key, int32_t& subkey,
                   std::string& singular, std::string& plural) {
  TDBTextModule* m = ModuleOf(p_DB_text);
  if (m == nullptr) return kTextOffline;
  return m->_GetTexts(group, First, &key, &subkey, &singular, &plural, p_DB_text->fCurrLang, false);
}

bool GetDBTextEnglish(DB_text_t* p_DB_text, int32_t group, int32_t key, int32_t subkey, int32_t plural,
                      std::string& result) {
  TDBTextModule* m = ModuleOf(p_DB_text);
  if (m == nullptr || p_DB_text->fCurrLang == kEnglishKey) return false;
  std::string text;
  const int r = m->_GetText(group, key, subkey, plural, text, kEnglishKey, false);
  m->SetCurrentLanguage(p_DB_text->fCurrLang, false);
  if (r != 0) return false;
  result = text;
  return true;
}

void GetDBText(DB_text_t* p_DB_text, int32_t group, int32_t key, int32_t subkey, int32_t plural, bool FailEmpty,
               std::string& result) {
  int32_t used_key = key, used_subkey = subkey;
  try {
    std::string text;
    const int r = DBTextGetText(p_DB_text, group, key, subkey, plural, text, FailEmpty);
    result = text;
    if (r != 0 && group == 2) {
      if (key > 4000 && key < 5000) {
        const int32_t substitute = key % 100 != 0 ? key % 100 + 4100 : key - 1000;
        std::string sub_text;
        if (DBTextGetText(p_DB_text, group, substitute, subkey, plural, sub_text, FailEmpty) == 0) {
          result = sub_text;
          used_key = substitute;
        } else {
          std::string english;
          if (GetDBTextEnglish(p_DB_text, group, key, subkey, plural, english))
            result = english + "(" + TextCodeText(group, key, subkey, plural) + ")";
          else
            result = TextCodeText(group, key, subkey, plural);
        }
      } else if (subkey == 1) {
        std::string sub_text;
        if (DBTextGetText(p_DB_text, group, key, 0, plural, sub_text, FailEmpty) == 0) {
          result = sub_text;
          used_subkey = 0;
        }
      }
    }
  } catch (...) {
    NotifyHandledException();
    result = TextCodeText(group, key, subkey, plural);
  }
  if (p_DB_text != nullptr && p_DB_text->CollectTextKeysProc != nullptr)
    p_DB_text->CollectTextKeysProc(p_DB_text, group, used_key, used_subkey, plural != 0);
}

std::string GetDBText(DB_text_t* p_DB_text, int32_t group, int32_t key, int32_t subkey, int32_t plural) {
  std::string result;
  GetDBText(p_DB_text, group, key, subkey, plural, false, result);
  return result;
}

std::string FillTextMarks(std::string text, std::string args, bool AllMarks) {
  std::string out;
  do {
    out += CutAtMark(text);
    if (AllMarks) {
      out += CutAtMark(args);
    } else {
      out += args;
      args.clear();
    }
  } while (!text.empty() || !args.empty());
  return out;
}

void GetDBTextFmt(DB_text_t* p_DB_text, int32_t group, int32_t key, int32_t subkey, int32_t plural,
                  const std::string& args, bool AllMarks, std::string& result) {
  std::string text;
  GetDBText(p_DB_text, group, key, subkey, plural, false, text);
  result = FillTextMarks(std::move(text), args, AllMarks);
}

void GetLanguageNameByKey(DB_text_t* p_DB_text, int32_t key, std::string& name) {
  std::unique_ptr<DB_Language_t> lang;
  TDBTextModule* m = ModuleOf(p_DB_text);
  if (m != nullptr && m->FindLanguageByKey(key, lang) >= 0 && lang)
    name = lang->languagename;
  else
    name = "---";
}

}  // namespace lorvik
