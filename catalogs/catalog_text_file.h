// The catalog text file: lines of catalog K-fields ("K4003/17 Example Ltd") read into the four
// stores of a source, and one entry written as such lines.
#pragma once

#include <cstdint>
#include <string>

#include "catalogs/catalog_entry.h"
#include "core/file_encoding.h"

namespace lorvik {

struct FIOLoadOption_t;
struct sys_B_rec_t;
class TBufferedFileHandler;

// Reads the catalog file into the stores of KatalogData (their content is kept; the caller empties
// them first when it wants only the file). A byte-order mark selects UTF-8 or UTF-16; otherwise
// the bytes are in CodePage (the system's ANSI code page for 0), or in the DOS code page when
// Options.OEM_Zeichen is 0. Encoding and KatalogData->FileEncoding receive what was found.
// 0; the errno of opening, reading or closing (closing OR-ed in); 203 when the file does not fit
// in memory; 633/634 for a UTF-32 file; EINVAL for a nil KatalogData or a code page this system
// cannot convert. Malformed lines and values a field cannot hold are skipped. An empty file
// changes nothing. A last line without a line end is read as well. New entries whose keys sort
// inside a store's records are held in memory (one record each) until the file is read.
int32_t ReadCatalogFile(katalog_data_rec_t* KatalogData, const FIOLoadOption_t& Options,
                        const std::string& FileName, int32_t CodePage, TFileEncoding& Encoding);

// Writes the lines of one entry, header or assignment through Handler ("K<number>/<index>
// <value>" and CR LF; empty values are left out). With p_sys_rec's FIOLoadOption.OEM_Zeichen 0
// and an 8-bit handler the values are written in the DOS code page. Errors of the handler
// surface when it flushes.
void WriteEntryAsCatalogLines(const sys_B_rec_t* p_sys_rec, TBufferedFileHandler& Handler,
                              const eg_file_rec_t& Entry);

}  // namespace lorvik
