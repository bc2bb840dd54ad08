"""The commit a --changed check measures against (scripts/check-catches, scripts/check-standalone).

Off main: the merge base with REF. On REF itself (CI on main, where the merge base is HEAD): the
commit recorded in .ci/passed, the last main commit CI passed, so that every landing since then is
judged, not only HEAD's last change. The lead updates .ci/passed at each landing. When it names
no commit, or one off HEAD's first-parent line (not an ancestor, or a commit of a side branch
merged later, which no CI run on main passed), the base is unknown and each check says what it
does then (check-catches judges every source, check-standalone HEAD's first parent).
"""
import os
import re
import subprocess

from configured import cmake_text

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))


def git(*args, root=ROOT):
    return subprocess.run(["git", *args], cwd=root, capture_output=True, text=True)


def passed_commit(root=ROOT):
    """The commit .ci/passed names (its first line that is not a comment), if it is HEAD or on
    HEAD's first-parent line; else None. A commit of a merged side branch is an ancestor too,
    but the diff from it would leave out what the side changed before it."""
    try:
        with open(os.path.join(root, ".ci", "passed"), encoding="utf-8") as f:
            lines = [l.strip() for l in f if l.strip() and not l.lstrip().startswith("#")]
    except OSError:
        return None
    if not lines:
        return None
    commit = git("rev-parse", "--verify", "-q", lines[0].split()[0] + "^{commit}", root=root)
    if commit.returncode != 0:
        return None
    commit = commit.stdout.strip()
    line = git("rev-list", "--first-parent", "HEAD", root=root)
    if line.returncode != 0 or commit not in line.stdout.split():
        return None
    return commit


def changed_base(ref, root=ROOT):
    """(base, how): how is "merge-base" off REF, "passed" on REF with a known passed commit,
    "first-parent" on REF without one (base HEAD^1), or None when there is no base at all."""
    for candidate in (ref, "origin/" + ref):
        base = git("merge-base", candidate, "HEAD", root=root)
        if base.returncode == 0:
            break
    if base.returncode != 0:
        return None, None
    base = base.stdout.strip()
    if base != git("rev-parse", "HEAD", root=root).stdout.strip():
        return base, "merge-base"
    known = passed_commit(root)
    if known is not None:
        return known, "passed"
    parent = git("rev-parse", "--verify", "-q", "HEAD^1", root=root)
    return (parent.stdout.strip(), "first-parent") if parent.returncode == 0 else (None, None)


INCLUDE = re.compile(r"^\s*include\s*\(\s*(\"[^\"]*\"|[^\s)]+)", re.I | re.M)


def top_includes(root=ROOT):
    """The CMake files the top CMakeLists.txt includes, directly or through another include:
    what they do acts on every target. A path is read from the including file's folder, the top
    or ${CMAKE_CURRENT_LIST_DIR}; a bare module name from cmake/; a path the check cannot resolve
    (another variable) is kept as its file name, matched by any changed file of that name."""
    seen, names = set(), set()
    todo = ["CMakeLists.txt"]
    while todo:
        rel = todo.pop()
        if rel in seen:
            continue
        seen.add(rel)
        text = cmake_text(root, rel)
        if text is None:
            continue
        here = os.path.dirname(rel)
        for raw in INCLUDE.findall(text):
            arg = raw.strip('"')
            for var in ("CMAKE_CURRENT_LIST_DIR", "CMAKE_CURRENT_SOURCE_DIR"):
                arg = arg.replace("${" + var + "}", "/" + here if here else "/")
            for var in ("PROJECT_SOURCE_DIR", "CMAKE_SOURCE_DIR"):
                arg = arg.replace("${" + var + "}", "/")
            if "${" in arg or "$<" in arg:
                names.add(os.path.basename(arg))
                continue
            if not arg.endswith(".cmake") and "/" not in arg:
                arg = "/cmake/" + arg + ".cmake"
            path = os.path.normpath(arg.lstrip("/") if arg.startswith("/") else os.path.join(here, arg))
            if os.path.isfile(os.path.join(root, path)):
                todo.append(path)
    return seen, names


# A call that sets what one named target compiles or links with, wherever the target is defined:
# its first argument names the target (set_target_properties names several before PROPERTIES,
# set_property after TARGET); lorvik_module(name DEPS ...) defines lorvik_<name> and links it.
TARGET_CALL = re.compile(r"\b(target_\w+|set_target_properties|set_property|lorvik_module)\s*\(([^)]*)\)", re.I)
NAME = re.compile(r"^[A-Za-z0-9_.+-]+$")
# Usage requirements: what a target hands to every target that links it. Link options and
# directories change no compile.
HANDED_ON = ("PUBLIC", "INTERFACE")
LINK_ONLY = ("target_link_options", "target_link_directories")


