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

// Creates an empty database file (with its side catalog) in `folder` under a hidden name nobody
// can predict, "." + `stem` + "." + random hex + ".tmp", exclusively and without following a
// link (mode 0600 while it is built). Returns its path. Throws DacError (kObjectMissing when the
// folder does not exist, kOther else); on failure nothing is left behind.
std::string CreateTemporaryAccessDatabase(const std::string& folder, const std::string& stem);

// Gives the finished database `from` the name `to` without ever replacing anything: when any
// file, folder or link (a dangling one too) has the name `to`, throws DacError kObjectExists and
// `from` stays. The file gets the mode a new file of this process would have. Throws DacError
// (kOther) on other failures.
void PublishAccessDatabase(const std::string& from, const std::string& to);

// Removes a database file this process made and the journal files SQLite keeps beside it.
// Never throws; false when the file could not be removed.
bool RemoveAccessDatabase(const std::string& path);

}  // namespace lorvik::dac
