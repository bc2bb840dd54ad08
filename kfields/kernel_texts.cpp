// Kernel record access of the long-text handlers.
#include "kfields/kernel_texts.h"

#include "datamodel/kernel_data.h"

namespace lorvik {

long_text_file_t* KernelLongTextFile(kernel_data_rec_t* kernel) {
  return kernel != nullptr ? kernel->p_TM_Memo : nullptr;
}

TLongMemoList* KernelLongMemoList(kernel_data_rec_t* kernel) {
  return kernel != nullptr ? kernel->LongMemoList.get() : nullptr;
}

}  // namespace lorvik
