// The long-text block file and the list texts of a kernel record, as the K-field handlers use them.
#pragma once

#include "core/kfield_types.h"
#include "kfields/long_text_file.h"

namespace lorvik {

// nil for a nil kernel record or one without them.
long_text_file_t* KernelLongTextFile(kernel_data_rec_t* kernel);
TLongMemoList* KernelLongMemoList(kernel_data_rec_t* kernel);

}  // namespace lorvik
