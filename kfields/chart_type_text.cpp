// Chart-type texts: writer and reader of the location and variation chart settings.
#include "kfields/chart_type_text.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "core/format.h"
#include "kfields/kfeld_conversions.h"
#include "numerics/stat_records.h"

namespace lorvik {
namespace {

// The rule groups always write "."; a plain copy, so nothing reads the process settings.
const FormatSettings& PointSettings() {
  static const FormatSettings fs = FormatSettings::Invariant();
  return fs;
}

void AppendInt(std::string& text, int64_t v) {
  text += std::to_string(v);
  text += ' ';
}
void AppendReal(std::string& text, double v) {
  text += FloatToStr(v, PointSettings());
  text += ' ';
}

// One item of a list: missing (also a text that is no number), a number, or an item the reader
// cannot take (the parse stops).
enum class Item : uint8_t { Missing, Number, Stop };

// Cuts the next blank-separated item off the front of `rest`. The blank must lie within the
// first 255 characters; "," counts as a decimal separator beside ".".
Item CutItem(std::string& rest, double& value) {
  if (rest.empty()) return Item::Missing;
  const size_t blank = rest.find(' ');
  if (blank != std::string::npos && blank >= 255) return Item::Stop;
  std::string token = blank == std::string::npos ? std::move(rest) : rest.substr(0, blank);
  if (blank == std::string::npos)
    rest.clear();
  else
    rest.erase(0, blank + 1);
  for (char& ch : token)
    if (ch == ',') ch = '.';
  if (token.empty() || !TryStrToFloat(token, value, PointSettings())) return Item::Missing;
  return std::isfinite(value) ? Item::Number : Item::Missing;
}

// The item rounded to an integer, halves to even; false beyond 64 bits.
bool Rounded(double v, int64_t& out) {
  if (!(std::fabs(v) < 9.2e18)) return false;
  out = RoundHalfEven(v);
  return true;
}

// Reads the items of one text; `stopped` tells a parse that met an item it cannot hold.
struct Reader {
  std::string& rest;
  bool stopped = false;

