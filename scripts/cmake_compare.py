"""What a change to the files CMake reads does to the compiles (scripts/check-standalone,
scripts/check-catches, scripts/build-release-changed), judged on what CMake makes of them, never on
their text: the base commit (git archive into a temporary folder) and the tree are each configured
in a temporary folder with a flavour's settings from their own scripts/build, and compared:

  the compile command of each source (its flags, definitions, include folders, forced includes,
  the target folder its object lies in, and for a unity batch the sources it holds): a source whose
  command differs, or that only the tree compiles, is changed;
  each file the configure writes that a compile may read (a configured header, a precompiled
  header's list, a file(GENERATE) output; not CMake's own records under CMakeFiles/ nor its
  *.cmake, *.ninja, *.json and cache files), its paths to the tree and the build folder set aside:
  one that differs, or that only the tree writes, is changed.

The compare runs when a changed file is one CMake reads: a dependency of the build's reconfigure
step (build.ninja's RERUN_CMAKE inputs: every CMakeLists.txt, included script and configured
template of that configure), scripts/build (the flavour's settings), or a file named as CMake's own
(CMakeLists.txt, *.cmake, CMakePresets.json), which covers a file only the base read.
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# A batch CMake writes for each language: unity_0_cxx.cxx, unity_0_c.c.
UNITY = re.compile(r"unity_\d+_(?:cxx|c)\.(?:cxx|c)$")
BATCH_MEMBER = re.compile(r'^#include "([^"]+)"', re.M)
CMAKE_OWN = ("CMakeLists.txt", "CMakePresets.json")


def compile_entries(build):
    """[(source path as the entry names it, its arguments, its folder)] of a build's
    compile_commands.json."""
    import json
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    return [(os.path.normpath(os.path.join(e["directory"], e["file"])),
             e.get("arguments") or shlex.split(e["command"]), e["directory"]) for e in entries]


def members(src):
    """The sources a compile holds: a unity batch's included sources (C or C++), or itself."""
    if not UNITY.search(src):
        return [src]
    with open(src) as u:
        return [os.path.normpath(m) for m in BATCH_MEMBER.findall(u.read())]


def in_build_name(path, build, root):
    """A path from the top of the tree, or "<build>/" and its path in the build folder."""
    return ("<build>/" + os.path.relpath(path, build) if path.startswith(build + os.sep)
            else os.path.relpath(path, root))


def commands_by_source(build, root):
    """{source (in_build_name): its compile as a text that names neither the tree nor the build
    folder, nor the object or the batch: the target folder its object lies in, and a batch's
    sources listed instead}."""
    out = {}
    for src, args, folder in compile_entries(build):
        held = members(src)
        words = []
        skip = False
        for a in args:
            if skip:
                skip = False
                # The target the object belongs to: a source moved to a target of the same flags.
                words.append("in:" + (a[:a.index(".dir/") + 4] if ".dir/" in a else os.path.dirname(a)))
                continue
            if a == "-o":
                skip = True
                continue
            if os.path.normpath(os.path.join(folder, a)) == src:
                continue
            words.append(a.replace(build, "<build>").replace(root, "<tree>"))
        text = " ".join(words + ["batch:"] + sorted(in_build_name(m, build, root) for m in held))
        for m in held:
            out[in_build_name(m, build, root)] = text
    return out


# CMake's records of its own run, which no compile reads.
NOT_READ = re.compile(r"(?:^|/)(?:CMakeCache\.txt|\.ninja_\w+)$|\.(?:cmake|ninja|json|log)$")


def generated_files(build, root):
    """{path in the build folder: its text, the tree's and the build folder's paths set aside} of
    the files a configure writes that a compile may read: outside CMakeFiles/, and the
    precompiled headers' lists (CMakeFiles/<target>.dir/cmake_pch.*)."""
    out = {}
    for folder, dirs, files in os.walk(build):
        rel_folder = os.path.relpath(folder, build)
        for name in files:
            rel = os.path.normpath(os.path.join(rel_folder, name))
            if NOT_READ.search(rel) or ("CMakeFiles/" in rel + "/" and not name.startswith("cmake_pch")):
                continue
            try:
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    text = f.read()
            except OSError:
                continue
            out[rel] = text.replace(build, "<build>").replace(root, "<tree>")
        dirs[:] = [d for d in dirs if not (rel_folder == "." and d == "Testing")]
    return out


