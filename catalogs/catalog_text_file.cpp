// Reading a catalog text file into the stores, and writing one entry as catalog lines.
#include "catalogs/catalog_text_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <map>
#include <memory>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

#include "catalogs/catalog_kfields.h"
#include "catalogs/catalog_numbers.h"
#include "catalogs/catalog_store.h"
#include "core/exception_log.h"
#include "core/format.h"
#include "core/option_records.h"
#include "core/sys_record.h"
#include "fileio/buffered_file_handler.h"
#include "fileio/sep_fields.h"
#include "fileio/text_encoding.h"
#include "platform/os/codepage.h"
#include "platform/os/file_writes.h"
#include "platform/os/unique_fd.h"

namespace lorvik {
namespace {

// ---- what a line does, by its K-number ----

enum class Act : uint8_t {
  Skip,
  Header,       // c, n: header (c, n, 0) named by the value
  Assign,       // c + 1, n: entry v joins sub-catalog n (whole record; events only the texts)
  Field,        // a field of entry (key1, 0, index)
  SubField,     // a field of the header (key1, index, 0)
  TextsAssign,  // entry v of key1 joins n: the two texts and the number text are copied
};

struct LineDef {
  Act act = Act::Skip;
  int32_t key1 = 0;
};

constexpr int32_t kGeneralCatalogs[] = {4000, 4010, 4020, 4030, 4040, 4050, 4060, 4070, 4080,
                                        4090, 4100, 4110, 4120, 4250, 4270, 4280, 4290};

const std::array<LineDef, 999>& LineDefs() {
  static const std::array<LineDef, 999> defs = [] {
    std::array<LineDef, 999> d{};
    auto set = [&](int k, Act act, int32_t key1) { d[static_cast<size_t>(k - 4000)] = LineDef{act, key1}; };
    auto fields = [&](int32_t c, std::initializer_list<int> ks) {
      for (int k : ks) set(k, Act::Field, c);
    };
    for (int32_t c : kGeneralCatalogs) {
      set(c, Act::Header, c);
      set(c + 1, Act::Assign, c);
      set(c + 501, Act::Field, c);
      set(c + 502, Act::Field, c);
    }
    for (int32_t c : {4000, 4010, 4020, 4090, 4120})
      for (int k = c + 2; k <= c + 9; ++k) set(k, Act::Field, c);
    for (int32_t c : {4030, 4050, 4080, 4100, 4250, 4270, 4280, 4290}) fields(c, {c + 2, c + 3});
    fields(4040, {4042, 4043, 4044, 4045});
    fields(4060, {4062, 4063, 4064, 4065, 4066, 4067});
    fields(4070, {4072, 4073, 4074, 4075, 4076, 4077, 4078, 4079, 4575, 4576});
    fields(4110, {4112, 4113, 4114});
    set(4220, Act::Header, 4220);
    set(4221, Act::Assign, 4220);
    fields(4220, {4222, 4223, 4721, 4722});
    set(4230, Act::SubField, 4230);
    set(4739, Act::SubField, 4230);
    set(4231, Act::TextsAssign, 4230);
    fields(4230, {4232, 4233, 4234, 4235, 4236, 4237, 4731, 4732});
    set(4240, Act::SubField, 4240);
    set(4241, Act::TextsAssign, 4240);
    fields(4240, {4242, 4243, 4244, 4741, 4742});
    fields(4241, {4245, 4246});
    set(4249, Act::TextsAssign, 4241);
    return d;
  }();
  return defs;
}

katalog_file_t* StoreFor(const katalog_data_rec_t& data, int32_t key1) {
  return data.Store(CatalogTypeOfKey(key1));
}

// A decimal integer, blanks around it allowed.
bool ValueAsInt(std::u16string_view v, int32_t& out) {
  std::string s;
  for (char16_t c : v) s += c < 128 ? static_cast<char>(c) : '\x7F';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return TryStrToInt(s, out);
}

// "K" or "R" (either case), the number, optionally "/" and the index (1 without one).
bool ParseKey(std::u16string_view t, int32_t& knr, int32_t& index) {
  if (t.empty()) return false;
  const char16_t lead = t[0];
  if (lead != u'K' && lead != u'k' && lead != u'R' && lead != u'r') return false;
  size_t i = 1;
  auto digits = [&](int32_t& out) {
    const size_t start = i;
    int64_t v = 0;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9' && i - start < 9) v = v * 10 + (t[i++] - u'0');
    out = static_cast<int32_t>(v);
    return i > start;
  };
  if (!digits(knr)) return false;
  index = 1;
  if (i < t.size() && t[i] == u'/') {
    ++i;
    if (!digits(index)) return false;
  }
  return i == t.size();
}

// Entries the lines write go to their stores at once, save new keys that sort inside a store's
// file: a store keeps its records sorted, so each such entry written alone would move every
// record after it. Those wait, are read from here meanwhile, and go in at the end in one pass.
// The stores end up as after one read-set-write per line.
class StagedEntries {
 public:
  // The entry with rec's keys into rec: answers as the store's read, 32 for a missing store.
  int Read(katalog_file_t* store, eg_file_rec_t& rec) {
    if (store == nullptr) return kKatNoBuffer;
    if (Entries* e = Find(store)) {
      const auto it = e->find(KeysOf(rec));
      if (it != e->end()) {
        rec = it->second;
        return kKatOk;
      }
    }
    return store->KatFileReadEntry(&rec);
  }
  void Write(katalog_file_t* store, const eg_file_rec_t& rec) {
    if (store == nullptr) return;
    Entries* e = Find(store);
    if (e != nullptr) {
      const auto it = e->find(KeysOf(rec));
      if (it != e->end()) {
        it->second = rec;
        return;
      }
    }
    int32_t pos = 0;
    if (store->KatFileLocate(rec, pos) != kKatBefore) {
      eg_file_rec_t now = rec;
      store->KatFileWriteEntry(&now);
      return;
    }
    if (e == nullptr) e = &stores_.emplace_back(store, Entries{}).second;
    e->emplace(KeysOf(rec), rec);
  }
  void WriteToStores() {
    for (auto& [store, entries] : stores_) {
      std::vector<const eg_file_rec_t*> sorted;
      sorted.reserve(entries.size());
      for (const auto& [keys, rec] : entries) sorted.push_back(&rec);
      if (store->KatFileInsertSorted(sorted) == 0) continue;
      // The merge left the file as it was: each entry on its own, so that a failure loses only
      // the entry that meets it.
      for (const auto& [keys, rec] : entries) {
        eg_file_rec_t now = rec;
        store->KatFileWriteEntry(&now);
      }
    }
    stores_.clear();
  }

