// K-field values of a node of the part/characteristic tree: the node's records are read into
// the kernel's node record cache and the K-field operation runs on them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/kfield_types.h"
#include "datamodel/node_record_cache.h"
#include "datamodel/tmg_rec.h"

namespace lorvik {

class TTMGNode;

// Makes the kernel's cache hold the node's records for load kind Kind: 0 when it does (read now
// or already held), else the record reader's result (the key is then cleared). A nil kernel,
// cache or node gives -1.
int32_t LoadKFeldRecordsOfNode(kernel_data_rec_t* kernel, int32_t modul_key, TTMGNode* node, uint8_t Kind,
                               cache_rec_t* Cache);

// The part node above a characteristic or group node, or the node itself.
TTMGNode* FindTeilNode(TTMGNode* node);

// The value text of K-field KFeldNr for the node (part and report fields from its part node).
// Every failure is swallowed: a failed load leaves Text as it was; a failed operation gives the
// value of the cleared key info (as a rule empty). Main thread.
void GetKFeldTextOfNode(kernel_data_rec_t* kernel, sys_B_rec_t* sys_B, global_rec_t* global, DB_text_t* DB_text,
                        int32_t modul_key, TTMGNode* node, int32_t KFeldNr, int32_t KFeldSubkey, std::string& Text);

}  // namespace lorvik
