// The store of value texts: texts of up to 255 characters under an integer key, in a private
// swap file or in memory. Not thread-safe.
#pragma once

#include <cstdint>
#include <string>

#include "datamodel/swap_store.h"

namespace lorvik {

inline constexpr int32_t kValueTextChars = 255;
inline constexpr int32_t kValueTextRecSize = 511;  // 256 UTF-16 units but the last high byte

class TK0009Swap {
 public:
  // UseK0009 false keeps no texts at all. SwapInMem keeps them in memory, else in a swap file
  // created on first use in the private swap folder below aTempPath.
  TK0009Swap(int32_t aInstanceId, void* pGlobalRec, const std::string& aTempPath, bool UseK0009, bool SwapInMem);
  ~TK0009Swap();
  TK0009Swap(const TK0009Swap&) = delete;
  TK0009Swap& operator=(const TK0009Swap&) = delete;

  // Starts the key numbering again at 1 (the file is not emptied); 0 or the store's code.
  int Reset();
  // Stores the text (cut to 255 characters) under TextKey; a key <= 0 asks for the next new key,
  // which is handed back. The store's code; -1 when texts are not kept, -8 when no key is left.
  int WriteText(int32_t& TextKey, const std::string& data);
  // The text of TextKey (empty for a key never written); the store's code, -1 when texts are not
  // kept. data is empty whenever the code is not 0.
  int ReadText(int32_t TextKey, std::string& data);

  swap_rec_t* p_Swap_Rec = nullptr;
  uint64_t fMaxKey = 0;
  int32_t fIID = 0;
  std::string fTmpPath;
  bool fSwapOK = false;
  bool DoUseK0009 = false;
  std::string FileName;  // the name asked for; the store's own file is p_Swap_Rec->swap_filename
};

}  // namespace lorvik
