"""What a change does to the compiles (scripts/check-standalone,
scripts/check-catches, scripts/build-release-changed), judged on what CMake makes of them, never on
their text: the base commit (checked out through a temporary index into a temporary folder) and the tree are each configured
in a temporary folder with a flavour's settings from their own scripts/build, and compared:

  the compile command of each source (its flags, definitions, include folders, forced includes,
  the target folder its object lies in, and for a unity batch the sources it holds): a source whose
  command differs, or that only the tree compiles, is changed;
  each file the configure writes that a compile may read (a configured header, a precompiled
  header's list, a file(GENERATE) output; not CMake's own records under CMakeFiles/ nor its
  *.cmake, *.ninja, *.json and cache files), its paths to the tree and the build folder set aside:
  one that differs, or that only the tree writes, is changed.

The compare runs at every change: CMake may read any file (a data file read by file(STRINGS) and
not watched, a file included when present that the change deleted), so no name or list of its
inputs tells which changes it sees. The flavour's settings are what the side's own scripts/build
passes to CMake: it runs with a stand-in cmake first on PATH that turns its configure into one of
the temporary folder (see configure).
"""
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# A batch CMake writes for each language: unity_0_cxx.cxx, unity_0_c.c.
UNITY = re.compile(r"unity_\d+_(?:cxx|c)\.(?:cxx|c)$")
BATCH_MEMBER = re.compile(r'^#include "([^"]+)"', re.M)


def compile_entries(build):
    """[(source path as the entry names it, its arguments, its folder)] of a build's
    compile_commands.json."""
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
    """{(source (in_build_name), the target folder its object lies in): its compile as a text that
    names neither the tree nor the build folder, nor the object or the batch: the target folder,
    and a batch's sources listed instead}. A source two targets compile has a command for each."""
    out = {}
    for src, args, folder in compile_entries(build):
        held = members(src)
        words = []
        skip = False
        target = ""
        for a in args:
            if skip:
                skip = False
                # The target the object belongs to: a source moved to a target of the same flags.
                target = a[:a.index(".dir/") + 4] if ".dir/" in a else os.path.dirname(a)
                words.append("in:" + target)
                continue
            if a == "-o":
                skip = True
                continue
            if os.path.normpath(os.path.join(folder, a)) == src:
                continue
            words.append(a.replace(build, "<build>").replace(root, "<tree>"))
        text = " ".join(words + ["batch:"] + sorted(in_build_name(m, build, root) for m in held))
        for m in held:
            out[(in_build_name(m, build, root), target)] = text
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


# The stand-in for cmake a side's scripts/build runs: its configure goes to the folder the compare
# names (CMAKE_COMPARE_FOLDER), with the compare's settings after the script's; a build step does
# nothing, nor an install (the compare reads the configure alone); a tool mode (-E, -P...) goes to
# the real cmake.
STAND_IN = """#!{python}
import json, os, sys
real, args = {real!r}, sys.argv[1:]
if args[:1] in (["--build"], ["--install"]):
    sys.exit(0)
if args[:1] and args[0] in ("-E", "-P", "--find-package", "--version", "--help", "--system-information"):
    os.execv(real, [real, *args])
if not any(a == "-B" or a.startswith("-B") for a in args):
    # A configure into the current folder could be a real build's: refused, never run there.
    sys.exit("cmake stand-in: a configure without -B, whose folder the compare cannot redirect")
out, skip = [], False
for a in args:
    if skip:
        skip = False
    elif a == "-B":
        skip = True
    elif not a.startswith("-B"):
        out.append(a)
folder = os.environ["CMAKE_COMPARE_FOLDER"]
open(folder + ".configured", "w").close()
os.execv(real, [real, *out, "-B", folder, "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON",
                *json.loads(os.environ["CMAKE_COMPARE_EXTRA"])])
"""


def configure(tree, folder, flavour, extra, tool, stand_in):
    """Configures `flavour` of `tree` into `folder` by running the tree's own scripts/build (so
    whatever it passes to CMake, wherever in the script, counts) with the stand-in cmake, and
    `extra` settings; ({(source, target): command}, {generated file: text}), or None (the error
    printed) when the script or CMake fails or the script configures nothing. LORVIK_BUILD_DIR
    makes a script that knows it configure a folder of its own, not skip a configured build/; a
    script without it (an old base) configures its archive's build/, which no build lies in."""
    env = dict(os.environ, PATH=os.path.dirname(stand_in) + os.pathsep + os.environ.get("PATH", ""),
               CMAKE_COMPARE_FOLDER=folder, CMAKE_COMPARE_EXTRA=json.dumps(list(extra)),
               LORVIK_BUILD_DIR=folder + ".unused")
    r = subprocess.run(["bash", os.path.join(tree, "scripts/build"), flavour], cwd=tree, env=env,
                       capture_output=True, text=True, stdin=subprocess.DEVNULL)
    if r.returncode != 0 or not os.path.exists(folder + ".configured"):
        what = "failed" if r.returncode != 0 else "ran no configure"
        sys.stderr.write(f"{tool}: scripts/build {flavour} of {tree} {what}:\n{(r.stdout + r.stderr)[-4000:]}")
        return None
    return commands_by_source(folder, tree), generated_files(folder, tree)


