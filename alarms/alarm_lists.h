// In-memory alarm containers: the history of one node, the ranking list, alarm lists grouped
// into alarm groups, and the colour and mail settings per alarm kind. Each list owns copies of
// what it is given. Not thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/brace_items.h"
#include "graphics/graphic_records.h"
#include "numerics/stat_records.h"

namespace lorvik {

struct Alarm_rec_t {
  int32_t TeilNr = 0;
  int32_t MerkmalNr = 0;
  int32_t WertNr = 0;
  bool All = false;
  uint32_t alarm_s = 0;
  uint32_t alarm_l = 0;
};

struct alarmcolor_rec_t {
  alarm_struc_t Alarm_Struct;
  frame_rec_t AktivesMerkmal;
  frame_rec_t InaktivesMerkmal;
  std::string MailAdresse;
  int32_t MailJaNein = 0;
};

struct THistAlarm {
  int32_t MWNr = 0;
  int32_t lfdMWNr = 0;
  std::string SPNr;
  int32_t SPPos = 0;
  uint32_t alarm_ew = 0, alarm_qrk_l = 0, alarm_qrk_s = 0, alarm_cp = 0, alarm_pred = 0,
           alarm_none = 0;
};

// Alarm history of one tree node, one entry per measured value keyed by its number's text.
class THistAlarmList {
 public:
  int32_t StartMWNr = 0;
  // Records the alarms of one value when one of the EW, QRK-L, QRK-S or capability sets is
  // not zero; sets are ORed into what is stored, the prediction set is never stored.
  void AddAlarm(int32_t MWNr, int32_t lfdMWNr, const alarm_struc_t& alarm_str,
                const std::string& SPNr, int32_t SPPos);
  // The entry of the value, nil when none; owned by the list.
  THistAlarm* GetHistAlarm(int32_t MWNr) const;
  // ORs the stored sets (not the prediction set) into alarm_str; nothing without an entry.
  void GetHistAlarm(int32_t MWNr, alarm_struc_t& alarm_str) const;
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  std::vector<std::pair<std::string, std::unique_ptr<THistAlarm>>> items_;
};

class TAlarmRangfolgeList {
 public:
  int32_t Iterator = 0;
  void CreateEntry(const Alarm_rec_t* p_alarm_rec_in);  // appends a copy; nil: nothing
  // 0 and the entry, or 1 past the end (p_alarm_rec untouched). Entries stay owned.
  int GetFirst(const Alarm_rec_t*& p_alarm_rec);
  int GetNext(const Alarm_rec_t*& p_alarm_rec);
  void ReleaseList() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  std::vector<std::unique_ptr<Alarm_rec_t>> items_;
};

class TAlarmList {
 public:
  explicit TAlarmList(int32_t dummy);
  int32_t Iterator = 0;
  frame_rec_t frame_rec{};
  int32_t TextKey = 0;
  int32_t TextSubKey = 0;
  std::string Text;
  bool TextChanged = true;
  int32_t AlarmLights = 0;

  int32_t ListIndex() const { return list_index_; }
  int AddAlarm(const alarm_struc_t* pAlarm);  // -1 for nil, else 0
  const alarm_struc_t* GetFirst();            // nil past the end
  const alarm_struc_t* GetNext();
  // Entries are equal when their EW, QRK-L, QRK-S and capability sets are equal.
  bool IsInList(const alarm_struc_t* pAlarm) const;
  void DeleteEntry(const alarm_struc_t* pAlarm);  // the first equal entry only
  // 1 for nil; else copies the entries (after clearing unless Append) and the settings; 0.
  int CopyList(TAlarmList* DestList, bool Append) const;
  std::string ListToString() const;
  int StringToList(const std::string& AlarmList) const { (void)AlarmList; return -1; }
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  int32_t list_index_ = 0;
  std::vector<std::unique_ptr<alarm_struc_t>> items_;
};

class TAlarmGroups {
 public:
  int32_t Iterator = 0;
  int32_t SelectedAlarmLight = -1;
  int32_t UseAlarmGroups = 0, AlarmLights = 0, NoAlarmLights = 0, NoMeasLights = 0,
          SignalRefreshOnConfirm = 0;
  int AddAlarmList(const TAlarmList* AlarmList);  // 1 for nil, else appends a copy; 0
  TAlarmList* GetFirst();                         // nil past the end; owned by the groups
  TAlarmList* GetNext();
  TAlarmList* Seek(int32_t Index) const;  // the first list with that ListIndex, nil if none
  std::string AlarmGroupsToString() const { return ""; }
  int StringToALarmGroups(const std::string& AlarmGroupStr);  // clears; 0
  void Clear() { lists_.clear(); }
  int Count() const { return static_cast<int>(lists_.size()); }

 private:
  std::vector<std::unique_ptr<TAlarmList>> lists_;
};

class TAlarmColorList {
 public:
  int32_t StandardFarbenAnzeigen = 0;
  // Appends a record with copies of the alarm sets and frames (a nil inactive frame is
  // zero-filled); both frames get the check word.
  void CreateEntry(const alarm_struc_t* p_Alarms, const frame_rec_t* p_frame_rec_aktiv,
                   const frame_rec_t* p_frame_rec_inaktiv, const std::string& MailAdresse,
                   int32_t MailJaNein);
  // The first record matching the alarm kind and code; nil when none. Owned by the list.
  alarmcolor_rec_t* FindAlarm(int32_t AAlarmTyp, uint32_t AAlarmCode) const;
  void Copy(const TAlarmColorList* Source);  // appends copies; nil: nothing
  void ReleaseAlarmColorList() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  std::vector<std::unique_ptr<alarmcolor_rec_t>> items_;
};

}  // namespace lorvik
