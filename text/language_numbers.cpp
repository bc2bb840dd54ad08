// Language-dependent number texts.
#include "text/language_numbers.h"

#include <mutex>

#include "text/text_module.h"

namespace lorvik {
namespace {

// The settings a mode formats with.
FormatSettings SettingsOf(global_rec_t* global, DB_text_t* text, int mode) {
  if (mode == kFormatLanguage && (global == nullptr || text == nullptr)) mode = kFormatProcess;
  if (mode == kFormatStorage && global == nullptr) mode = kFormatProcess;
  if (mode != kFormatLanguage && mode != kFormatStorage) return ProcessFormatSettings();
  std::unique_lock<std::recursive_mutex> lock;
  if (global->CS_formatLock) lock = std::unique_lock<std::recursive_mutex>(*global->CS_formatLock);
  FormatSettings fs = ProcessFormatSettings();
  if (mode == kFormatStorage) {
    fs.decimal_separator = '.';
  } else if (const TDBTextModule* module = text->pDBTextModule.get()) {
    const lang_format_rec_t* rec = module->p_Lang_Format_Rec();
    // only a one-byte separator can stand in the settings
    if (rec != nullptr && !rec->decimalseparator.empty() &&
        static_cast<unsigned char>(rec->decimalseparator[0]) < 0x80)
      fs.decimal_separator = rec->decimalseparator[0];
  }
  return fs;
}

}  // namespace

void FloatToStrLang(global_rec_t* global, DB_text_t* text, int mode, double value, std::string& result) {
  result = FloatToStr(value, SettingsOf(global, text, mode));
}

void FloatToStrFLang(FloatFormat format, int precision, int digits, double value, global_rec_t* global,
                     DB_text_t* text, int mode, std::string& result) {
  result = FloatToStrF(value, format, precision, digits, SettingsOf(global, text, mode));
}

void SetFieldAsString(dac::Field* field, const std::string& text) {
  if (field == nullptr) return;
  if (text.empty())
    field->Clear();
  else
    field->SetValue(dac::Value(text));
}

}  // namespace lorvik
