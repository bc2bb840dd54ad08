// Translation of K-field values after a dispatcher operation.
#include "text/field_translation.h"

#include "text/field_translator.h"
#include "text/text_module.h"

namespace lorvik {

namespace {
bool Bit(uint64_t flags, int n) { return (flags >> n) & 1u; }
}  // namespace

void TranslateFieldValue(sys_B_rec_t* sys, DB_text_t* text, bool has_part, int32_t part_language, int32_t knr,
                         int32_t ksub, uint64_t flags, std::string* FieldValue,
                         const TranslatableFieldTest& in_list) {
  if (sys == nullptr || !sys->TranslateableFieldList || text == nullptr || !has_part || part_language <= 0 ||
      text->fCurrLang == part_language || FieldValue == nullptr || !in_list ||
      !in_list(*sys->TranslateableFieldList, knr, ksub))
    return;
  if (!Bit(flags, kTranslateFlagBit) || Bit(flags, kNoTranslateFlagBit1) || Bit(flags, kNoTranslateFlagBit2)) return;
  if (!sys->FieldTranslator) {
    const std::string conn = text->pDBTextModule ? text->pDBTextModule->ConnectionString() : std::string();
    sys->FieldTranslator = MakeOwned<TFieldTranslator>(conn);
  }
  *FieldValue = sys->FieldTranslator->TryTranslate(part_language, text->fCurrLang, *FieldValue);
}

}  // namespace lorvik