 private:
  using Keys = std::tuple<int32_t, int32_t, int32_t>;  // compared as the store compares them
  using Entries = std::map<Keys, eg_file_rec_t>;
  static Keys KeysOf(const eg_file_rec_t& rec) { return {rec.Key1, rec.Subkey1, rec.Key2}; }
  Entries* Find(katalog_file_t* store) {
    for (auto& [s, e] : stores_)
      if (s == store) return &e;
    return nullptr;
  }
  std::vector<std::pair<katalog_file_t*, Entries>> stores_;  // one per store kind at most
};

// Consecutive field lines of one entry change it in memory; it is written when a line addresses
// another record, before any line that reads the entries, and at the end.
class PendingEntry {
 public:
  explicit PendingEntry(StagedEntries& staged) : staged_(staged) {}

  // The entry (store, key1, subkey1, key2), read or started empty; nil when it cannot be read.
  eg_file_rec_t* Get(katalog_file_t* store, int32_t key1, int32_t subkey1, int32_t key2) {
    if (store == nullptr) return nullptr;
    if (loaded_ && store == store_ && rec_.Key1 == key1 && rec_.Subkey1 == subkey1 && rec_.Key2 == key2)
      return &rec_;
    Flush();
    rec_ = ZeroEntry(key1, subkey1, key2);
    const int rc = staged_.Read(store, rec_);
    if (rc != kKatOk) {
      if (rc != kKatBefore && rc != kKatAtEnd) return nullptr;
      rec_ = ZeroEntry(key1, subkey1, key2);
      if (key1 == kCatMaterials && subkey1 == 0) rec_.WsAlpha = rec_.WsUnsAlpha = CatalogMissingValue();
    }
    store_ = store;
    loaded_ = true;
    return &rec_;
  }
  void Changed() { dirty_ = true; }
  void Flush() {
    if (loaded_ && dirty_) staged_.Write(store_, rec_);
    loaded_ = dirty_ = false;
  }

