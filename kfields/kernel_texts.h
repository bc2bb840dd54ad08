// The long-text block file and the list texts of a kernel record, as the K-field handlers use them.
#pragma once

#include "core/kfield_types.h"
#include "kfields/long_text_file.h"

namespace lorvik {

// nil for a nil kernel record or one without them.
long_text_file_t* KernelLongTextFile(kernel_data_rec_t* kernel);
TLongMemoList* KernelLongMemoList(kernel_data_rec_t* kernel);

// The long-text and list-text access of every range, on the kernel record's file and list
// (results as for the file and the list; a set without them fails with 32).
inline int32_t GetSetLongText(kernel_data_rec_t* kernel, int32_t& BlockNr, std::string& Text, int32_t First,
                              int32_t Second, uint8_t Direction) {
  return GetSetLongText(KernelLongTextFile(kernel), BlockNr, Text, First, Second, Direction);
}
inline int32_t GetSetListText(kernel_data_rec_t* kernel, int32_t& Index, std::string& Text, int32_t Value1,
                              int32_t Value2, uint8_t Direction) {
  return GetSetListText(KernelLongMemoList(kernel), Index, Text, Value1, Value2, Direction);
}

}  // namespace lorvik
