// A TEXT database in memory for the tests of the text module and its users.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/text_module.h"
#include "text/text_store.h"

namespace lorvik::testing {

// A TEXT database in memory, shared by the stores a test makes from it.
struct FakeDb {
  std::vector<TextLanguageRow> languages;
  std::map<std::string, std::vector<TextRow>> tables;
  bool lost = false;  // every call fails as a lost connection
  int reads = 0;      // ReadTexts calls
  int single_reads = 0;
  std::vector<std::string> deleted;
};

class FakeStore : public TextStore {
 public:
  explicit FakeStore(FakeDb* db) : db_(db) {}
  void Open() override {
    Check();
    open_ = true;
  }
  void Close() override { open_ = false; }
  bool Connected() const override { return open_; }
  std::string DriverID() const override { return "MSAcc"; }
  // No server behind it reports a system: the connection text's stands.
  dac::DatabaseSystem System() const override { return dac::DatabaseSystem::kUnknown; }
  std::string ConnectionString() const override { return "DriverID=MSAcc;Database=fake"; }
  std::vector<TextLanguageRow> ReadLanguages() override {
    Check();
    return db_->languages;
  }
  std::vector<TextRow> ReadTexts(const std::string& table) override {
    Check();
    ++db_->reads;
    return Table(table);
  }
  std::vector<TextRow> ReadGroup(const std::string& table, int32_t group) override {
    std::vector<TextRow> out;
    for (const TextRow& r : Table(table))
      if (r.group == group) out.push_back(r);
    return out;
  }
  std::optional<TextRow> ReadText(const std::string& table, int32_t g, int32_t k, int32_t s) override {
    ++db_->single_reads;
    for (const TextRow& r : Table(table))
      if (r.group == g && r.key == k && r.subkey == s) return r;
    return std::nullopt;
  }
  void DeleteText(const std::string& table, int32_t g, int32_t k, int32_t s) override {
    Check();
    db_->deleted.push_back(table + ":" + TextCodeText(g, k, s, 0));
  }
  void WriteChangeStamp(const std::string& iso) override {
    Check();
    for (auto& row : db_->languages)
      if (row.intkey == -2) {
        row.extname = iso;
        return;
      }
    db_->languages.push_back({-2, "Changed", iso, 0, 0, 0, 0, 0});
  }
  bool Probe() override { return !db_->lost; }

 private:
  void Check() const {
    if (db_->lost) throw std::runtime_error("connection lost");
  }
  const std::vector<TextRow>& Table(const std::string& table) const {
    Check();
    auto it = db_->tables.find(table);
    if (it == db_->tables.end()) throw std::runtime_error("no such table: " + table);
    return it->second;
  }
  FakeDb* db_;
  bool open_ = false;
};

inline FakeDb ThreeLanguages() {
  FakeDb db;
  db.languages = {
      {-2, "Changed", "2020-01-01T00:00:00.000Z", 0, 0, 0, 0, 0},
      {0, "", "", 0, 0, 0, 0, 0},
      {33, "FRA", "Francais", 1, 1036, 1252, 0, 250},
      {44, "ENG", "English", 1, 2057, 1252, 0, 826},
      {49, "DEU", "Deutsch", 1, 1031, 1252, 0, 276},
  };
  db.tables["DEU"] = {{1, 5, 0, "Teil", "Teile"},
                      {2, 4105, 0, "Merkmal", ""},
                      {3, 1000, 1, "\xC3\x97", ""},
                      {3, 1020, 1, ",", ""},
                      {3, 1030, 1, ".", ""}};
  db.tables["ENG"] = {{1, 5, 0, "Part", "Parts"}, {1, 6, 0, "Value", "Values"}, {5, 1, 0, "", ""}};
  db.tables["FRA"] = {{1, 5, 0, "Piece", "Pieces"}};
  return db;
}

}  // namespace lorvik::testing
