// Option records of the transfer-file readers and writers, with their reset and free routines.
//
// Results: 0 success, 501 the variable already holds a record, 502 nil record or variable,
// 503 an exception.
#pragma once

#include <string>

#include "core/option_records.h"

namespace lorvik {

int InitFIOSaveOption(FIOSaveOption_t* rec);
int NewFIOSaveOption(Owned<FIOSaveOption_t>& p);
int FinalizeFIOSaveOption(FIOSaveOption_t* rec);
int DisposeFIOSaveOption(Owned<FIOSaveOption_t>& p);
int InitFIOLoadOption(FIOLoadOption_t* rec);
int InitFileNewSaveOptions(FileNewSaveOptions_t* rec);
int InitSaveXmlControl(save_xml_control_rec_t* rec);
int NewSaveXmlControl(Owned<save_xml_control_rec_t>& p);
int DisposeSaveXmlControl(Owned<save_xml_control_rec_t>& p);
int InitSaveXmlControlEx(save_xml_control_rec_t* rec, const std::string& part_keys,
                         const std::string& char_keys, const std::string& group_keys,
                         const std::string& result_keys, const std::string& default_char_keys,
                         const std::string& k9000_keys, const std::string& db_info_keys);
int NewSaveXmlControlEx(Owned<save_xml_control_rec_t>& p, const std::string& part_keys,
                        const std::string& char_keys, const std::string& group_keys,
                        const std::string& result_keys, const std::string& default_char_keys,
                        const std::string& k9000_keys, const std::string& db_info_keys);
int DisposeSaveXmlControlEx(Owned<save_xml_control_rec_t>& p);

}  // namespace lorvik
