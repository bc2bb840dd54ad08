// The value-text store on a swap store of 511-byte records.
#include "datamodel/value_text_swap.h"

#include <limits>

#include "core/conversions.h"
#include "graphics/font_info.h"

namespace lorvik {

TK0009Swap::TK0009Swap(int32_t aInstanceId, void* pGlobalRec, const std::string& aTempPath, bool UseK0009,
                       bool SwapInMem)
    : fIID(aInstanceId), fTmpPath(aTempPath), DoUseK0009(UseK0009) {
  std::string key;
  MakeTimeStampKey(aInstanceId, key);
  FileName = (aTempPath.empty() ? std::string() : aTempPath + "/") + "tex" + key + ".swp";
  if (DoUseK0009) {
    // CreateSwap gets a pointer to this copy, so FileName keeps the name asked for.
    std::string name = FileName;
    CreateSwap(pGlobalRec, p_Swap_Rec, "009_ex", 1, 65000, &name, kValueTextRecSize, false, 0, false,
               SwapInMem ? kSwapModeDictionary : kSwapModeFile, 0, -1, -1, false);
  }
  fSwapOK = false;
}

TK0009Swap::~TK0009Swap() {
  if (DoUseK0009) CloseSwap(p_Swap_Rec);
}

int TK0009Swap::Reset() {
  if (DoUseK0009) {
    // On failure the numbering stays as it was; fMaxKey goes back to 0 only once the store has
    // been reset.
    if (const int r = ResetSwap(p_Swap_Rec); r != kSwapOk) return r;
  }
  fMaxKey = 0;
  return 0;
}

int TK0009Swap::WriteText(int32_t& TextKey, const std::string& data) {
  if (!DoUseK0009) return -1;
  if (TextKey > 0) {
    // A key chosen by the caller raises the numbering too: after key 10 the next new key is 11, so
    // it cannot hit that text.
    if (static_cast<uint64_t>(TextKey) > fMaxKey) fMaxKey = static_cast<uint64_t>(TextKey);
  } else {
    // A key past the 32-bit range would name another text's record.
    if (fMaxKey >= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return kSwapBadAddress;
    ++fMaxKey;
    TextKey = static_cast<int32_t>(fMaxKey);
  }
  char16_t buffer[kValueTextChars + 1];
  StrToCharArray(data, buffer, kValueTextChars - 1);
  // The buffer has 512 bytes but a record only 511. The byte left out belongs to this terminator
  // and is zero anyway.
  buffer[kValueTextChars] = u'\0';
  return WriteSwapRec(p_Swap_Rec, 1, 1, TextKey, kValueTextRecSize, buffer);
}

int TK0009Swap::ReadText(int32_t TextKey, std::string& data) {
  data.clear();
  if (!DoUseK0009) return -1;
  // Zeroed because a read fills at most 511 of the 512 bytes; the last one must still be defined.
  char16_t buffer[kValueTextChars + 1] = {};
  const int r = ReadSwapRec(p_Swap_Rec, 1, 1, TextKey, kValueTextRecSize, buffer);
  if (r == kSwapOk) CharArrayToStr(buffer, kValueTextChars - 1, data);
  return r;
}

}  // namespace lorvik
