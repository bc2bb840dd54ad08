// Gauge interface definitions: one ini section per definition, found by its integer key "id".
// Texts are kept as length-prefixed 8-bit strings in code page 1252, so that a definition reads
// the same on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "numerics/short_string.h"

namespace lorvik {

class TLorvikIni;
struct DB_text_t;

struct RS232DefEntry10_30 {
  ShortString<10> Bez;
  ShortString<30> Str;
};
struct RS232DefEntry10_50 {
  ShortString<10> Bez;
  ShortString<50> Str;
};

struct RS232Def_rec_t {
  ShortString<40> SectionName;
  int32_t Internal;
  int32_t id;
  ShortString<100> name;
  ShortString<20> lib;
  ShortString<100> SectionName2;
  bool ascii, posfix;
  int32_t pos1, pos2, ch1, ch2, dt1, dt2, time;
  int32_t WaitDataPortOpen, WaitDataPortClose, WaitDataGetValue, WaitDataInit, WaitTriggerReset, WaitStartDiff;
  uint8_t start, endch;
  int32_t err1;
  char errch;
  uint8_t sendchar, delchar;
  ShortString<255> EndStr;
  int32_t IgnoreIniStr;
  uint8_t sep1, sep2;
  ShortString<255> inistr;
  ShortString<30> resp_i;
  bool mustini;
  ShortString<255> inich;
  ShortString<80> inimes;
  ShortString<255> deinch;
  ShortString<255> reqstr;
  ShortString<80> valini, repreqst, repini;
  bool abs;
  uint8_t mode;
  bool Test, voltage, DTROff, RTSOff;
  int32_t Gpnt;
  int32_t ch_all;
  ShortString<50> FileName;
  int32_t ChannelCount;
  ShortString<255> config;
  bool fussreq;
  ShortString<40> fussreqstr, fusstaststr;
  int32_t ReqTime, art;
  uint8_t ch_ueb;
  int32_t ch_start, ch_end, ch_ueb1, ch_ueb2;
  ShortString<20> UebernStr;
  ShortString<255> reqack;
  uint8_t noreset;
  bool KanalUebStrg;
  ShortString<20> FilterStr;
  ShortString<40> StartTrigger;
  uint8_t StartTriggerBit, StartTriggerType;
  int32_t StartTriggerTime;
  ShortString<40> StopTrigger;
  uint8_t StopTriggerBit, StopTriggerType;
  int32_t StopTriggerTime, AutoStopDynMeas, ExtTest;
  RS232DefEntry10_30 ReqTable[10];
  RS232DefEntry10_30 IniChTable[10];
  RS232DefEntry10_50 GlobalIniChTable[10];
  int32_t FakeCh;
  bool FakeChSep;
  int32_t IgnoreChar, nest1, nest2;
  int32_t GetTriggerRepeat, GetTriggerDelay, GetValueRepeat, GetValueDelay;
  bool IgnoreDataError, IOBits;
  int32_t GetIOBitTime, WaveForm;
  ShortString<255> AckResultIO, AckResultNIO, AckResultUkn, AdditionalData;
  uint8_t ChannelNumberMode;
  char DecodeStr[259];  // zero-terminated, at most 258 characters
  int32_t CommTimeoutRead, CommTimeoutWrite, CheckLimits, AsyncMode;
  uint8_t OnlineValuesPossible;
};

// 0 read; 3 no section with that id; 996 Ini or Def missing; 999 a read failed (a byte key
// limited to 0..255 out of range): Def then holds what was read before.
int32_t ReadRS232Def(TLorvikIni* Ini, int32_t Id, RS232Def_rec_t* Def);
// 0 found and read; -1 not found. Throws std::out_of_range for a limited byte key out of range.
int32_t FindRS232DefSection(TLorvikIni* Ini, int32_t Id, RS232Def_rec_t* Def);
// 0; 1 when Def is missing. Throws as FindRS232DefSection.
int32_t ReadRS232DefSection(TLorvikIni* Ini, const std::string& Section, RS232Def_rec_t* Def);
// Display name of acquisition kind Id: the manual-entry text for Id <= 0, the section name of
// the definition, or "[Id]" when none is found.
void GetRS232DefName(DB_text_t* DBText, TLorvikIni* Ini, int32_t Id, std::string& Text);

}  // namespace lorvik