class Compared:
    """sources: the sources (in_build_name) whose compile differs or that only the tree compiles;
    generated: the files the configure writes (paths in the build folder) that differ or that only
    the tree writes; base_failed: the base did not configure (both sets empty then)."""

    def __init__(self, sources=(), generated=(), base_failed=False):
        self.sources, self.generated, self.base_failed = set(sources), set(generated), base_failed


def changed_files(root, base):
    """The files changed since `base` in the tree, paths from its top, any name (-z: no quoting)."""
    # A rename is its old name deleted and its new one added: a reader may include either.
    out = subprocess.run(["git", "diff", "-z", "--no-renames", "--name-only", base], cwd=root,
                         capture_output=True, check=True).stdout
    return [n for n in out.decode("utf-8", "surrogateescape").split("\0") if n]


def compare(root, base, changed, flavour, extra=(), tool="compare"):
    """Configures the base commit and the tree (`changed`: the changed files, for the message)
    and compares them; None when the tree does not configure."""
    print(f"{tool}: {len(changed)} files changed: the {flavour} compile commands of {base[:12]} and of "
          f"this tree are compared", file=sys.stderr)
    with tempfile.TemporaryDirectory(prefix=f"{tool}-") as tmp:
        old_tree = os.path.join(tmp, "base")
        os.makedirs(old_tree)
        # The base's files as its commit holds them: an archive would apply the base's
        # .gitattributes (export-ignore, export-subst).
        env = dict(os.environ, GIT_INDEX_FILE=os.path.join(tmp, "base.index"))
        subprocess.run(["git", "read-tree", base], cwd=root, env=env, check=True)
        subprocess.run(["git", "checkout-index", "-a", "--prefix=" + old_tree + os.sep], cwd=root, env=env, check=True)
        stand_in = os.path.join(tmp, "bin", "cmake")
        os.makedirs(os.path.dirname(stand_in))
        with open(stand_in, "w") as f:
            f.write(STAND_IN.format(python=sys.executable, real=shutil.which("cmake")))
        os.chmod(stand_in, 0o755)
        # The two configures at once: each waits mostly on CMake's compiler checks.
        with ThreadPoolExecutor(max_workers=2) as pool:
            old, new = pool.map(lambda side: configure(side[0], os.path.join(tmp, side[1]), flavour, extra, tool,
                                                       stand_in),
                                ((old_tree, "base-build"), (root, "tree-build")))
    if new is None:
        return None
    if old is None:
        return Compared(base_failed=True)
    return Compared({s for (s, target), text in new[0].items() if old[0].get((s, target)) != text},
                    {g for g, text in new[1].items() if old[1].get(g) != text})


def changed_by_cmake(root, base, flavour, extra=(), tool="compare"):
    """Compared, for any change since `base`: CMake may read any file, so every change is
    compared; an empty one when nothing changed; None when the tree does not configure."""
    changed = changed_files(root, base)
    # A tree CMake does not build (a self-test's plant) compiles nothing CMake could change.
    if not changed or not os.path.exists(os.path.join(root, "CMakeLists.txt")):
        return Compared()
    return compare(root, base, changed, flavour, extra, tool)


def written_from(build, changed):
    """The sources the build writes (a custom command's output, compiled by a target of `build`)
    that a changed file is an input of, however many commands lie between (ninja -t inputs):
    absolute paths. `changed`: absolute paths of the changed files."""
    out = set()
    written = {m for src, _, _ in compile_entries(build) for m in members(src) if m.startswith(build + os.sep)}
    for src in sorted(written):
        r = subprocess.run(["ninja", "-C", build, "-t", "inputs", os.path.relpath(src, build)],
                           capture_output=True, text=True)
        if r.returncode != 0:
            continue
        inputs = {os.path.normpath(os.path.join(build, i)) for i in r.stdout.splitlines() if i}
        if inputs & changed:
            out.add(src)
    return out