def cmake_inputs(build, root):
    """The tree's files whose change makes the build configure again (build.ninja's
    RERUN_CMAKE dependencies: CMakeLists.txt, cmake/*.cmake and the files they read or
    configure), and scripts/build, which gives the flavour's settings; paths from the top of the
    tree. A build folder not configured yet gives scripts/build alone."""
    files = {"scripts/build"}
    try:
        with open(os.path.join(build, "build.ninja")) as f:
            text = f.read().replace("$\n", " ")
    except OSError:
        return files
    m = re.search(r"^build build\.ninja: RERUN_CMAKE (.*)$", text, re.M)
    for word in (m.group(1).split() if m else []):
        word = os.path.normpath(word.replace("$ ", " "))
        if word.startswith(root + os.sep) and not word.startswith(build + os.sep):
            files.add(os.path.relpath(word, root))
    return files


def read_by_cmake(diff, inputs):
    """The changed files CMake reads: inputs, or named as CMake's own (a file only the base read)."""
    return sorted(f for f in diff if f in inputs or os.path.basename(f) in CMAKE_OWN or f.endswith(".cmake"))


def flavour_settings(build_script, flavour):
    """The cache settings scripts/build gives a flavour."""
    m = re.search(r"^\s*" + re.escape(flavour) + r"\)\s*args=\(([^)]*)\)", build_script, re.M)
    return shlex.split(m.group(1)) if m else []


def configure(tree, folder, flavour, extra, tool):
    """Configures `flavour` of `tree` into `folder` as its own scripts/build would, with `extra`
    settings; ({source: command}, {generated file: text}), or None (the error printed) when
    CMake fails."""
    try:
        with open(os.path.join(tree, "scripts/build")) as f:
            settings = flavour_settings(f.read(), flavour)
    except OSError:
        settings = []
    r = subprocess.run(["cmake", "-S", tree, "-B", folder, "-G", "Ninja",
                        "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON", *settings, *extra],
                       capture_output=True, text=True)
    if r.returncode != 0:
        sys.stderr.write(f"{tool}: configuring {tree} failed:\n{r.stderr[-4000:]}")
        return None
    return commands_by_source(folder, tree), generated_files(folder, tree)


class Compared:
    """sources: the sources (in_build_name) whose compile differs or that only the tree compiles;
    generated: the files the configure writes (paths in the build folder) that differ or that only
    the tree writes; base_failed: the base did not configure (both sets empty then)."""

    def __init__(self, sources=(), generated=(), base_failed=False):
        self.sources, self.generated, self.base_failed = set(sources), set(generated), base_failed


def compare(root, base, touched, flavour, extra=(), tool="compare"):
    """Configures the base commit and the tree (`touched`: the changed files CMake reads, for the
    message) and compares them; None when the tree does not configure."""
    print(f"{tool}: {', '.join(touched)} changed: the {flavour} compile commands of {base[:12]} and of "
          f"this tree are compared", file=sys.stderr)
    with tempfile.TemporaryDirectory(prefix=f"{tool}-") as tmp:
        old_tree = os.path.join(tmp, "base")
        os.makedirs(old_tree)
        archive = subprocess.run(["git", "archive", base], cwd=root, capture_output=True, check=True).stdout
        subprocess.run(["tar", "-x", "-C", old_tree], input=archive, check=True)
        # The two configures at once: each waits mostly on CMake's compiler checks.
        with ThreadPoolExecutor(max_workers=2) as pool:
            old, new = pool.map(lambda side: configure(side[0], os.path.join(tmp, side[1]), flavour, extra, tool),
                                ((old_tree, "base-build"), (root, "tree-build")))
    if new is None:
        return None
    if old is None:
        return Compared(base_failed=True)
    return Compared({s for s, text in new[0].items() if old[0].get(s) != text},
                    {g for g, text in new[1].items() if old[1].get(g) != text})


def changed_by_cmake(root, base, inputs, flavour, extra=(), tool="compare"):
    """Compared, for the files CMake reads changed since `base` (`inputs`: cmake_inputs); an
    empty one when none did; None when the tree does not configure."""
    diff = subprocess.run(["git", "diff", "--name-only", base], cwd=root, capture_output=True,
                          text=True, check=True).stdout.split()
    touched = read_by_cmake(diff, inputs)
    if not touched:
        return Compared()
    return compare(root, base, touched, flavour, extra, tool)
