// Alarm history, ranking, alarm lists and groups, colour settings.
#include "alarms/alarm_lists.h"

#include <cstdio>

namespace lorvik {

void THistAlarmList::AddAlarm(int32_t MWNr, int32_t lfdMWNr, const alarm_struc_t& a,
                              const std::string& SPNr, int32_t SPPos) {
  if ((a.alarm_ew | a.alarm_qrk_l | a.alarm_qrk_s | a.alarm_cp) == 0) return;
  const std::string key = std::to_string(MWNr);
  THistAlarm* h = nullptr;
  for (auto& [k, v] : items_)
    if (k == key) h = v.get();
  std::unique_ptr<THistAlarm> fresh;
  if (h == nullptr) {
    fresh = std::make_unique<THistAlarm>();
    h = fresh.get();
  }
  h->MWNr = MWNr;
  h->lfdMWNr = lfdMWNr;
  h->SPNr = SPNr;
  h->SPPos = SPPos;
  h->alarm_ew |= a.alarm_ew;
  h->alarm_qrk_l |= a.alarm_qrk_l;
  h->alarm_qrk_s |= a.alarm_qrk_s;
  h->alarm_cp |= a.alarm_cp;
  h->alarm_none |= a.alarm_none;
  if (fresh) items_.emplace_back(key, std::move(fresh));
}

THistAlarm* THistAlarmList::GetHistAlarm(int32_t MWNr) const {
  const std::string key = std::to_string(MWNr);
  for (const auto& [k, v] : items_)
    if (k == key) return v.get();
  return nullptr;
}

void THistAlarmList::GetHistAlarm(int32_t MWNr, alarm_struc_t& a) const {
  const THistAlarm* h = GetHistAlarm(MWNr);
  if (h == nullptr) return;
  a.alarm_ew |= h->alarm_ew;
  a.alarm_qrk_l |= h->alarm_qrk_l;
  a.alarm_qrk_s |= h->alarm_qrk_s;
  a.alarm_cp |= h->alarm_cp;
  a.alarm_none |= h->alarm_none;
}

void TAlarmRangfolgeList::CreateEntry(const Alarm_rec_t* p_alarm_rec_in) {
  if (p_alarm_rec_in != nullptr) items_.push_back(std::make_unique<Alarm_rec_t>(*p_alarm_rec_in));
}

int TAlarmRangfolgeList::GetFirst(const Alarm_rec_t*& p_alarm_rec) {
  Iterator = 0;
  if (items_.empty()) return 1;
  p_alarm_rec = items_[0].get();
  return 0;
}

int TAlarmRangfolgeList::GetNext(const Alarm_rec_t*& p_alarm_rec) {
  ++Iterator;
  if (Iterator < 0 || Iterator >= Count()) return 1;
  p_alarm_rec = items_[static_cast<size_t>(Iterator)].get();
  return 0;
}

namespace {
bool SameAlarm(const alarm_struc_t& a, const alarm_struc_t& b) {
  return a.alarm_ew == b.alarm_ew && a.alarm_qrk_l == b.alarm_qrk_l &&
         a.alarm_qrk_s == b.alarm_qrk_s && a.alarm_cp == b.alarm_cp;
}

std::string Hex4(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", v);
  return buf;
}
}  // namespace

TAlarmList::TAlarmList(int32_t dummy) : list_index_(dummy) {}

int TAlarmList::AddAlarm(const alarm_struc_t* pAlarm) {
  if (pAlarm == nullptr) return -1;
  items_.push_back(std::make_unique<alarm_struc_t>(*pAlarm));
  return 0;
}

const alarm_struc_t* TAlarmList::GetFirst() {
  Iterator = 0;
  return items_.empty() ? nullptr : items_[0].get();
}

const alarm_struc_t* TAlarmList::GetNext() {
  ++Iterator;
  return Iterator >= 0 && Iterator < Count() ? items_[static_cast<size_t>(Iterator)].get()
                                             : nullptr;
}

bool TAlarmList::IsInList(const alarm_struc_t* pAlarm) const {
  if (pAlarm == nullptr) return false;
  for (const auto& e : items_)
    if (SameAlarm(*e, *pAlarm)) return true;
  return false;
}

void TAlarmList::DeleteEntry(const alarm_struc_t* pAlarm) {
  if (pAlarm == nullptr) return;
  const alarm_struc_t wanted = *pAlarm;  // pAlarm may be one of the entries
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (SameAlarm(**it, wanted)) {
      items_.erase(it);
      return;
    }
  }
}