  // A byte item: 0..255, else the parse stops. Missing: `missing`, or the field unchanged when nil.
  bool Byte(uint8_t& field, const uint8_t* missing) {
    if (stopped) return false;
    double v = 0;
    const Item it = CutItem(rest, v);
    int64_t r = 0;
    if (it == Item::Stop || (it == Item::Number && (!Rounded(v, r) || r < 0 || r > 255))) {
      stopped = true;
      return false;
    }
    if (it == Item::Number)
      field = static_cast<uint8_t>(r);
    else if (missing != nullptr)
      field = *missing;
    return true;
  }
  // A real item, unchanged or `missing` when absent.
  void Real(double& field, const double* missing) {
    if (stopped) return;
    double v = 0;
    const Item it = CutItem(rest, v);
    if (it == Item::Stop) {
      stopped = true;
    } else if (it == Item::Number) {
      field = v;
    } else if (missing != nullptr) {
      field = *missing;
    }
  }
  // A count: 32 bits, else the parse stops.
  void Count(int32_t& field, const int32_t* missing) {
    if (stopped) return;
    double v = 0;
    const Item it = CutItem(rest, v);
    int64_t r = 0;
    if (it == Item::Stop || (it == Item::Number && (!Rounded(v, r) || r < std::numeric_limits<int32_t>::min() ||
                                                    r > std::numeric_limits<int32_t>::max()))) {
      stopped = true;
      return;
    }
    if (it == Item::Number)
      field = static_cast<int32_t>(r);
    else if (missing != nullptr)
      field = *missing;
  }
  // A flag from its rounded value; `missing` nil leaves it.
  template <class Test>
  void Flag(bool& field, const bool* missing, Test test) {
    if (stopped) return;
    double v = 0;
    const Item it = CutItem(rest, v);
    int64_t r = 0;
    if (it == Item::Stop || (it == Item::Number && !Rounded(v, r))) {
      stopped = true;
      return;
    }
    if (it == Item::Number)
      field = test(r);
    else if (missing != nullptr)
      field = *missing;
  }
};

constexpr uint8_t kZero = 0;
bool Above0(int64_t r) { return r > 0; }

// The seven rule numbers, unchanged when missing.
void RuleNumbers(Reader& rd, int32_t* const (&fields)[7]) {
  for (int32_t* f : fields) rd.Count(*f, nullptr);
}

int32_t ReadRules(std::string& rest, mfa_fix_rec_t& r, bool location) {
  int32_t& set = location ? r.out_of_control_set_l : r.out_of_control_set_s;
  if (rest.empty()) {
    set = 0;
    return kKFOk;
  }
  set = 1;
  std::string group;
  CutBracketGroup(rest, group, true, true);
  Reader rd{group};
  const int32_t counts[3] = {location ? -7 : 7, location ? -7 : 7, location ? -25 : 25};
  const double tol_un = 0.42, tol_ob = 0.9;
  const bool yes = true;
  if (location) {
    rd.Count(r.l_run_anz_soll_f, &counts[0]);
    rd.Count(r.l_trend_anz_soll_f, &counts[1]);
    rd.Count(r.l_mt_anz_soll_f, &counts[2]);
    rd.Flag(r.l_toleranz_ueberschreitung_1_b_f, nullptr, [](int64_t v) { return v == 1 || v == 3; });
    rd.Real(r.l_mt_zul_un_f, &tol_un);
    rd.Real(r.l_mt_zul_ob_f, &tol_ob);
    rd.Flag(r.l_eg_verletzung_b_f, &yes, Above0);
    rd.Flag(r.l_WER_act_b_f, nullptr, Above0);
    RuleNumbers(rd, {&r.l_WER_1_f, &r.l_WER_2_f, &r.l_WER_3_f, &r.l_WER_4_f, &r.l_WER_5_f, &r.l_WER_Z1_f,
                     &r.l_WER_Z2_f});
  } else {
    rd.Count(r.s_run_anz_soll_f, &counts[0]);
    rd.Count(r.s_trend_anz_soll_f, &counts[1]);
    rd.Count(r.s_mt_anz_soll_f, &counts[2]);
    rd.Real(r.s_mt_zul_un_f, &tol_un);
    rd.Real(r.s_mt_zul_ob_f, &tol_ob);
    rd.Flag(r.s_eg_verletzung_b_f, &yes, Above0);
    rd.Flag(r.s_WER_act_b_f, nullptr, Above0);
    RuleNumbers(rd, {&r.s_WER_1_f, &r.s_WER_2_f, &r.s_WER_3_f, &r.s_WER_4_f, &r.s_WER_5_f, &r.s_WER_Z1_f,
                     &r.s_WER_Z2_f});
  }
  if (rd.stopped) return kKFOutOfRange;
  if (!rest.empty()) rest.erase(0, 1);  // the blank before the last item
  return kKFOk;
}

// A rule group: the three counts, the tolerance item (location only), the two reals, the two
// flags and the seven rule numbers, each followed by one blank, in brackets.
void WriteRules(std::string& text, std::initializer_list<int32_t> counts, const bool* tolerance, double under,
                double over, bool violation, bool active, std::initializer_list<int32_t> rules) {
  text = "(";
  for (int32_t v : counts) AppendInt(text, v);
  if (tolerance != nullptr) AppendInt(text, *tolerance ? 1 : 0);
  AppendReal(text, under);
  AppendReal(text, over);
  AppendInt(text, violation ? 1 : 0);
  AppendInt(text, active ? 1 : 0);
  for (int32_t v : rules) AppendInt(text, v);
  text += ')';
}

}  // namespace

int32_t GetLocationRulesText(std::string& Text, const mfa_fix_rec_t& r) {
  const bool tolerance = r.l_toleranz_ueberschreitung_1_b_f;
  WriteRules(Text, {r.l_run_anz_soll_f, r.l_trend_anz_soll_f, r.l_mt_anz_soll_f}, &tolerance, r.l_mt_zul_un_f,
             r.l_mt_zul_ob_f, r.l_eg_verletzung_b_f, r.l_WER_act_b_f,
             {r.l_WER_1_f, r.l_WER_2_f, r.l_WER_3_f, r.l_WER_4_f, r.l_WER_5_f, r.l_WER_Z1_f, r.l_WER_Z2_f});
  return kKFOk;
}

int32_t GetVariationRulesText(std::string& Text, const mfa_fix_rec_t& r) {
  WriteRules(Text, {r.s_run_anz_soll_f, r.s_trend_anz_soll_f, r.s_mt_anz_soll_f}, nullptr, r.s_mt_zul_un_f,
             r.s_mt_zul_ob_f, r.s_eg_verletzung_b_f, r.s_WER_act_b_f,
             {r.s_WER_1_f, r.s_WER_2_f, r.s_WER_3_f, r.s_WER_4_f, r.s_WER_5_f, r.s_WER_Z1_f, r.s_WER_Z2_f});
  return kKFOk;
}

int32_t SetLocationRulesText(std::string& Rest, mfa_fix_rec_t& rec) { return ReadRules(Rest, rec, true); }
int32_t SetVariationRulesText(std::string& Rest, mfa_fix_rec_t& rec) { return ReadRules(Rest, rec, false); }

int32_t CutBracketGroup(std::string& List, std::string& Group, bool Cut, bool InnerOnly) {
  Group.clear();
  const size_t open = List.find('(');
  if (open == std::string::npos) return kKFOk;
  size_t close = std::string::npos;
  int depth = 1;
  for (size_t i = open + 1; i < List.size(); ++i) {
    if (List[i] == '(') {
      ++depth;
    } else if (List[i] == ')' && --depth == 0) {
      close = i;
      break;
    }
  }
  if (close == std::string::npos) close = List.size() - 1;  // the last character stands in for ")"
  const size_t inner = close > open ? close - open - 1 : 0;
  Group = InnerOnly ? List.substr(open + 1, inner) : List.substr(open, close - open + 1);
  if (Cut) {
    List.erase(0, close + 1);
    if (!List.empty() && List[0] == ',') List.erase(0, 1);
  }
  return kKFOk;
}

int32_t GetChartTypeText(std::string& Text, const mfa_fix_rec_t* rec, global_rec_t* global, bool Location,
                         uint8_t FormatMode, DB_text_t* DB_text) {
  Text.clear();
  if (rec == nullptr) return kKFMissing;
  const mfa_fix_rec_t& r = *rec;
  KFeldFormat fmt(FormatMode, global, DB_text, false);  // one format for the six reals
  auto put = [&Text](const std::string& item) {
    if (item.empty()) return;
    if (!Text.empty()) Text += ' ';
    Text += item;
  };
  auto real = [&](double v) { put(FloatToStr(v, fmt.settings())); };
  std::string group;
  if (Location) {
    for (uint8_t v : {r.lagekarte_art_f, r.streuungsschaetzung_f, r.erw_grenzen_art_f, r.pearson_art_f})
      put(std::to_string(v));
    for (double v : {r.mue_un_f, r.mue_ob_f, r.p_f, r.ew_f, r.sa_qrk_gs_f}) real(v);
    put(std::to_string(r.mittelwertschaetzung_f));
    put(std::to_string(r.out_of_control_stufe));
    GetLocationRulesText(group, r);
  } else {
    for (uint8_t v : {r.streuungskarte_art_f, r.streuungsschaetzung_s_f, r.out_of_control_stufe_s,
                      r.streuungskarte_b_eg_f})
      put(std::to_string(v));
    GetVariationRulesText(group, r);
  }
  Text += ' ';
  Text += group;
  Text += ' ';
  Text += FloatToStr(Location ? r.sigma_soll_l_f : r.sigma_soll_s_f, fmt.settings());
  return kKFOk;
}

int32_t SetChartTypeText(const std::string& Text, mfa_fix_rec_t* rec, bool Location) {
  if (rec == nullptr) return kKFMissing;
  if (Text.empty()) return kKFEmptyInput;
  mfa_fix_rec_t& r = *rec;
  std::string rest = Text;
  Reader rd{rest};
  if (Location) {
    for (uint8_t* f : {&r.lagekarte_art_f, &r.streuungsschaetzung_f, &r.erw_grenzen_art_f, &r.pearson_art_f})
      rd.Byte(*f, &kZero);
    for (double* f : {&r.mue_un_f, &r.mue_ob_f, &r.p_f, &r.ew_f, &r.sa_qrk_gs_f}) rd.Real(*f, nullptr);
    rd.Byte(r.mittelwertschaetzung_f, nullptr);
    rd.Byte(r.out_of_control_stufe, nullptr);
  } else {
    for (uint8_t* f : {&r.streuungskarte_art_f, &r.streuungsschaetzung_s_f, &r.out_of_control_stufe_s,
                       &r.streuungskarte_b_eg_f})
      rd.Byte(*f, &kZero);
  }
  if (rd.stopped) return kKFOutOfRange;
  if (ReadRules(rest, r, Location) != kKFOk) return kKFOutOfRange;
  rd.Real(Location ? r.sigma_soll_l_f : r.sigma_soll_s_f, nullptr);
  return rd.stopped ? kKFOutOfRange : kKFOk;
}

}  // namespace lorvik