 private:
  StagedEntries& staged_;
  katalog_file_t* store_ = nullptr;
  eg_file_rec_t rec_{};
  bool loaded_ = false;
  bool dirty_ = false;
};

void ApplyLine(katalog_data_rec_t& data, StagedEntries& staged, PendingEntry& pending, int32_t knr, int32_t index,
               std::u16string_view value) {
  const LineDef def = LineDefs()[static_cast<size_t>(knr - 4000)];
  katalog_file_t* store = StoreFor(data, def.key1);
  switch (def.act) {
    case Act::Skip:
      return;
    case Act::Field:
    case Act::SubField: {
      eg_file_rec_t* rec = def.act == Act::Field ? pending.Get(store, def.key1, 0, index)
                                                 : pending.Get(store, def.key1, index, 0);
      // A value the field cannot hold (an unreadable date, a state or byte out of range) is skipped.
      if (rec != nullptr && KatEntrySetField16(static_cast<uint16_t>(knr), rec, value) == kKatFieldStored)
        pending.Changed();
      return;
    }
    default:
      break;
  }
  pending.Flush();
  int32_t v = 0;
  eg_file_rec_t rec;
  switch (def.act) {
    case Act::Header:
      staged.Write(store, TextsEntry(def.key1, index, 0, "", os::Utf16ToUtf8(value)));
      return;
    case Act::Assign: {
      if (!ValueAsInt(value, v) || v < 1) return;
      rec = ZeroEntry(def.key1, 0, v);
      if (staged.Read(store, rec) != kKatOk) return;
      if (def.key1 == kCatEvents) {
        staged.Write(store, TextsEntry(def.key1, index, v, EntryText(rec.NrText), EntryText(rec.Text)));
        return;
      }
      rec.Subkey1 = index;
      staged.Write(store, rec);
      return;
    }
    case Act::TextsAssign: {
      if (!ValueAsInt(value, v) || v < 1) return;
      rec = ZeroEntry(def.key1, 0, v);
      if (staged.Read(store, rec) == kKatOk) staged.Write(store, OrdKlassTextsEntry(def.key1, index, v, rec));
      return;
    }
    default:
      return;
  }
}

// The unit at `pos` ends the line: skips to after the next CR or LF (a CR takes the control
// characters after it along).
void SkipLine(size_t& pos, const uint8_t* data, size_t end, TFileEncoding enc) {
  uint8_t low = 0, high = 0;
  int length = 0;
  char16_t trail = 0;
  bool after_cr = false;
  while (pos < end) {
    DecodeBufferChar(data + pos, end - pos, enc, low, length, high, trail);
    if (pos + static_cast<size_t>(length) > end) {
      pos = end;
      return;
    }
    const bool control = high == 0 && low < 32;
    if (after_cr && !control) return;
    pos += static_cast<size_t>(length);
    if (after_cr) continue;
    if (high == 0 && low == 10) return;
    if (high == 0 && low == 13) after_cr = true;
  }
}

bool EndsWithBlank(const uint8_t* data, size_t pos, TFileEncoding enc) {
  switch (enc) {
    case TFileEncoding::UTF16LE: return pos >= 2 && data[pos - 2] == ' ' && data[pos - 1] == 0;
    case TFileEncoding::UTF16BE: return pos >= 2 && data[pos - 2] == 0 && data[pos - 1] == ' ';
    default: return pos >= 1 && data[pos - 1] == ' ';
  }
}

void ReadLines(katalog_data_rec_t& data, const uint8_t* d, size_t end, TFileEncoding enc) {
  StagedEntries staged;
  PendingEntry pending(staged);
  std::u16string token, value;
  size_t pos = 0;
  while (pos < end) {
    uint8_t sep = ' ';
    GetSepFieldEnc(pos, d, end, end, token, sep, true, enc);
    if (sep == 0) break;  // only a cut character is left
    if (token.empty()) continue;  // an empty line
    const bool has_value = sep == ' ' && (pos < end || EndsWithBlank(d, pos, enc));
    if (!has_value) {
      if (sep == 15) SkipLine(pos, d, end, enc);
      continue;  // a key directly followed by the line end
    }
    int32_t knr = 0, index = 0;
    if (!ParseKey(token, knr, index) || knr < 4000 || knr > 4998) {
      SkipLine(pos, d, end, enc);
      continue;
    }
    sep = 15;
    GetSepFieldEnc(pos, d, end, end, value, sep, true, enc);
    if (sep == 15) SkipLine(pos, d, end, enc);
    ApplyLine(data, staged, pending, knr, index, value);
    if (sep == 0) break;
  }
  pending.Flush();
  staged.WriteToStores();
}

}  // namespace

int32_t ReadCatalogFile(katalog_data_rec_t* KatalogData, const FIOLoadOption_t& Options,
                        const std::string& FileName, int32_t CodePage, TFileEncoding& Encoding) {
  if (KatalogData == nullptr) return EINVAL;
  os::UniqueFd fd(os::OpenForReading(FileName));
  if (!fd) return errno;
  int32_t rc = 0;
  struct stat st {};
  std::unique_ptr<uint8_t[]> buffer;
  size_t size = 0;
  if (::fstat(fd.Get(), &st) != 0) {
    rc = errno;
  } else {
    size = static_cast<size_t>(st.st_size);
    buffer.reset(new (std::nothrow) uint8_t[size + 1]);
    if (!buffer) rc = 203;
  }
  size_t got = 0;
  while (rc == 0 && got < size) {
    const ssize_t n = ::read(fd.Get(), buffer.get() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) rc = errno;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (!fd.Close()) rc |= errno;
  if (rc != 0 || got == 0) return rc;

  int bom = 0;
  TFileEncoding found = TFileEncoding::Ansi;
  if (const int bom_rc = DetectFileBOM(buffer.get(), got, bom, found); bom_rc != 0) return bom_rc;
  int cp = CodePage == 0 ? os::SystemAnsiCodePage() : CodePage;
  if (Options.OEM_Zeichen == 0) cp = os::SystemOemCodePage();
  if (found == TFileEncoding::Ansi && !os::IsCodePageSupported(cp)) return EINVAL;
  Encoding = found;
  KatalogData->FileEncoding = found;
  try {
    if (found != TFileEncoding::Ansi) {
      ReadLines(*KatalogData, buffer.get() + bom, got - static_cast<size_t>(bom), found);
      return 0;
    }
    // 8-bit text: decoded whole, so that the tokenizer sees whole characters of any code page.
    const std::string text =
        os::CodePageToUtf8(std::string_view(reinterpret_cast<const char*>(buffer.get()), got), cp);
    buffer.reset();
    ReadLines(*KatalogData, reinterpret_cast<const uint8_t*>(text.data()), text.size(), TFileEncoding::UTF8);
  } catch (const std::bad_alloc&) {
    return CodeForException(203);
  }
  return 0;
}

// ---- writing ----

namespace {

class LineWriter {
 public:
  LineWriter(const sys_B_rec_t* sys, TBufferedFileHandler& handler) : handler_(handler) {
    oem_ = sys != nullptr && sys->FIOLoadOption.OEM_Zeichen == 0 && handler.FileEncoding() == TFileEncoding::Ansi;
  }

  void Line(int32_t knr, int32_t index, std::string value, bool blank_before_index_0 = true) {
    if (value.empty()) return;
    if (oem_) {
      // The handler writes the ANSI code page: hand it the text whose ANSI bytes are the DOS bytes.
      const int ansi = os::SystemAnsiCodePage();
      value = os::CodePageToUtf8(AnsiToOemStr(os::Utf8ToCodePage(value, ansi)), ansi);
    }
    int32_t written = 0;
    if (index == 0 && blank_before_index_0) handler_.WriteTobuffer("", 13, written);
    // Appended in place: GCC 12 warns (-Wrestrict, falsely) on "K" + a temporary string.
    std::string line("K");
    line.append(std::to_string(knr)).append("/").append(std::to_string(index)).append(" ").append(value);
    handler_.WriteTobuffer(line, 13, written);
  }

  void Field(uint16_t knr, const eg_file_rec_t& e, int32_t index) {
    KatEntryGetField(knr, &e, buffer_);
    Line(knr, index, buffer_);
  }

 private:
  TBufferedFileHandler& handler_;
  bool oem_ = false;
  std::string buffer_;
};

std::string DateLineValue(int32_t seconds) {
  if (seconds <= 0) return {};
  return FormatDateTime("dd.mm.yyyy\"/\"hh\":\"nn\":\"ss", LongToDateTime(seconds), FormatSettings::Invariant());
}

}  // namespace

void WriteEntryAsCatalogLines(const sys_B_rec_t* p_sys_rec, TBufferedFileHandler& Handler,
                              const eg_file_rec_t& Entry) {
  LineWriter out(p_sys_rec, Handler);
  const int32_t c = Entry.Key1;
  std::string value;
  if (Entry.Key2 == 0) {
    KatEntryGetField(static_cast<uint16_t>(c), &Entry, value);
    out.Line(c, Entry.Subkey1, value);
    if (c == kCatOrderClasses && Entry.Default != 0) out.Line(4739, Entry.Subkey1, std::to_string(Entry.Default), false);
    return;
  }
  if (Entry.Subkey1 != 0) {
    out.Line(c == kCatProcessParamValues ? 4249 : c + 1, Entry.Subkey1, std::to_string(Entry.Key2));
    return;
  }
  const int32_t v = Entry.Key2;
  auto fields = [&](std::initializer_list<int> ks) {
    for (int k : ks) out.Field(static_cast<uint16_t>(k), Entry, v);
  };
  switch (c) {
    case kCatCustomers:
    case kCatManufacturers:
    case kCatSuppliers:
    case kCatInspectors:
    case kCatEmployees:
      for (int k = c + 2; k <= c + 9; ++k) out.Field(static_cast<uint16_t>(k), Entry, v);
      fields({c + 501, c + 502});
      break;
    case kCatOrders:
    case kCatDrawings:
    case kCatUnits:
    case kCatContractors:
    case kCatEvents:
    case kCatCavities:
    case kCatFree1:
    case kCatFree2:
    case kCatFree3:
      fields({c + 2, c + 3, c + 501, c + 502});
      break;
    case kCatMaterials:
      fields({4042, 4043, 4044, 4045, 4541, 4542});
      break;
    case kCatMachines:
      fields({4062, 4063, 4064, 4065, 4066, 4067, 4561, 4562});
      break;
    case kCatGauges:
      fields({4072, 4073, 4074});
      out.Line(4075, v, DateLineValue(Entry.LastCalib));
      out.Line(4076, v, DateLineValue(Entry.NextCalib));
      fields({4077, 4078, 4079, 4571, 4572, 4575, 4576});
      break;
    case kCatProducts:
      fields({4112, 4113, 4114, 4611, 4612});
      break;
    case kCatOrderClasses:
      fields({4232, 4233, 4234, 4235, 4236, 4237, 4731, 4732});
      break;
    case kCatProcessParams:
      fields({4242, 4243, 4244, 4741, 4742});
      break;
    case kCatProcessParamValues:
      fields({4245, 4246});
      break;
    default:
      break;
  }
}

}  // namespace lorvik