int TAlarmList::CopyList(TAlarmList* DestList, bool Append) const {
  if (DestList == nullptr) return 1;
  std::vector<alarm_struc_t> copies;
  for (const auto& e : items_) copies.push_back(*e);
  if (!Append) DestList->Clear();
  for (const auto& c : copies) DestList->AddAlarm(&c);
  DestList->frame_rec = frame_rec;
  DestList->AlarmLights = AlarmLights;
  DestList->list_index_ = list_index_;
  DestList->Text = Text;
  DestList->TextKey = TextKey;
  DestList->TextSubKey = TextSubKey;
  return 0;
}

std::string TAlarmList::ListToString() const {
  std::string s;
  for (const auto& e : items_) {
    if (e->alarm_ew != 0) s += "EW : " + Hex4(e->alarm_ew);
    else if (e->alarm_qrk_l != 0) s += "QRK-L : " + Hex4(e->alarm_qrk_l);
    else if (e->alarm_qrk_s != 0) s += "QRK-S : " + Hex4(e->alarm_qrk_s);
    else s += "???";
  }
  return s;
}

int TAlarmGroups::AddAlarmList(const TAlarmList* AlarmList) {
  if (AlarmList == nullptr) return 1;
  auto copy = std::make_unique<TAlarmList>(0);
  AlarmList->CopyList(copy.get(), false);
  lists_.push_back(std::move(copy));
  return 0;
}

TAlarmList* TAlarmGroups::GetFirst() {
  Iterator = 0;
  return lists_.empty() ? nullptr : lists_[0].get();
}

TAlarmList* TAlarmGroups::GetNext() {
  ++Iterator;
  return Iterator >= 0 && Iterator < Count() ? lists_[static_cast<size_t>(Iterator)].get()
                                             : nullptr;
}

TAlarmList* TAlarmGroups::Seek(int32_t Index) const {
  for (const auto& l : lists_)
    if (l->ListIndex() == Index) return l.get();
  return nullptr;
}

int TAlarmGroups::StringToALarmGroups(const std::string& /*AlarmGroupStr*/) {
  Clear();
  return 0;
}

void TAlarmColorList::CreateEntry(const alarm_struc_t* p_Alarms,
                                  const frame_rec_t* p_frame_rec_aktiv,
                                  const frame_rec_t* p_frame_rec_inaktiv,
                                  const std::string& MailAdresse, int32_t MailJaNein) {
  auto r = std::make_unique<alarmcolor_rec_t>();
  if (p_Alarms != nullptr) r->Alarm_Struct = *p_Alarms;
  if (p_frame_rec_aktiv != nullptr) r->AktivesMerkmal = *p_frame_rec_aktiv;
  if (p_frame_rec_inaktiv != nullptr) r->InaktivesMerkmal = *p_frame_rec_inaktiv;
  r->AktivesMerkmal.zg3 = 0x014FE030;
  r->InaktivesMerkmal.zg3 = 0x014FE030;
  r->MailAdresse = MailAdresse;
  r->MailJaNein = MailJaNein;
  items_.push_back(std::move(r));
}

alarmcolor_rec_t* TAlarmColorList::FindAlarm(int32_t AAlarmTyp, uint32_t AAlarmCode) const {
  for (const auto& r : items_) {
    const alarm_struc_t& a = r->Alarm_Struct;
    const bool four_clear = (a.alarm_ew | a.alarm_qrk_l | a.alarm_qrk_s | a.alarm_cp) == 0;
    bool match = false;
    switch (AAlarmTyp) {
      case 1: match = (a.alarm_ew & AAlarmCode) == AAlarmCode; break;
      case 2: match = (a.alarm_qrk_l & AAlarmCode) == AAlarmCode; break;
      case 3: match = (a.alarm_qrk_s & AAlarmCode) == AAlarmCode; break;
      case 4: match = (a.alarm_cp & AAlarmCode) == AAlarmCode; break;
      case 5: match = four_clear && a.alarm_none == AAlarmCode; break;
      case 0: match = four_clear && a.alarm_none == 0x500 && AAlarmCode == 0; break;
      default: break;
    }
    if (match) return r.get();
  }
  return nullptr;
}

void TAlarmColorList::Copy(const TAlarmColorList* Source) {
  if (Source == nullptr) return;
  const size_t n = Source->items_.size();  // Source may be this list
  for (size_t i = 0; i < n; ++i) {
    const alarmcolor_rec_t src = *Source->items_[i];
    CreateEntry(&src.Alarm_Struct, &src.AktivesMerkmal, &src.InaktivesMerkmal, src.MailAdresse,
                src.MailJaNein);
  }
}

}  // namespace lorvik
