// Gauge interface definitions from an ini file.
#include "datamodel/rs232_def.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "core/exception_log.h"
#include "core/lorvik_ini.h"
#include "platform/os/codepage.h"
#include "text/db_text.h"
#include "platform/os/text_case.h"

namespace lorvik {
namespace {

// Definitions read the same everywhere: the 8-bit texts are code page 1252, not a machine setting.
constexpr int kDefCodePage = 1252;

// Binds one ini file and one section, so that a field read names only its key. Both members are
// references: the ini and the section string must outlive the reader.
class SectionReader {
 public:
  SectionReader(TLorvikIni& ini, const std::string& section) : ini_(ini), section_(section) {}

  int32_t Int(const char* key, int32_t def = 0) { return ini_.ReadInteger(section_, key, def); }
  std::string Str(const std::string& key) { return ini_.ReadString(section_, key, std::string()); }
  template <size_t N>
  void Text(ShortString<N>& field, const std::string& key) {
    // Converting before Set makes the field's length limit count 1252 bytes, so an umlaut takes
    // one place and not the two it has in UTF-8.
    field.Set(os::Utf8ToCodePage(Str(key), kDefCodePage));
  }
  // Keeps the low eight bits without complaint: 300 becomes 44 and -1 becomes 255. LimitedByte
  // throws for both.
  uint8_t Byte(const char* key) { return static_cast<uint8_t>(Int(key) & 0xFF); }
  // A byte key that must lie in 0..255: anything else fails the whole read.
  uint8_t LimitedByte(const char* key) {
    const int32_t v = Int(key);
    if (v < 0 || v > 255) throw std::out_of_range(std::string("gauge definition key out of range: ") + key);
    return static_cast<uint8_t>(v);
  }
  // yes/no: "YES" in any case is true, another value false, an empty one leaves the field.
  void YesNo(bool& field, const char* key, const std::string& def = std::string()) {
    // The default comes in before the empty check, so "NO" gives an explicit false, while no
    // default leaves what the caller had set.
    std::string v = ini_.ReadString(section_, key, def);
    if (v.empty()) return;
    field = os::EqualsNoCase(v, "YES");
  }
  // A numbered family: from 1 upwards until the first empty value key.
  template <typename Entry>
  void Family(Entry (&table)[10], const char* value_key, const char* text_key) {
    for (int n = 1; n <= 10; ++n) {
      // The number is part of the key: "reqstr1" fills the table, while plain "reqstr" is a field
      // of its own.
      const std::string value = Str(value_key + std::to_string(n));
      // Only the value key ends the family. A missing label gives an empty Bez, and slots after a
      // gap stay zero from the cleared record.
      if (value.empty()) break;
      Entry& e = table[n - 1];
      e.Str.Set(os::Utf8ToCodePage(value, kDefCodePage));
      e.Bez.Set(os::Utf8ToCodePage(Str(text_key + std::to_string(n)), kDefCodePage));
    }
  }

