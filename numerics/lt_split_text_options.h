// Label settings of a long-term split: per kind of period the chosen text pattern and the patterns
// offered, per catalog key the catalog column that labels a group; stored as one XML text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lorvik {

// One kind of period (year 0, quarter 11, month 1, calendar-week span 12, calendar week 2, day 3,
// shift 14, hour 4, minute 5).
class T_LT_AufteilgZeitraumTextFormat {
 public:
  T_LT_AufteilgZeitraumTextFormat(uint8_t zeitAuft, const std::string& Format_in)
      : ZeitEinheit(zeitAuft), Format(Format_in) {}

  uint8_t ZeitEinheit;
  std::string Format;                // the chosen pattern
  std::vector<std::string> Formate;  // the patterns offered
};

class T_LT_AufteilgTextOptions {
 public:
  // Starts with the built-in kinds, patterns and catalog columns.
  T_LT_AufteilgTextOptions();

  // The chosen pattern of the first kind with that code; "" when there is none.
  std::string GetTextFormat_Zeit(uint8_t zeitAuft) const;
  // Sets the chosen pattern of the first kind with that code and offers it when the offered list
  // does not hold it yet (ignoring case); nothing for a code without a kind.
  void SetTextFormat_Zeit(uint8_t zeitAuft, const std::string& Format);
  // The offered patterns of the first kind with that code (owned by this object), or nullptr.
  std::vector<std::string>* GetAllTextFormate_Zeit(uint8_t zeitAuft);
  // 0 unless KatKey is a multiple of 10 in 4000..4999; else the column of the last pair with that
  // key, or KatKey + 2.
  int32_t GetTextSpalte_Kat(int32_t KatKey) const;
  // For a valid key: sets the column of every pair with that key, or appends a pair.
  void SetTextSpalte_Kat(int32_t KatKey, int32_t Spalte);

  // The stored form: <DivTextFormats> with <TimeFormats> and <CatalogColumns>, one element per
  // line indented by tabs, CR LF, no declaration.
  std::string GetConfigString() const;
  // Reads the parts the text holds and keeps the others; empty or malformed text changes nothing,
  // negative units and out-of-range catalog pairs are dropped.
  void SetConfigString(const std::string& text);

  const std::vector<std::unique_ptr<T_LT_AufteilgZeitraumTextFormat>>& Zeitaufteilungen() const {
    return FZeitaufteilungen;
  }
  const std::vector<std::pair<int32_t, int32_t>>& KatalogSpalten() const { return FKatalogSpalten; }

 private:
  T_LT_AufteilgZeitraumTextFormat* Find(uint8_t zeitAuft) const;

  std::vector<std::unique_ptr<T_LT_AufteilgZeitraumTextFormat>> FZeitaufteilungen;
  std::vector<std::pair<int32_t, int32_t>> FKatalogSpalten;  // (catalog key, column)
};

}  // namespace lorvik
