// Stored settings of the alarm-message sender and their defaults.
#pragma once

#include "core/option_records.h"

namespace lorvik {

// Zero-fills the record and sets the defaults (gateway 127.0.0.1 port 1200, ...). Nil: nothing.
void InitSMSControllerConfig(SMS_Controller_config_rec_t* rec);

}  // namespace lorvik
