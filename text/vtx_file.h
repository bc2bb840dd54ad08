// The local mirror of one language table ("LocalTxt_" + table + ".vtx"): its rows plus the
// marker row (group 0, key 111, subkey 222, "updated", the UTC time of writing).
#pragma once

#include <string>
#include <vector>

#include "text/text_cache.h"

namespace lorvik {

inline constexpr int32_t kMarkerGroup = 0;
inline constexpr int32_t kMarkerKey = 111;
inline constexpr int32_t kMarkerSubKey = 222;

// The file name of a table in a folder ("" folder gives the bare name).
std::string LocalTextFilePath(const std::string& folder, const std::string& table);

// Reads the rows of a file. False when the file is missing, truncated, or fails its checksum;
// rows is then empty. A damaged file is never partly used.
bool ReadLocalTextFile(const std::string& path, std::vector<TextRow>& rows);

// Writes the rows to the file through a temporary file renamed into place; false on failure.
bool WriteLocalTextFile(const std::string& path, const std::vector<TextRow>& rows);

// Sets the marker row of rows (updated in place, or appended) to "updated" and the stamp.
void SetMarkerRow(std::vector<TextRow>& rows, const std::string& iso_stamp);

}  // namespace lorvik
