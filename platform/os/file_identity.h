// Whether two names reach one file: a run must never write a file it reads, nor write one file
// under two of its outputs.
#pragma once

#include <string>
#include <vector>

namespace lorvik::os {

// True when writing `output` would write what `input` names. `output` is taken as a writer that
// replaces its name takes it: a symbolic link there is replaced, never followed. `input` is taken
// as a reader opens it: links are followed. Both name one file when they are the same name, or
// both exist and have one device and inode (a hard link, a path through "..", "./" or a linked
// folder), or neither exists and their resolved paths are equal.
[[nodiscard]] bool WritesOnto(const std::string& output, const std::string& input);

// True when the name `path` itself (a link there is not followed) is the file open at `fd`: one
// device and inode. A run that created a file removes its name only while this holds, never a
// file put in its place since. False when nothing has the name or either cannot be looked at.
[[nodiscard]] bool NamesOpenFile(const std::string& path, int fd);

// The same for the name `name` (no "/" in it) of the folder open at `folder_fd`.
[[nodiscard]] bool NamesOpenFileAt(int folder_fd, const std::string& name, int fd);

// True when a descriptor of this process has the file `name` (a link there is not followed) of
// the folder open at `folder_fd` open: a library that opened it by a path that runs through a
// folder's name (the database engine) opened that very file, not one put in its place meanwhile.
[[nodiscard]] bool ProcessHasFileOpen(int folder_fd, const std::string& name);

// A file a run reads or writes, with what it is to the run ("the database", "the script file").
struct RunFile {
  std::string role;
  std::string path;
};

// Why a run cannot write its `outputs`: one of them would write one of its `inputs` or another of
// its outputs. The reason names both ("the script file \"/d/t.sql\" is the database \"/d/t.mdb\"");
// empty when each output is a file of its own. Entries with an empty path are left out.
[[nodiscard]] std::string OutputOntoInputProblem(const std::vector<RunFile>& outputs,
                                                 const std::vector<RunFile>& inputs);

}  // namespace lorvik::os
