// Phrase-by-phrase translation of field values through the group-8 dictionaries.
#include "text/field_translator.h"

namespace lorvik {

namespace {
constexpr int32_t kDictionaryGroup = 8;

// UTF-8 lead and continuation bytes are all above 64, so classifying bytes classifies characters.
bool IsWordByte(char c) { return static_cast<unsigned char>(c) > 64; }
}  // namespace

std::vector<std::string> CutTranslationTokens(const std::string& text) {
  std::vector<std::string> tokens;
  for (size_t i = 0; i < text.size();) {
    const bool word = IsWordByte(text[i]);
    size_t j = i + 1;
    while (j < text.size() && IsWordByte(text[j]) == word) ++j;
    tokens.push_back(text.substr(i, j - i));
    i = j;
  }
  return tokens;
}

TFieldTranslator::TFieldTranslator(std::string in_connstr, DictionaryLoader loader)
    : connstr_(std::move(in_connstr)), loader_(std::move(loader)) {
  if (!loader_) loader_ = LoadFieldDictionaryFromDB;
}

TTextGroupObj* TFieldTranslator::Dictionary(int32_t language) {
  auto it = LanguageList.find(language);
  if (it != LanguageList.end()) return it->second.get();
  auto group = std::make_unique<TTextGroupObj>(kDictionaryGroup);
  if (!loader_(connstr_, language, *group)) return nullptr;
  return LanguageList.emplace(language, std::move(group)).first->second.get();
}

std::string TFieldTranslator::TranslateTokens(const std::vector<std::string>& tokens, size_t first, size_t last,
                                              const TTextGroupObj& source, const TTextGroupObj& dest) const {
  const size_t count = last - first;
  for (size_t n = count; n >= 1; --n) {
    for (size_t start = first; start + n <= last; ++start) {
      std::string joined;
      for (size_t i = start; i < start + n; ++i) joined += tokens[i];
      int32_t group = 0, key = 0, subkey = 0, plural = 0;
      if (!source.FindTextKeys(joined, group, key, subkey, plural, false)) continue;
      std::string translated;
      if (!dest.FindText(key, 0, plural, translated)) continue;
      return TranslateTokens(tokens, first, start, source, dest) + translated +
             TranslateTokens(tokens, start + n, last, source, dest);
    }
  }
  std::string joined;
  for (size_t i = first; i < last; ++i) joined += tokens[i];
  return joined;
}

std::string TFieldTranslator::TryTranslate(int32_t SourceLang, int32_t DestLang, const std::string& TransText) {
  const TTextGroupObj* source = Dictionary(SourceLang);
  if (source == nullptr) return TransText;
  const TTextGroupObj* dest = Dictionary(DestLang);
  if (dest == nullptr) return TransText;
  const std::vector<std::string> tokens = CutTranslationTokens(TransText);
  return TranslateTokens(tokens, 0, tokens.size(), *source, *dest);
}

}  // namespace lorvik
