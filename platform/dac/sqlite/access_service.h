// The Access service of the embedded driver: create a new database file, compact a file.
#pragma once

#include <string>

namespace lorvik::dac {

// Creates an empty database file at path (with its side catalog). Throws DacError:
// kObjectExists when the file exists already (it is left untouched), kObjectMissing when the
// folder does not exist, kOther when the folder cannot be written.
void CreateAccessDatabase(const std::string& path);

// Writes a compacted copy of source to dest (VACUUM INTO). dest must not exist; source is not
// changed. With dest empty, source itself is compacted in place. Throws DacError (kObjectMissing
// for a missing source, kObjectExists for an existing dest, kOther else); on failure a partly
// written dest is removed.
void CompactAccessDatabase(const std::string& source, const std::string& dest = {});

}  // namespace lorvik::dac