def target_calls(text):
    """The CMake text's target calls, each as (call, its words); a lorvik_module call by its
    name and DEPS alone (its tests' dependencies reach no other target)."""
    out = set()
    for call, args in TARGET_CALL.findall(text or ""):
        words = args.split()
        call = call.lower()
        if call == "lorvik_module":
            keys = ("DEPS", "TEST_DEPS", "EXCLUDE")
            deps = words[words.index("DEPS"):] if "DEPS" in words else []
            deps = deps[:next((k for k, w in enumerate(deps) if k and w in keys), len(deps))]
            words = words[:1] + deps
        out.add((call, tuple(words)))
    return out


def named(call, words):
    """The targets one target call names; a name held in a variable is left out (the folder's
    own targets are judged in any case)."""
    if call == "set_target_properties":
        words = words[:words.index("PROPERTIES")] if "PROPERTIES" in words else ()
    elif call == "set_property":
        if not words or words[0] != "TARGET":
            return set()
        words = [w for w in words[1:] if w not in ("APPEND", "APPEND_STRING")]
        words = words[:words.index("PROPERTY")] if "PROPERTY" in words else ()
    elif call == "lorvik_module":
        words = [f"lorvik_{w}" for w in words[:1]]
    else:
        words = words[:1]
    return {w for w in words if NAME.match(w)}


def handed_on(call, words):
    """Whether a target call changes what the targets linking the named one compile."""
    if call == "lorvik_module":
        return True
    return call.startswith("target_") and call not in LINK_ONLY and any(w in HANDED_ON for w in words)


def cmake_scope(changed, root=ROOT, base=None):
    """What a change to CMake's own files recompiles differently: "all" when a file every target
    reads changed (the top CMakeLists.txt and every file it includes, directly or through another
    include, a CMake file at the top or under cmake/, the presets), else the set of folders whose
    CMakeLists.txt or CMake script changed (a target's definitions, options or flags), whose
    targets and those of the folders below them compile otherwise, with an entry
    "CMakeFiles/<target>.dir" for each target a changed target call names (a call that differs
    from the file's at `base`, every call without a base): a definition or option set on another
    folder's target; "all" too when a changed call hands a usage requirement on (PUBLIC,
    INTERFACE, the DEPS of a module the file held before). Templates CMake configures a header from (x.h.cmake, x.in) are
    not CMake's own files: the readers of the header made from them are chosen as readers of a
    changed file are."""
    folders = set()
    top = None
    for f in changed:
        name = os.path.basename(f)
        folder = os.path.dirname(f)
        script = name == "CMakeLists.txt" or (name.endswith(".cmake") and "." not in name[:-len(".cmake")])
        if name == "CMakePresets.json" and not folder:
            return "all"
        if not script:
            continue
        if not folder or folder == "cmake" or folder.startswith("cmake/"):
            return "all"
        if name != "CMakeLists.txt":
            top = top or top_includes(root)
            if os.path.normpath(f) in top[0] or name in top[1]:
                return "all"
        folders.add(folder)
        before = git("show", f"{base}:{f}", root=root) if base else None
        old = target_calls(re.sub(r"#[^\n]*", "", before.stdout) if before and before.returncode == 0 else "")
        new = target_calls(cmake_text(root, f))
        calls = new ^ old
        # A module made or taken away by this change has no user it did not have.
        kept = {w[0] for c, w in new if c == "lorvik_module" and w} & {w[0] for c, w in old if c == "lorvik_module" and w}
        # Which targets link the named one is in no CMake text this reads: every source.
        if any(handed_on(c, w) and (c != "lorvik_module" or w[:1] and w[0] in kept) for c, w in calls):
            return "all"
        folders |= {f"CMakeFiles/{t}.dir" for c, w in calls for t in named(c, w)}
    return folders


def built_in(obj, scope):
    """Whether the object (its path from the build folder, as the compile's -o names it) belongs
    to a target a folder of the scope defines, or to a target the scope names: CMake puts a
    target's objects under the build's copy of the folder that defines it
    (<folder>/CMakeFiles/<target>.dir/)."""
    if scope == "all":
        return True
    obj = os.path.normpath(obj)
    if "/CMakeFiles/" not in "/" + obj:
        return False
    return any(f"/{d}/" in "/" + obj if d.startswith("CMakeFiles/") else obj.startswith(d.rstrip("/") + "/")
               for d in scope)
