"""What a change does to the compiles (scripts/check-standalone,
scripts/check-catches, scripts/build-release-changed), judged on what CMake makes of them, never on
their text: the base commit (checked out through a temporary index into a temporary folder) and
the tree are each configured in a temporary folder with a flavour's settings from their own
scripts/build, and compared:

  the compile command of each source (its flags, definitions, include folders, forced includes,
  the target folder its object lies in, and for a unity batch the sources it holds): a source whose
  command differs, or that only the tree compiles, is changed;
  each file the configure writes that a compile may read (a configured header, a precompiled
  header's list, a file(GENERATE) output; not CMake's own records under CMakeFiles/ nor its
  *.cmake, *.ninja, *.json and cache files), its paths to the tree and the build folder set aside:
  one that differs, or that only the tree writes, is changed;
  each file the build writes by a custom command: one whose commands (ninja -t commands: the
  command and those making its inputs, a program's compiles and link) differ, or that only the
  tree writes, is changed (written_changed adds those a changed file reaches).

The compare runs at every change: CMake may read any file (a data file read by file(STRINGS) and
not watched, a file included when present that the change deleted), so no name or list of its
inputs tells which changes it sees. The flavour's settings are what the side's own scripts/build
passes to CMake: it runs with a stand-in cmake first on PATH that turns the configure of the
flavour's folder into one of the temporary folder (see STAND_IN and configure).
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


# The stand-in for cmake a side's scripts/build runs: the configure of the project's flavour folder
# (the tree's top into LORVIK_BUILD_DIR, or into build/<flavour> for a script that does not know
# it, else the script's first configure of the tree's top) goes to the folder the compare names
# (CMAKE_COMPARE_FOLDER), with the compare's settings after the script's; any other configure (a
# helper project, a second folder of other settings) runs into a throwaway folder of its own; a
# build step does nothing, nor an install (the compare reads the configure alone); a tool mode
# (-E, -P...) goes to the real cmake.
STAND_IN = """#!{python}
import json, os, shutil, sys, tempfile
real, args = {real!r}, sys.argv[1:]
if args[:1] in (["--build"], ["--install"]):
    sys.exit(0)
if args[:1] and args[0] in ("-E", "-P", "--find-package", "--version", "--help", "--system-information"):
    os.execv(real, [real, *args])
given, out, i = {{}}, [], 0
while i < len(args):
    a = args[i]
    if a in ("-S", "-B") and i + 1 < len(args):
        given[a], i = args[i + 1], i + 2
    elif a[:2] in ("-S", "-B") and len(a) > 2:
        given[a[:2]], i = a[2:], i + 1
    else:
        out.append(a)
        i += 1
if "-B" not in given:
    # A configure into the current folder could be a real build's: refused, never run there.
    sys.exit("cmake stand-in: a configure without -B, whose folder the compare cannot redirect")
def full(p):
    return os.path.realpath(os.path.join(os.getcwd(), p))
# The source: -S, else a path among the other words (cmake [options] <path>), else here.
paths = [a for j, a in enumerate(out) if not a.startswith("-")
         and not (j and out[j - 1] in ("-G", "-T", "-A", "-C", "-D", "-U", "--preset"))]
source = full(given.get("-S") or (paths[-1] if paths else "."))
folder, top = os.environ["CMAKE_COMPARE_FOLDER"], os.path.realpath(os.environ["CMAKE_COMPARE_TOP"])
named = full(given["-B"]) in (os.path.realpath(os.environ["LORVIK_BUILD_DIR"]),
                              os.path.join(top, "build", os.environ["CMAKE_COMPARE_FLAVOUR"]))
marker = folder + ".configured"
earlier = open(marker).read() if os.path.exists(marker) else None
if source != top or (earlier is not None and not (named and earlier == "first")):
    # Not the flavour's folder: a folder of its own, which nothing reads.
    other = tempfile.mkdtemp(prefix="other-", dir=os.path.dirname(folder))
    os.execv(real, [real, *out, *(["-S", given["-S"]] if "-S" in given else []), "-B", other])
if earlier is not None:
    # The flavour's own folder after a first configure of the tree's top into another: its cache
    # is not the flavour's.
    shutil.rmtree(folder, ignore_errors=True)
with open(marker, "w") as f:
    f.write("named" if named else "first")
