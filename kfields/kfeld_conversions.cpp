// Value conversions of the K-field ranges.
#include "kfields/kfeld_conversions.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/sys_record.h"
#include "core/bits.h"
#include "core/text_utils.h"
#include "core/token_cutters.h"
#include "datamodel/kernel_records.h"
#include "datamodel/template_auswahl.h"
#include "platform/os/guid.h"
#include "text/db_language.h"
#include "text/db_text.h"
#include "text/text_module.h"
#include "platform/os/text_case.h"

namespace lorvik {
namespace {

// "." and the fixed storage form of dates; never changed.
const FormatSettings& StorageSettings() {
  // Built once on the first call and only read afterwards, so threads can share it; the storage
  // branch of KFeldFormat therefore returns before it takes the format lock.
  static const FormatSettings fs = [] {
    FormatSettings s = FormatSettings::Invariant();
    s.decimal_separator = '.';
    s.thousand_separator = ',';
    return s;
  }();
  return fs;
}

// A separator setting is one char. A text that starts with a byte of 0x80 or above begins a
// multi-byte UTF-8 character, and its first byte alone would be broken text, so the fallback is
// used, as it is for an empty text.
char FirstAscii(const std::string& text, char fallback) {
  return !text.empty() && static_cast<unsigned char>(text[0]) < 0x80 ? text[0] : fallback;
}

// Without the cast, bytes from 0x80 up would be negative where char is signed and would be trimmed
// away as blanks, cutting UTF-8 letters at the ends.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Trimmed(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && IsBlankOrControl(text[b])) ++b;
  while (e > b && IsBlankOrControl(text[e - 1])) --e;
  return text.substr(b, e - b);
}

// Decodes the code point at text[i], advancing i; invalid sequences give U+FFFD.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
  const auto c = static_cast<unsigned char>(text[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // The shift leaves only the payload bits of the lead byte: 0x1F for one following byte, 0x0F for
  // two, 0x07 for three. C3 A4 gives 3, then (3 << 6) | 0x24 = 0xE4.
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks the sequence is not consumed, so the next call starts on it. As the
    // lead byte is already passed, i grows with every call and loops over a text come to an end.
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0xFFFD;
  return cp;
}

// Reads "a<sep>b<sep>c" numbers; false when a part is not a number or more than 3 parts. `widths`
// gets the length of each part as written.
bool SplitNumbers(const std::string& text, char sep, int (&out)[3], int& count, size_t (*widths)[3] = nullptr) {
  count = 0;
  size_t start = 0;
  while (true) {
    size_t end = text.find(sep, start);
    std::string part = Trimmed(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    // Tested before the part is stored, so a fourth part cannot write past out[2]. An empty part
    // fails too, which covers an empty text, doubled separators and one at the end. "24.12.2023"
    // split at '.' gives 24, 12, 2023 with the widths 2, 2, 4.
    if (count == 3 || part.empty()) return false;
    int32_t v = 0;
    int code = 0;
    Val(part, v, code);
    if (code != 0 || v < 0) return false;
    if (widths) (*widths)[count] = part.size();
    out[count++] = v;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

// Order of day, month and year in a short date format: indexes into the numbers read.
void DateOrder(const std::string& format, int& di, int& mi, int& yi) {
  // A run of the same letter counts once and takes the next index, so "yyyy-mm-dd" gives yi 0, mi
  // 1, di 2, and "dd.mm.yyyy" gives di 0, mi 1, yi 2. A letter that comes back later keeps its
  // first index.
  di = mi = yi = -1;
  int next = 0;
  char last = 0;
  for (char ch : format) {
    const char c = os::AsciiLowerChar(ch);
    if ((c == 'd' || c == 'm' || c == 'y') && c != last) {
      int& slot = c == 'd' ? di : c == 'm' ? mi : yi;
      if (slot < 0) slot = next++;
    }
    last = c;
  }
  if (di < 0 || mi < 0 || yi < 0) di = 1, mi = 0, yi = 2;  // the invariant month/day/year
}

bool ReadDate(const std::string& text, const FormatSettings& fs, double& value) {
  int n[3];
  size_t widths[3] = {0, 0, 0};
  int count = 0;
  // With two numbers n[2] stays unset; the code below reads the year from n only when count is 3.
  if (!SplitNumbers(text, fs.date_separator, n, count, &widths) || count < 2) return false;
  int di, mi, yi;
  DateOrder(fs.short_date_format, di, mi, yi);
  int year = count == 3 ? n[yi] : DecodeDateTime(Date()).year;
  if (count == 2) {  // day and month only: their order without the year
    // Closes the gap the year leaves in the order. For "yyyy-mm-dd" di is 2 and mi is 1, which
    // become 1 and 0, so "12-24" is read as month 12, day 24 of the current year.
    di = di > mi ? 1 : 0;
    mi = 1 - di;
  }
  // Only a year written with two digits takes the century window; "0050" is the year 50.
  if (count == 3 && widths[yi] <= 2) year += year < 50 ? 2000 : 1900;
  TDateTime d = 0;
  // Impossible dates such as 31 February are refused here, and value is written only after that,
  // so a failed read leaves it as it was.
  if (!TryEncodeDate(year, n[mi], n[di], d)) return false;
  value = d;
  return true;
}

// Takes the text by value because the am/pm mark is cut off its end before the numbers are split.
// The mark has to match the settings exactly, including case; otherwise it stays in the last part,
// which is then no number.
bool ReadTime(std::string text, const FormatSettings& fs, double& value) {
  bool pm = false, am = false;
  for (const std::string& mark : {fs.time_pm, fs.time_am}) {
    if (mark.empty() || text.size() < mark.size()) continue;
    if (text.compare(text.size() - mark.size(), mark.size(), mark) == 0) {
      (mark == fs.time_pm ? pm : am) = true;
      text.resize(text.size() - mark.size());
      break;
    }
  }
  int n[3] = {0, 0, 0};
  int count = 0;
  if (!SplitNumbers(Trimmed(text), fs.time_separator, n, count) || count < 2) return false;
  int hour = n[0];
  // With a mark only the hours 1 to 12 make sense. 12 am becomes 0, 12 pm stays 12 and 3 pm
  // becomes 15. Without a mark the hour goes unchanged to TryEncodeTime, which checks the range.
  if ((am || pm) && (hour < 1 || hour > 12)) return false;
  if (am && hour == 12) hour = 0;
  if (pm && hour < 12) hour += 12;
  TDateTime t = 0;
  if (!TryEncodeTime(hour, n[1], count == 3 ? n[2] : 0, 0, t)) return false;
  value = t;
  return true;
}

// Reads exactly len digits, two for most parts and four for the year. Signs and blanks fail, which
// a general number reader might let through.
bool TwoDigits(const std::string& text, size_t pos, size_t len, int& value) {
  if (pos + len > text.size()) return false;
  value = 0;
  for (size_t i = pos; i < pos + len; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

std::string RealText(double value) {
  // The digits are taken from the absolute value and the sign is put in front separately, a blank
  // for positive numbers and for negative zero, so both signs take the same width: "
  // 1.50000000000000E+0000" and "-2.00000000000000E+0000".
  std::string digits = FloatToStrF(std::fabs(value), FloatFormat::Exponent, 15, 4, StorageSettings());
  std::string text(1, std::signbit(value) && value != 0 ? '-' : ' ');
  return text += digits;
}

}  // namespace

std::string CADRealText(double value) { return RealText(value); }

// ---- text replacement ----

void ReplaceFirstText(const std::string& NewText, const std::string& OldText, const std::string& Text,
                      std::string& Result) {
  // An empty OldText would be found at position 0 and put NewText in front, so it counts as not
  // found. The new text is complete before it is assigned, so Result may be the same string as
  // Text.
  const size_t pos = OldText.empty() ? std::string::npos : Text.find(OldText);
  if (pos == std::string::npos) {
    Result = Text;
    return;
  }
  Result = Text.substr(0, pos) + NewText + Text.substr(pos + OldText.size());
}

// The search goes on behind each match in the unchanged Text while the result grows in out.
// Inserted text is therefore not searched again, and replacing "a" by "aa" ends. An empty OldText
// would match everywhere without advancing, hence the early return.
bool ReplaceAllText(const std::string& NewText, const std::string& OldText, std::string& Text) {
  if (OldText.empty()) return false;
  std::string out;
  size_t start = 0;
  bool any = false;
  while (true) {
    const size_t pos = Text.find(OldText, start);
    if (pos == std::string::npos) break;
    out.append(Text, start, pos - start);
    out += NewText;
    start = pos + OldText.size();
    any = true;
  }
  if (any) {
    out.append(Text, start, std::string::npos);
    Text = std::move(out);
  }
  return any;
}

// Only the pair is replaced; a single CR or LF stays in the text.
bool ReplaceCrLfByTab(std::string& Text) { return ReplaceAllText("\t", "\r\n", Text); }

// ---- format settings ----

KFeldFormat::KFeldFormat(uint8_t FormatMode, global_rec_t* global, DB_text_t* DB_text, bool dates)
    : mode_(FormatMode) {
  // The fallbacks come first because the rest relies on them: past this point language mode has a
  // usable DB_text. Storage mode without a global record falls back for numbers only; dates keep
  // the storage form.
  if (mode_ == kFormatLanguage && (global == nullptr || DB_text == nullptr)) mode_ = kFormatProcess;
  if (mode_ == kFormatStorage && global == nullptr && !dates) mode_ = kFormatProcess;
  if (mode_ == kFormatStorage) {
    settings_ = &StorageSettings();
    return;
  }
  // The lock goes into a member and so is still held when the constructor ends, because settings_
  // may point straight at the process settings. The mutex is recursive, so the same thread can
  // create a second object while the first one lives. Without a global record nothing is locked.
  if (global != nullptr && global->CS_formatLock)
    lock_ = std::unique_lock<std::recursive_mutex>(*global->CS_formatLock);
  if (mode_ != kFormatLanguage) {
    mode_ = kFormatProcess;
    settings_ = &ProcessFormatSettings();
    return;
  }
  const TDBTextModule* module = DB_text->pDBTextModule.get();
  const lang_format_rec_t* rec = module != nullptr ? module->p_Lang_Format_Rec() : nullptr;
  const FormatSettings& process = ProcessFormatSettings();
  if (!dates) {
    // Numbers read only the separators: the process's settings serve when the language keeps
    // its decimal separator, else a per-thread copy, so that no get copies every name and format.
    const char decimal = rec != nullptr ? FirstAscii(rec->decimalseparator, process.decimal_separator)
                                        : process.decimal_separator;
    if (decimal == process.decimal_separator) {
      settings_ = &process;
      return;
    }
    // One copy per thread is reused for numbers. The busy flag guards it: a second object created
    // on the same thread while the first still uses the copy must not change its separator, so it
    // goes on to its own full copy below. busy_ records that this object took the shared one.
    thread_local FormatSettings numbers;
    thread_local bool numbers_busy = false;
    if (!numbers_busy) {
      numbers_busy = true;
      busy_ = &numbers_busy;
      numbers.decimal_separator = decimal;
      numbers.thousand_separator = process.thousand_separator;
      settings_ = &numbers;
      return;
    }
  }
  // Reached by dates in language mode and by numbers whose thread copy is taken. It starts from
  // the process settings, so whatever the language record leaves out keeps the process value.
  own_.emplace(process);
  FormatSettings& own = *own_;
  if (rec != nullptr) {
    own.decimal_separator = FirstAscii(rec->decimalseparator, own.decimal_separator);
    if (dates) {
      own.date_separator = FirstAscii(rec->dateseparator, own.date_separator);
      own.time_separator = FirstAscii(rec->timeseparator, own.time_separator);
      if (!rec->shortdateformat.empty()) own.short_date_format = rec->shortdateformat;
      if (!rec->longtimeformat.empty()) own.long_time_format = rec->longtimeformat;
    }
  }
  settings_ = &own;
}

// ---- values and texts ----

void VariantToKFeldText(const KFeldValue& Value, uint8_t FormatMode, global_rec_t* global, DB_text_t* DB_text,
                        int32_t Decimals, const std::string& NullText, std::string& Text) {
  struct Visitor {
    uint8_t mode;
    global_rec_t* global;
    DB_text_t* text;
    int32_t decimals;
    const std::string& null_text;
    std::string& out;
    void operator()(std::monostate) const {}
    void operator()(KFNull) const { out = null_text; }
    void operator()(const std::string& s) const {
      if (s.empty()) out = null_text;
    }
    void operator()(bool b) const { out = b ? "True" : "False"; }
    void operator()(float f) const {
      // Singles and date-times are formatted with mode 0 and without DB_text, whatever mode the
      // caller asked for; only the double case passes on mode, text and decimals.
      KFeldFormat fmt(0, global, nullptr, false);
      // Seven digits, or up to nine where seven would read back as another single (seven write
      // 1.00000006E28 as 1E28, another single), so that a single read and written keeps its text.
      for (int digits = 7; digits <= 9; ++digits) {
        out = FloatToStrF(f, FloatFormat::General, digits, 0, fmt.settings());
        double back = 0;
        // The finite test comes first, so an infinity or NaN ends the loop after one pass without
        // being read back.
        if (!std::isfinite(f) || (TryStrToFloat(out, back, fmt.settings()) && static_cast<float>(back) == f)) break;
      }
    }
    void operator()(double d) const { DoubleToKFeldText(d, mode, global, text, decimals, out); }
    void operator()(KFDateTime d) const {
      KFeldFormat fmt(0, global, nullptr, true);
      out = DateTimeToStr(d.value, fmt.settings());
    }
    void operator()(int64_t v) const { out = std::to_string(v); }
    void operator()(uint32_t v) const { out = std::to_string(v); }
    void operator()(int32_t v) const { out = std::to_string(v); }
    void operator()(int16_t v) const { out = std::to_string(v); }
    void operator()(uint16_t v) const { out = std::to_string(v); }
    // std::to_string promotes the 8-bit types to int, so they come out as numbers and not as
    // characters.
    void operator()(int8_t v) const { out = std::to_string(v); }
    void operator()(uint8_t v) const { out = std::to_string(v); }
  };
  std::visit(Visitor{FormatMode, global, DB_text, Decimals, NullText, Text}, Value);
}

void DoubleToKFeldText(double Value, uint8_t FormatMode, global_rec_t* global, DB_text_t* DB_text, int32_t Decimals,
                       std::string& Text) {
  // fmt has to live until the text is written, as it holds both the settings and the lock.
  // Negative Decimals select the general form; 0 and above give that many fixed decimals, so 0
  // rounds to a whole number.
  KFeldFormat fmt(FormatMode, global, DB_text, false);
  if (Decimals < 0)
    FloatToStr(Value, fmt.settings(), Text);
  else
    FloatToStrF(Value, FloatFormat::Fixed, 15, Decimals, fmt.settings(), Text);
}

void KFeldDateTimeToText(int32_t DatePart, uint8_t FormatMode, global_rec_t* global, double Value,
                         DB_text_t* DB_text, const std::string& NullText, std::string& Text) {
  if (Value == 0) {
    Text.clear();
    return;
  }
  Text = NullText;
  if (FormatMode == kFormatStorage) {
    // dd.mm.yyyy/hh:nn:ss: the decoded parts are in range (years 1 to 9999)
    const DateTimeParts p = DecodeDateTime(Value);
    char buf[19];
    // Writes from the last digit to the first and so pads with zeros: day 7 at width 2 puts '7' at
    // index 1, then '0' at index 0.
    auto put = [&buf](int at, int v, int width) {
      for (int i = at + width - 1; i >= at; --i, v /= 10) buf[i] = static_cast<char>('0' + v % 10);
    };
    put(0, p.day, 2);
    buf[2] = '.';
    put(3, p.month, 2);
    buf[5] = '.';
    put(6, p.year, 4);
    buf[10] = '/';
    put(11, p.hour, 2);
    buf[13] = ':';
    put(14, p.minute, 2);
    buf[16] = ':';
    put(17, p.second, 2);
    // The 19 characters fill buf completely and there is no terminator, so the length has to be
    // passed.
    Text.assign(buf, sizeof buf);
    return;
  }
  KFeldFormat fmt(FormatMode, global, DB_text, true);
  const FormatSettings& fs = fmt.settings();
  // "tt" is the long time format and "ddddd" the short date format of the settings. DatePart 1
  // gives the time alone, 2 the date alone, and other values the date plus the time, which is left
  // out for a whole number, that is midnight. The storage form above ignores DatePart.
  if (DatePart == 1) {
    FormatDateTime("tt", Value, fs, Text);
  } else {
    FormatDateTime("ddddd", Value, fs, Text);
    if (DatePart != 2 && Value != std::floor(Value)) {
      Text += ' ';
      Text += TimeToStr(Value, fs);
    }
  }
}

int32_t KFeldTextToVariant(const std::string& Text, KFeldValue& Value, uint8_t TypeCode, uint8_t) {
  if (Text.empty()) {
    // Value holds a byte here whatever TypeCode asks for, so a caller must check the code before
    // it takes out the expected type.
    Value = uint8_t{0};
    return kKFEmptyInput;
  }
  const std::string t = Trimmed(Text);
  switch (TypeCode) {
    case kKFTypeShortInt:
    case kKFTypeInteger3:
    case kKFTypeInteger:
    case kKFTypeInteger8:
    case kKFTypeWord:
    case kKFTypeByte: {
      // The number is read as 32 bits and the casts below keep only the low bits, without a range
      // error: "300" as a byte becomes 44. Callers that must refuse such input use
      // KFeldTextToIntegerInRange with the limits from KFeldIntegerRange.
      int32_t v = 0;
      int code = 0;
      Val(t, v, code);
      if (TypeCode == kKFTypeShortInt)
        Value = static_cast<int8_t>(v);
      else if (TypeCode == kKFTypeWord)
        Value = static_cast<uint16_t>(v);
      else if (TypeCode == kKFTypeByte)
        Value = static_cast<uint8_t>(v);
      else
        Value = v;
      return code != 0 ? kKFNotANumber : kKFOk;
    }
    case kKFTypeSingle:
    case kKFTypeDouble:
    case kKFTypeExtended: {
      int error = 0;
      long double v = StrToFloatAnySep(t, error);
      if (TypeCode == kKFTypeSingle) {
        // Past the single range a value would turn infinite and no longer read back: texts that
        // round to the largest single give it, larger ones are refused.
        constexpr long double kMax = std::numeric_limits<float>::max();
        if (std::fabs(v) > kMax) {
          // Singles next to the largest one are 2^104 apart, so 2^103 is half a step. Anything
          // below that limit still rounds to the largest single; the limit itself would already
          // round to infinity, hence >= and not >.
          if (std::fabs(v) >= kMax + std::ldexp(1.0L, 103)) {
            Value = 0.0f;
            return kKFNotANumber;
          }
          v = std::copysign(kMax, v);
        }
        Value = static_cast<float>(v);
      } else {
        Value = static_cast<double>(v);
      }
      return error != 0 ? kKFNotANumber : kKFOk;
    }
    default:
      // Value is left untouched for type codes without a numeric reading.
      return kKFNoConversion;
  }
}

bool KFeldIntegerRange(uint8_t TypeCode, int64_t& Low, int64_t& High) {
  switch (TypeCode) {
    case kKFTypeByte: Low = 0, High = std::numeric_limits<uint8_t>::max(); return true;
    case kKFTypeWord: Low = 0, High = std::numeric_limits<uint16_t>::max(); return true;
    case kKFTypeShortInt: Low = std::numeric_limits<int8_t>::min(), High = std::numeric_limits<int8_t>::max(); return true;
    case kKFTypeInteger3:
    case kKFTypeInteger:
    case kKFTypeInteger8:
      // The three codes share the 32-bit range because KFeldTextToVariant stores each of them as
      // int32_t.
      Low = std::numeric_limits<int32_t>::min(), High = std::numeric_limits<int32_t>::max();
      return true;
    default: return false;
  }
}

int32_t KFeldTextToIntegerInRange(const std::string& Text, int64_t Low, int64_t High, int64_t& Value) {
  KFeldValue read;
  // Reading as a full integer first lets the range be tested before anything is narrowed: "70000"
  // against 0 to 65535 gives kKFOutOfRange and not 4464. On every failure Value keeps its old
  // content.
  const int32_t code = KFeldTextToVariant(Text, read, kKFTypeInteger);
  if (code != kKFOk) return code;
  // std::get would throw for another type; kKFOk together with kKFTypeInteger means that an
  // int32_t is held.
  const int64_t n = std::get<int32_t>(read);
  if (n < Low || n > High) return kKFOutOfRange;
  Value = n;
  return kKFOk;
}

int32_t KFeldTextToDateTime(const std::string& Text, double& Value, global_rec_t* global, DB_text_t* DB_text,
                            uint8_t FormatMode) {
  // Cleared before any test, so each early return and each failure leaves 0 and not an old date.
  Value = 0;
  if (FormatMode == kFormatStorage) {
    const size_t slash = Text.find('/');
    if (Text.find('.') == std::string::npos || Text.find(':') == std::string::npos || slash == std::string::npos)
      return kKFOk;
    const std::string date = Text.substr(0, slash), time = Text.substr(slash + 1);
    int d, m, y, h, n, s;
    TDateTime dv = 0, tv = 0;
    // The parts stand at fixed positions, as KFeldDateTimeToText writes them:
    // "24.12.2023/08:30:00" has its day at 0, month at 3 and year at 6, and behind the slash hour,
    // minute and second at 0, 3 and 6. The chain stops at the first failure, so the encoders only
    // see numbers that were read.
    if (!TwoDigits(date, 0, 2, d) || !TwoDigits(date, 3, 2, m) || !TwoDigits(date, 6, 4, y) ||
        !TwoDigits(time, 0, 2, h) || !TwoDigits(time, 3, 2, n) || !TwoDigits(time, 6, 2, s) ||
        !TryEncodeDate(y, m, d, dv) || !TryEncodeTime(h, n, s, 0, tv))
      return kKFNotANumber;
    Value = CombineDateTime(dv, tv);
    return kKFOk;
  }
  KFeldFormat fmt(FormatMode == kFormatLanguage ? kFormatLanguage : kFormatProcess, global, DB_text, true);
  const FormatSettings& fs = fmt.settings();
  const std::string t = Trimmed(Text);
  const bool has_date = t.find(fs.date_separator) != std::string::npos;
  const bool has_time = t.find(fs.time_separator) != std::string::npos;
  double dv = 0, tv = 0;
  bool ok = true;
  if (has_date && has_time) {
    // Only the first blank divides date and time, so a blank before an am/pm mark stays with the
    // time: "12/24/2023 3:30 PM" gives "12/24/2023" and "3:30 PM".
    const size_t blank = t.find(' ');
    ok = blank != std::string::npos && ReadDate(t.substr(0, blank), fs, dv) && ReadTime(t.substr(blank + 1), fs, tv);
  } else if (has_time) {
    ok = ReadTime(t, fs, tv);
  } else if (has_date) {
    ok = ReadDate(t, fs, dv);
  } else {
    // Text with neither separator counts as no date: the result is kKFOk and Value stays 0.
    return kKFOk;
  }
  if (!ok) return kKFNotANumber;
  Value = CombineDateTime(dv, tv);
  return kKFOk;
}

void ExchangeKFeldText(std::string& WorkText, const std::string& ValueText, uint8_t Direction, std::string& Result) {
  // A get puts ValueText into both strings, a set hands WorkText on as Result. Result must not be
  // the same string as WorkText, or this line would overwrite the new text before a set reads it.
  Result = ValueText;
  if (Direction != 0)
    Result = WorkText;
  else
    WorkText = ValueText;
}

int32_t KFeldTextToGUID(const std::string& Text, TGUID& GUID) {
  TGUID g{};
  // The length and both braces are tested first, so only the braced form of 38 characters is
  // accepted. Parsing goes into a local, and every failure, an empty text included, sets GUID to
  // nil, so a caller that must keep its old value has to pass a copy.
  if (Text.size() == 38 && Text.front() == '{' && Text.back() == '}' && os::TryStringToGuid(Text, g)) {
    GUID = g;
    return kKFOk;
  }
  GUID = TGUID{};
  return kKFNotANumber;
}

void GUIDToKFeldText(const TGUID& GUID, std::string& Text) {
  // A nil GUID is shown as an empty text. Reading that text back gives the nil GUID again, but
  // with kKFNotANumber as the result.
  Text = GUID == TGUID{} ? std::string() : os::GuidToString(GUID);
}

// ---- record fields ----

size_t Utf16Length(std::string_view text) {
  size_t n = 0;
  // Counts the units GetSetFixedText needs for the same text: two for a code point from 0x10000
  // up, one for any other, including the U+FFFD put in for a bad sequence. NextCodePoint moves i
  // on, so the loop has no step of its own.
  for (size_t i = 0; i < text.size();) n += NextCodePoint(text, i) >= 0x10000 ? 2 : 1;
  return n;
}

void GetSetFixedText(std::string& Text, char16_t* Field, int N, uint8_t Direction, int maxChars) {
  if (Field == nullptr || N <= 0) return;
  if (Direction != 0) {
    // maxChars can only lower the limit; a negative value, or one of N and above, leaves the whole
    // field usable.
    const int limit = maxChars >= 0 && maxChars < N ? maxChars : N;
    int pos = 0;
    size_t i = 0;
    while (i < Text.size() && pos < limit) {
      const auto c = static_cast<unsigned char>(Text[i]);
      if (c < 0x80) {  // the common case
        Field[pos++] = c;
        ++i;
        continue;
      }
      const uint32_t cp = NextCodePoint(Text, i);
      if (cp >= 0x10000) {
        if (pos + 2 > limit) break;  // a pair is never split
        // U+1F600 less 0x10000 is 0xF600; its upper ten bits 0x3D give D83D and its lower ten bits
        // 0x200 give DE00.
        Field[pos++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        Field[pos++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        Field[pos++] = static_cast<char16_t>(cp);
      }
    }
    // Clears up to N and not just to limit, so nothing of a longer old text remains. A text that
    // fills all N units has no terminator; the read loop below therefore stops at N as well as at
    // a zero.
    if (pos < N) std::memset(Field + pos, 0, static_cast<size_t>(N - pos) * sizeof(char16_t));
    return;
  }
  Text.clear();
  for (int pos = 0; pos < N && Field[pos] != 0; ++pos) {
    const char16_t u = Field[pos];
    if (u < 0x80) {
      Text += static_cast<char>(u);
    } else if (u >= 0xD800 && u < 0xDC00 && pos + 1 < N && Field[pos + 1] >= 0xDC00 && Field[pos + 1] < 0xE000) {
      // Joins a surrogate pair again, D83D DE00 to 0x10000 + 0xF400 + 0x200 = 0x1F600, and the
      // extra step of pos skips the second half. A half without its partner becomes U+FFFD below,
      // as it has no valid UTF-8 form.
      AppendUtf8(Text, 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) + (Field[pos + 1] - 0xDC00));
      ++pos;
    } else {
      AppendUtf8(Text, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
    }
  }
}

// ---- names and special texts ----

int32_t GetKFeldNameTexts(DB_text_t* DB_text, int32_t TextKey, int32_t NameVariant, uint64_t Flags,
                          std::string* LongName, std::string* ShortName, std::string* FurtherName,
                          uint8_t UseVariant, int32_t KFeldSubkey) {
  // The three requests are handled independently: a missing target string sets kKFMissing, but the
  // other requested texts are still fetched.
  int32_t result = kKFOk;
  if (HasAllBits64(Flags, kKFLongName)) {
    if (LongName == nullptr)
      result = kKFMissing;
    else
      GetDBText(DB_text, 5, TextKey, UseVariant != 0 ? 1 + NameVariant : 1, 0, false, *LongName);
  }
  if (HasAllBits64(Flags, kKFShortName)) {
    if (ShortName == nullptr)
      result = kKFMissing;
    else
      GetDBText(DB_text, 5, TextKey, UseVariant != 0 ? 2 + NameVariant : 2, 0, false, *ShortName);
  }
  // This text takes NameVariant directly, without regard to UseVariant; only when it is 0 does a
  // positive sub-key choose the text, so variant 0 with sub-key 3 reads text 3.
  if (HasAllBits64(Flags, kKFFurtherName)) {
    if (FurtherName == nullptr)
      result = kKFMissing;
    else
      GetDBText(DB_text, 5, TextKey, NameVariant == 0 && KFeldSubkey > 0 ? KFeldSubkey : NameVariant, 0, false,
                *FurtherName);
  }
  return result;
}

int32_t StringToCADViewProps(const std::string& Text, CADPositionProperties_t* Props, bool& Valid, uint64_t) {
  Valid = false;
  if (Props == nullptr) return kKFMissing;
  // An empty text is a valid way to clear the view: all properties go back to their defaults with
  // kKFOk, while Valid stays false.
  if (Text.empty()) {
    *Props = CADPositionProperties_t{};
    return kKFOk;
  }
  // The three tables fix the item order and must match CADViewPropsToString: items 1 to 13 are the
  // reals, 14 to 17 the bounds, 18 to 20 the point and 21 the status. A field added to one
  // function has to be added to the other, and the index limits below moved.
  double* reals[] = {&Props->lookFrom.X, &Props->lookFrom.Y, &Props->lookFrom.Z, &Props->lookAt.X,
                     &Props->lookAt.Y,   &Props->lookAt.Z,   &Props->lookUp.X,   &Props->lookUp.Y,
                     &Props->lookUp.Z,   &Props->angle,      &Props->scaleFactor, &Props->x_screen_offset,
                     &Props->y_screen_offset};
  int32_t* bounds[] = {&Props->bounds.Left, &Props->bounds.Top, &Props->bounds.Right, &Props->bounds.Bottom};
  double* point[] = {&Props->GraficPoint.X, &Props->GraficPoint.Y, &Props->GraficPoint.Z};
  std::string rest = Text;
  for (int item = 1; item <= 21 && !rest.empty(); ++item) {
    std::string token;
    CutAtDelimiter(rest, '/', token);
    int error = 0;
    const double v = static_cast<double>(StrToFloatAnySep(Trimmed(token), error));
    // An unreadable item is skipped and its field keeps its former value, as do the fields of
    // items missing at the end. The position still counts, so later items do not shift.
    if (error != 0) continue;
    if (item <= 13) {
      *reals[item - 1] = v;
    } else if (item <= 17) {
      *bounds[item - 14] = static_cast<int32_t>(std::lround(v));
    } else if (item <= 20) {
      *point[item - 18] = v;
    } else {
      Props->CADViewStatus = static_cast<int32_t>(std::lround(v));
      // Set only once the last item was read, so a shortened text can change fields and still
      // leave Valid false.
      Valid = true;
    }
  }
  return kKFOk;
}

int32_t CADViewPropsToString(std::string& Text, const CADPositionProperties_t* Props, uint8_t, uint64_t) {
  Text.clear();
  if (Props == nullptr) return kKFMissing;
  // A status of 0 or below means there is no view to write. The empty text read back by
  // StringToCADViewProps resets the whole record, not just the status.
  if (Props->CADViewStatus <= 0) return kKFOk;
  const double reals[] = {Props->lookFrom.X, Props->lookFrom.Y, Props->lookFrom.Z, Props->lookAt.X,
                          Props->lookAt.Y,   Props->lookAt.Z,   Props->lookUp.X,   Props->lookUp.Y,
                          Props->lookUp.Z,   Props->angle,      Props->scaleFactor, Props->x_screen_offset,
                          Props->y_screen_offset};
  // The first 20 items each end in "/" and the status closes the text without one. The leading
  // blank of positive reals does no harm on reading, where each item is trimmed.
  for (double v : reals) Text += RealText(v) + "/";
  for (int32_t v : {Props->bounds.Left, Props->bounds.Top, Props->bounds.Right, Props->bounds.Bottom})
    Text += std::to_string(v) + "/";
  for (double v : {Props->GraficPoint.X, Props->GraficPoint.Y, Props->GraficPoint.Z}) Text += RealText(v) + "/";
  Text += std::to_string(Props->CADViewStatus);
  return kKFOk;
}

int32_t GetTemplateName(const std::string& GUIDText, const TTemplateEingabereihenfolgeList* Templates,
                        std::string* Name, uint64_t Flags) {
  // Without a template list Name keeps its content. With one it is cleared first, so a malformed
  // or unknown GUID gives an empty name, still with kKFOk.
  if (Name == nullptr || Templates == nullptr || Templates->Items.empty()) return kKFOk;
  Name->clear();
  TGUID guid{};
  if (KFeldTextToGUID(GUIDText, guid) != kKFOk) return kKFOk;
  if (const TTemplateEingabereihenfolgeEntry* entry = FindGUIDEntry(Templates, guid)) {
    // When the flags ask for both names, the long one wins, as there is only one target string.
    if (HasAllBits64(Flags, kKFLongName))
      *Name = entry->LangName;
    else if (HasAllBits64(Flags, kKFShortName))
      *Name = entry->KurzName;
  }
  return kKFOk;
}

}  // namespace lorvik
