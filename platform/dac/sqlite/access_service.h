// The Access service of the embedded driver: create a new database file, compact a file.
#pragma once

#include <functional>
#include <string>

#include "platform/dac/error.h"
#include "platform/os/private_files.h"
#include "platform/os/unique_fd.h"

namespace lorvik::dac {

// A test's failure seam for the storage under a database file, handed to the functions below by
// whoever builds the file. Programs hand none (null): nothing fails on purpose. Not thread-safe.
struct AccessStorageFaults {
  os::SyncFaults sync;                // the syncs of PublishAccessDatabase
  bool fail_next_compaction = false;  // the next compaction, or question about one, fails as on a full disk
  // Between the check of a new file's name and its create (CreateAccessDatabase, a compaction into
  // a new file), and between the create and the engine's open (CreateAccessDatabase) or its
  // compaction into the file (a compaction into a new file): a test plants a file or fails there.
  std::function<void()> before_create, after_create;
  // Between the rename of PublishAccessDatabase and its folder sync.
  std::function<void()> after_rename;
};

// Creates an empty database file at path (with its side catalog): the name is taken exclusively,
// so a file there, also one that appears while the call runs, is never opened, written or removed.
// Throws DacError: kObjectExists when the file exists already (it is left untouched),
// kObjectMissing when the folder does not exist, kOther when the folder cannot be written. On
// failure the file made is removed, unless another file has taken its name since.
void CreateAccessDatabase(const std::string& path, AccessStorageFaults* faults = nullptr);

// Writes a compacted copy of source to dest (VACUUM INTO). dest must not exist; source is not
// changed. With dest empty, source itself is compacted in place. Throws DacError (kObjectMissing
// for a missing source, kObjectExists for an existing dest, also one that appears while the call
// runs, which is never written or removed, and for a dest that is no longer the file the call made
// when the compaction is done; kOther else); on failure a partly written dest is removed. `unsynced`: source is a hidden file that is synced when it is
// published (or thrown away), so the in-place compaction needs no sync and no journal file.
void CompactAccessDatabase(const std::string& source, const std::string& dest = {}, bool unsynced = false,
                           AccessStorageFaults* faults = nullptr);

class Connection;

// True when compacting the open embedded database would change its file: it has free pages, or
// its schema entries are not in the order a compaction writes them (tables, then indexes, then
// triggers and views), which its dump shows. Asked on the open connection, whose schema is read
// already; a committed state is what it sees. Throws DacError.
bool AccessCompactionChangesFile(Connection& connection, AccessStorageFaults* faults = nullptr);

// A database being built: its file inside a private folder of this run (mode 0700, so nobody
// else can create a file the engine would read with it), and the folder's descriptor, which holds
// its advisory lock for as long as the build runs. Publishing and removing go through that
// descriptor: whoever may rename in the folder above can move the build folder away and put
// another folder, or a link to one, at its name.
struct TemporaryAccessDatabase {
  std::string path;    // the database file, inside `folder`
  std::string folder;  // the private build folder
  os::UniqueFd lock;   // the build folder, open and locked while the file is built
};

// Creates a private build folder in `folder` (os::CreateLockedBuildFolder: "." + `stem` + "." +
// a slot + ".tmp", mode 0700, locked; a killed run's folder of the same stem is removed first,
// found by name) and in it an empty database file with its side catalog. A stem too long for the
// folder's name to fit the name limit is cut between characters. Throws DacError
// (kObjectMissing when the folder does not exist, kOther else); on failure nothing is left behind.
TemporaryAccessDatabase CreateTemporaryAccessDatabase(const std::string& folder, const std::string& stem);

// Gives the finished database of `build` the name `to` without ever replacing anything: when any
// file, folder or link (a dangling one too) has the name `to`, throws DacError kObjectExists and
// the file stays in its build folder; so it does when a file the engine would read with it is at
// `to` (ExistingSideFile). Anything beside the database in its build folder (a file the engine
// may have read into it) throws DacError kOther, and so does a build folder whose name no longer
// names the folder `build` holds (moved away, another folder or a link put there): nothing is
// moved or changed then. The file is synced first and the folder after the rename, so the name
// survives a power loss; a failed sync throws DacError (kOther) with the file back in its build
// folder (or, failing that, its name `to` removed while it is still that file). The file gets the
// mode a new file of this process would have. Throws DacError (kOther) on other failures.
void PublishAccessDatabase(const TemporaryAccessDatabase& build, const std::string& to,
                           AccessStorageFaults* faults = nullptr);

// Throws DacError (kOther) unless the database file of `build` is open in this process: a
// connection opened on its path (which runs through the build folder's name) opened that file,
// not one in a folder put at that name while it was opened.
void CheckBuildFileOpen(const TemporaryAccessDatabase& build);

// Removes the build folder of `build` with all in it (the database, its journals, whatever else is
// there), through the descriptor it holds; the folder's name goes only while it still names that
// folder. Never throws; false when something stays.
bool RemoveBuildFolder(const TemporaryAccessDatabase& build);

// True for an error of the storage itself (an I/O error, a full disk), which a compaction must
// not pass over.
bool IsStorageError(const DacError& e);

// The first file of any type (a link, a dangling one too) that the engine would read with the
// database at `path`: its "-wal", "-journal" or "-shm", looked up by the exact names the engine
// opens, so the file system decides the case as it does for the engine (on one that ignores case
// "data.MDB-WAL" is found too). The folder is never read: the cost does not depend on what else is
// in it. Empty when there is none.
std::string ExistingSideFile(const std::string& path);

// Removes a database file this process made and the journal files SQLite keeps beside it.
// Never throws; false when the file could not be removed.
bool RemoveAccessDatabase(const std::string& path);

}  // namespace lorvik::dac
