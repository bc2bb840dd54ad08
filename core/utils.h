// The shared utilities in one include, for code that uses many of them.
#pragma once

#include "core/base64.h"
#include "core/cmd_line.h"
#include "core/conn_string.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/masking.h"
#include "core/bits.h"
#include "core/conversions.h"
#include "core/passwords.h"
#include "core/system_info.h"
#include "core/text_utils.h"
