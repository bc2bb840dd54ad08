// Translates free-text field values between languages with the dictionary of group 8 of the
// text database (same key and plural flag in two languages name the same term).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "text/text_cache.h"

namespace lorvik {

// Loaded dictionaries stay for the translator's lifetime. Not thread-safe.
class TFieldTranslator {
 public:
  // Fills `group` (group 8) with the dictionary of a language; false when the language has no
  // table or the database cannot be read (the next use tries again).
  using DictionaryLoader =
      std::function<bool(const std::string& connstr, int32_t language, TTextGroupObj& group)>;

  // Without a loader the dictionaries are read from the text database named by in_connstr
  // (LoadFieldDictionaryFromDB).
  explicit TFieldTranslator(std::string in_connstr, DictionaryLoader loader = {});

  // The text with known terms and phrases replaced (longest run of tokens first); the text
  // unchanged when a dictionary cannot be loaded or nothing is known.
  std::string TryTranslate(int32_t SourceLang, int32_t DestLang, const std::string& TransText);

  const std::string& connstr() const { return connstr_; }

 private:
  TTextGroupObj* Dictionary(int32_t language);
  std::string TranslateTokens(const std::vector<std::string>& tokens, size_t first, size_t last,
                              const TTextGroupObj& source, const TTextGroupObj& dest) const;

  std::string connstr_;
  DictionaryLoader loader_;
  std::map<int32_t, std::unique_ptr<TTextGroupObj>> LanguageList;
};

// Reads group 8 of a language from the text database of a connection string (its own
// connection, named from "FTAL"); false when the language is unknown or the database fails.
bool LoadFieldDictionaryFromDB(const std::string& connstr, int32_t language, TTextGroupObj& group);

// Cuts a text into alternating runs of characters above code 64 (letters, non-ASCII) and of
// 64 or below (digits, blanks, punctuation).
std::vector<std::string> CutTranslationTokens(const std::string& text);

}  // namespace lorvik