 private:
  TLorvikIni& ini_;
  const std::string& section_;
};

}  // namespace

// Clears the record and then fills it key by key. When a limited byte throws, the fields assigned
// before it keep their values and the later ones stay at zero.
int32_t ReadRS232DefSection(TLorvikIni* Ini, const std::string& Section, RS232Def_rec_t* Def) {
  if (Def == nullptr) return 1;
  // Zeroing by bytes is valid only while the record has no members with constructors or owned
  // memory; this stops the build if one is added.
  static_assert(std::is_trivially_copyable_v<RS232Def_rec_t>);
  std::memset(static_cast<void*>(Def), 0, sizeof(RS232Def_rec_t));
  // Counts as success with an all-zero record, so mustini is false here, unlike after a real read.
  if (Ini == nullptr) return 0;
  RS232Def_rec_t& d = *Def;
  SectionReader r(*Ini, Section);
  // Both names get the same bytes but have different limits, 40 and 100: a section name of 60
  // characters is whole only in SectionName2.
  const std::string name8 = os::Utf8ToCodePage(Section, kDefCodePage);
  d.SectionName.Set(name8);
  d.SectionName2.Set(name8);
  d.mustini = true;  // also when the key is empty
  d.id = r.Int("id");
  r.Text(d.name, "name");
  r.Text(d.config, "config");
  r.Text(d.lib, "lib");
  const int32_t ch_end = r.Int("ch_end");
  const int32_t ch_start = r.Int("ch_start");
  // Both ends count, so 1 to 8 gives 8 channels. A zero at either end means no range and gives 0.
  d.ChannelCount = ch_end != 0 && ch_start != 0 ? ch_end - ch_start + 1 : 0;
  d.ch_start = ch_start;
  d.ch_end = ch_end;
  d.pos1 = r.Int("pos1");
  d.pos2 = r.Int("pos2");
  d.ch1 = r.Int("ch1");
  d.ch2 = r.Int("ch2");
  d.start = r.Byte("start");
  d.endch = r.Byte("endch");
  r.Text(d.EndStr, "EndStr");
  d.err1 = r.Int("err1");
  const std::string errch = os::Utf8ToCodePage(r.Str("errch"), kDefCodePage);
  // Taken after the conversion, so one non-ASCII character is one byte here and not the first half
  // of a UTF-8 pair.
  d.errch = errch.empty() ? '\0' : errch[0];
  r.Text(d.reqstr, "reqstr");
  r.Text(d.inistr, "inistr");
  r.Text(d.inich, "inich");
  r.Text(d.repini, "repini");
  // Presence alone decides: any text sets it, even "NO", unlike the YesNo keys.
  d.fussreq = !r.Str("fussreq").empty();
  r.Text(d.fussreqstr, "fussreqstr");
  r.Text(d.fusstaststr, "fusstaststr");
  d.time = r.Int("time");
  d.WaitDataPortOpen = r.Int("WaitDataPortOpen");
  d.WaitDataPortClose = r.Int("WaitDataPortClose");
  d.WaitDataGetValue = r.Int("WaitDataGetValue");
  d.WaitDataInit = r.Int("WaitDataInit");
  d.WaitTriggerReset = r.Int("WaitTriggerReset");
  d.WaitStartDiff = r.Int("WaitStartDiff");
  d.art = r.Int("art");
  d.ReqTime = r.Int("ReqTime");
  d.ch_ueb = r.LimitedByte("ch_ueb");
  r.Text(d.deinch, "deinch");
  d.ch_ueb1 = r.Int("ch_ueb1");
  d.ch_ueb2 = r.Int("ch_ueb2");
  r.Text(d.UebernStr, "UebernStr");
  d.noreset = r.LimitedByte("noreset");
  r.Text(d.FilterStr, "FilterStr");
  r.YesNo(d.KanalUebStrg, "KanalUebStrg", "NO");
  r.Text(d.StartTrigger, "StartTrigger");
  d.StartTriggerBit = r.LimitedByte("StartTriggerBit");
  d.StartTriggerType = r.LimitedByte("StartTriggerType");
  d.StartTriggerTime = r.Int("StartTriggerTime");
  r.Text(d.StopTrigger, "StopTrigger");
  d.StopTriggerBit = r.LimitedByte("StopTriggerBit");
  d.StopTriggerType = r.LimitedByte("StopTriggerType");
  d.StopTriggerTime = r.Int("StopTriggerTime");
  d.AutoStopDynMeas = r.Int("AutoStopDynMeas");
  d.ExtTest = r.Int("ExtTest");
  d.FakeCh = r.Int("FakeCh");
  r.YesNo(d.FakeChSep, "FakeChSep");
  d.IgnoreChar = r.Int("IgnoreChar");
  d.nest1 = r.Int("nest1");
  d.nest2 = r.Int("nest2");
  // These defaults apply when the key is absent; GetValueRepeat below has none and falls to 0.
  d.GetTriggerRepeat = r.Int("GetTriggerRepeat", 3);
  d.GetTriggerDelay = r.Int("GetTriggerDelay", 50);
  d.GetValueRepeat = r.Int("GetValueRepeat");
  d.GetValueDelay = r.Int("GetValueDelay", 50);
  r.YesNo(d.IgnoreDataError, "IgnoreDataError");
  d.IgnoreIniStr = r.Int("IgnoreIniStr");
  r.Family(d.ReqTable, "reqstr", "reqbez");
  r.Family(d.IniChTable, "inich", "inichbez");
  r.Family(d.GlobalIniChTable, "GlobalIniCh", "GlobalIniChBez");
  r.YesNo(d.Test, "Test");
  d.Gpnt = r.Int("Gpnt");
  r.YesNo(d.voltage, "voltage");
  r.YesNo(d.DTROff, "DTROff");
  r.YesNo(d.RTSOff, "RTSOff");
  r.YesNo(d.IOBits, "IOBits");
  d.GetIOBitTime = r.Int("GetIOBitTime");
  d.WaveForm = r.Int("WaveForm");
  r.Text(d.reqack, "reqack");
  r.Text(d.AckResultIO, "AckResultIO");
  r.Text(d.AckResultNIO, "AckResultNIO");
  r.Text(d.AckResultUkn, "AckResultUkn");
  r.Text(d.AdditionalData, "AdditionalData");
  d.ChannelNumberMode = r.LimitedByte("ChannelNumberMode");
  const std::string decode = os::Utf8ToCodePage(r.Str("DecodeStr"), kDefCodePage);
  // At most 258 of the 259 bytes are written, so the zero from the memset above always ends the
  // text.
  std::memcpy(d.DecodeStr, decode.data(), decode.size() < 258 ? decode.size() : 258);  // cut to the array
  d.CommTimeoutRead = r.Int("CommTimeoutRead");
  d.CommTimeoutWrite = r.Int("CommTimeoutWrite");
  d.CheckLimits = r.Int("CheckLimits");
  d.AsyncMode = r.Int("AsyncMode");
  d.OnlineValuesPossible = r.LimitedByte("OnlineValuesPossible");
  r.YesNo(d.ascii, "ascii");
  r.YesNo(d.posfix, "posfix");
  d.dt1 = r.Int("dt1");
  d.dt2 = r.Int("dt2");
  d.sendchar = r.Byte("sendchar");
  d.delchar = r.Byte("delchar");
  d.sep1 = r.Byte("sep1");
  d.sep2 = r.Byte("sep2");
  r.Text(d.resp_i, "resp_i");
  // Must come after the preset to true above, because an empty key leaves the field as it is.
  r.YesNo(d.mustini, "mustini");
  r.Text(d.inimes, "inimes");
  r.Text(d.valini, "valini");
  r.Text(d.repreqst, "repreqst");
  r.YesNo(d.abs, "abs");
  d.mode = r.LimitedByte("mode");
  d.ch_all = r.Int("ch_all");
  r.Text(d.FileName, "FileName");
  return 0;
}

// Takes the first section in file order whose id matches; later duplicates are not looked at. A
// section without an id reads as -1 and so matches no positive Id.
int32_t FindRS232DefSection(TLorvikIni* Ini, int32_t Id, RS232Def_rec_t* Def) {
  if (Ini == nullptr) return -1;
  std::vector<std::string> sections;
  Ini->ReadSections(sections);
  for (const std::string& s : sections)
    if (Ini->ReadInteger(s, "id", -1) == Id) {
      ReadRS232DefSection(Ini, s, Def);
      return 0;
    }
  return -1;
}

int32_t ReadRS232Def(TLorvikIni* Ini, int32_t Id, RS232Def_rec_t* Def) {
  if (Ini == nullptr || Def == nullptr) return 996;
  // Cleared before the search, so that a caller who gets 3 holds an empty record and not the
  // previous definition.
  std::memset(static_cast<void*>(Def), 0, sizeof(RS232Def_rec_t));
  try {
    return FindRS232DefSection(Ini, Id, Def) == -1 ? 3 : 0;
  } catch (const std::exception&) {
    // Turns the exception into a result code, so a bad byte key does not reach the caller as a
    // throw.
    return CodeForException(999);
  }
}

void GetRS232DefName(DB_text_t* DBText, TLorvikIni* Ini, int32_t Id, std::string& Text) {
  if (Id <= 0) {
    GetDBText(DBText, 4, 21383, 12, 0, false, Text);
    return;
  }
  // The record takes several kilobytes, mostly 255-character texts; the heap keeps it off the
  // stack.
  auto def = std::make_unique<RS232Def_rec_t>();
  // Any nonzero result ends in the bracketed number, so a section that exists but fails to read
  // also shows as "[Id]".
  if (ReadRS232Def(Ini, Id, def.get()) == 0)
    Text = os::CodePageToUtf8(def->SectionName.Get(), kDefCodePage);
  else
    Text = '[' + std::to_string(Id) + ']';
}

}  // namespace lorvik
