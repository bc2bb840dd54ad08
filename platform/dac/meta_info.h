// Result layouts of the meta-information kinds: column names, order and types that every driver
// fills and every caller reads.
#pragma once

#include <vector>

#include "platform/dac/data_types.h"
#include "platform/dac/dataset.h"

namespace lorvik::dac {

// Columns of a kind's result, in order (RECNO first). Every column allows NULL, is read-only
// and searchable; texts are dtWideString of at most 128 characters (RESULTSET_KEY 1024),
// attribute sets dtUInt32, all other numbers dtInt32. mkNone gives no columns.
const std::vector<FieldDef>& MetaInfoColumns(TFDPhysMetaInfoKind kind);

// Suffix of the kind's cache name ("#TABLES" ...); "" for mkNone.
const char* MetaInfoCacheSuffix(TFDPhysMetaInfoKind kind);

}  // namespace lorvik::dac