os.execv(real, [real, *out, *(["-S", given["-S"]] if "-S" in given else []), "-B", folder,
                "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON", *json.loads(os.environ["CMAKE_COMPARE_EXTRA"])])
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
               CMAKE_COMPARE_TOP=tree, CMAKE_COMPARE_FLAVOUR=flavour,
               # The graph of the files the build writes is read with ninja: its generator
               # unless the script names one.
               CMAKE_GENERATOR="Ninja",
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
    the tree writes; written: the files the build writes (paths in the build folder) whose
    commands differ, the programs' compiles that run them included, or that only the tree writes;
    base_failed: the base did not configure (the sets empty then)."""

    def __init__(self, sources=(), generated=(), base_failed=False, written=()):
        self.sources, self.generated, self.base_failed = set(sources), set(generated), base_failed
        self.written = set(written)


def written_outputs(folder):
    """The files a configured folder's build writes by a custom command (not CMake's own stamps
    and targets under CMakeFiles/), absolute paths."""
    r = subprocess.run(["ninja", "-C", folder, "-t", "targets", "all"], capture_output=True, text=True)
    out = set()
    for line in r.stdout.splitlines():
        path, _, rule = line.rpartition(": ")
        if rule == "CUSTOM_COMMAND" and "CMakeFiles/" not in path + "/":
            out.add(os.path.normpath(os.path.join(folder, path)))
    return out


def commands_writing(folder, tree, output):
    """Every command the build runs to write `output` (the command itself and those that make its
    inputs: the compiles and link of a program it runs) and its inputs however deep, the tree's
    and the folder's paths set aside."""
    got = []
    for tool in ("commands", "inputs"):
        r = subprocess.run(["ninja", "-C", folder, "-t", tool, os.path.relpath(output, folder)],
                           capture_output=True, text=True)
        if r.returncode != 0:
            return None
        # Sorted once the paths are set aside: ninja sorts the inputs by their full paths.
        got.append(sorted(r.stdout.replace(folder, "<build>").replace(tree, "<tree>").splitlines()))
    return got


def written_differ(old_folder, old_tree, new_folder, new_tree):
    """The files the tree's build writes (paths in its folder) whose commands differ from the
    base's, or that the base's build does not write."""
    old = {os.path.relpath(o, old_folder) for o in written_outputs(old_folder)}
    out = set()
    for o in written_outputs(new_folder):
        rel = os.path.relpath(o, new_folder)
        if rel not in old or commands_writing(old_folder, old_tree, os.path.join(old_folder, rel)) != \
                commands_writing(new_folder, new_tree, o):
            out.add(rel)
    return out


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
        subprocess.run(["git", "checkout-index", "-a", "--prefix=" + old_tree + os.sep], cwd=root, env=env,
                       check=True)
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
        written = written_differ(os.path.join(tmp, "base-build"), old_tree, os.path.join(tmp, "tree-build"), root)
    return Compared({s for (s, target), text in new[0].items() if old[0].get((s, target)) != text},
                    {g for g, text in new[1].items() if old[1].get(g) != text}, written=written)


def changed_by_cmake(root, base, flavour, extra=(), tool="compare"):
    """Compared, for any change since `base`: CMake may read any file, so every change is
    compared; an empty one when nothing changed; None when the tree does not configure."""
    changed = changed_files(root, base)
    # A tree CMake does not build (a self-test's plant) compiles nothing CMake could change.
    if not changed or not os.path.exists(os.path.join(root, "CMakeLists.txt")):
        return Compared()
    return compare(root, base, changed, flavour, extra, tool)


def recorded_deps(build):
    """{output: {files its command read}} as the build recorded them when it last ran (ninja -t
    deps: a compile's headers), absolute paths."""
    r = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True)
    read, current = {}, None
    for line in r.stdout.splitlines():
        if line and not line[0].isspace():
            current = read.setdefault(os.path.normpath(os.path.join(build, line.split(":", 1)[0])), set())
        elif line.strip() and current is not None:
            current.add(os.path.normpath(os.path.join(build, line.strip())))
    return read


def written_changed(build, changed, differ=()):
    """The files the build writes (a custom command's output: sources, headers, any file) that a
    changed file reaches, however many commands lie between (ninja -t inputs), through the headers
    the compile of a program the command runs read (ninja -t deps of the built folder) too, or
    through another such written file; and those whose commands differ (`differ`: paths in the
    build folder, Compared.written). `changed`: absolute paths of the changed files (tracked, and
    the files the configure writes that differ); absolute paths."""
    deps = recorded_deps(build)
    outputs = written_outputs(build)
    inputs = {}
    for o in outputs:
        r = subprocess.run(["ninja", "-C", build, "-t", "inputs", os.path.relpath(o, build)],
                           capture_output=True, text=True)
        direct = {os.path.normpath(os.path.join(build, i)) for i in r.stdout.splitlines() if i}
        inputs[o] = direct.union(*(deps.get(i, set()) for i in direct | {o}))
    out = {os.path.normpath(os.path.join(build, d)) for d in differ} & outputs
    reached = set(changed) | out
    grew = True
    while grew:
        grew = False
        for o in sorted(outputs - out):
            if inputs[o] & reached:
                out.add(o)
                reached.add(o)
                grew = True
    return out


def written_from(build, changed, differ=()):
    """The sources the build writes that a target of `build` compiles, of written_changed."""
    compiled = {m for src, _, _ in compile_entries(build) for m in members(src)}
    return written_changed(build, changed, differ) & compiled
