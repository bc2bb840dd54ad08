// Numbers written with the decimal separator of the text language, and a data-set field set
// from a text.
#pragma once

#include <string>

#include "core/format.h"
#include "core/kfield_types.h"
#include "core/sys_record.h"
#include "platform/dac/dataset.h"

namespace lorvik {

// The format modes of core/kfield_types.h: kFormatLanguage the text module's decimal separator
// (needs both records, else kFormatProcess); kFormatStorage "." (needs the global record, else
// kFormatProcess); kFormatProcess and others: the process's settings. The
// process's settings are read under CS_formatLock and never changed.
void FloatToStrLang(global_rec_t* global, DB_text_t* text, int mode, double value, std::string& result);
void FloatToStrFLang(FloatFormat format, int precision, int digits, double value, global_rec_t* global,
                     DB_text_t* text, int mode, std::string& result);

// A non-empty text is set as the field's value, an empty one clears it to NULL; nothing
// without a field. Throws what the field throws (data set not editing, ...).
void SetFieldAsString(dac::Field* field, const std::string& text);

}  // namespace lorvik
