// Catalog entries and the rows of the catalog tables: a row of an entry list into an entry, an
// entry into a row being edited, and a user of the configuration database as a person entry.
#pragma once

#include <cstdint>
#include <string>

#include "catalogs/catalog_entry.h"
#include "platform/dac/dataset.h"

namespace lorvik {

struct calvex_user_rec_t;

// The current row of a list of catalog CatalogKey into Entry (zero-filled first; Key1, Subkey1
// set). Sap: the row comes from the SAP order classes. A value that does not convert, or a state
// or byte column out of range, throws.
void ReadEntryFromRow(dac::DataSet& Row, int32_t CatalogKey, int32_t SubCatalog, bool Sap, eg_file_rec_t& Entry);

// A text into a column of a row being edited: an empty text sets NULL.
void SetTextColumn(dac::Field Field, const std::string& Text);

// Entry into the current row of Row, which is in append or edit state, by the entry's Key1.
// Gauges, process parameter values and cavities are written by their own routines.
void WriteEntryToRow(dac::DataSet& Row, const eg_file_rec_t& Entry);

// Fills Entry from a user of the configuration database; nothing for a nil entry or user.
void UserToEntry(int32_t CatalogKey, const calvex_user_rec_t* User, int32_t UsZusValue, eg_file_rec_t* Entry);

}  // namespace lorvik
