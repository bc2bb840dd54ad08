"""The commit a --changed check measures against (scripts/check-catches, scripts/check-standalone).

Off main: the merge base with REF. On REF itself (CI on main, where the merge base is HEAD): the
commit recorded in .ci/passed, the last main commit CI passed, so that every landing since then is
judged, not only HEAD's last change. The lead updates .ci/passed at each landing. When it names
no commit, or one off HEAD's first-parent line (not an ancestor, or a commit of a side branch
merged later, which no CI run on main passed), the base is unknown and each check says what it
does then (check-catches judges every source, check-standalone HEAD's first parent). A shallow
clone that lacks the base fetches the rest of its history from its origin; when it cannot, or
when the clone holds no REF at all (a clone of one branch), both checks judge every source.
"""
import os
import re
import subprocess

from configured import CMAKE_SPACE, cmake_code, cmake_text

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


def is_shallow(root=ROOT):
    got = git("rev-parse", "--is-shallow-repository", root=root)
    return got.returncode == 0 and got.stdout.strip() == "true"


def fetch_history(root=ROOT):
    """Fetches the rest of a shallow clone's history from its origin, quietly, never asking for
    a password; whether the clone is whole now."""
    env = dict(os.environ, GIT_TERMINAL_PROMPT="0")
    subprocess.run(["git", "fetch", "--quiet", "--unshallow", "origin"], cwd=root, env=env,
                   capture_output=True, text=True, stdin=subprocess.DEVNULL)
    return not is_shallow(root)


def names_passed(root=ROOT):
    """Whether .ci/passed names a commit at all (present in the clone or not)."""
    try:
        with open(os.path.join(root, ".ci", "passed"), encoding="utf-8") as f:
            return any(l.strip() and not l.lstrip().startswith("#") for l in f)
    except OSError:
        return False


def changed_base(ref, root=ROOT):
    """(base, how): how is "merge-base" off REF, "passed" on REF with a known passed commit,
    "first-parent" on REF without one (base HEAD^1), "shallow" (base None) in a shallow clone
    that lacks the base and could not fetch it, or (None, None) when there is no base at all (a
    clone of one branch without REF, a repository of one commit): each check then judges every
    source."""
    found = local_base(ref, root)
    # A fresh shallow clone lacks .ci/passed's commit and HEAD^1: fetched, or judged as unknown.
    if is_shallow(root) and (found[0] is None or (found[1] == "first-parent" and names_passed(root))):
        if not fetch_history(root):
            return None, "shallow"
        found = local_base(ref, root)
    return found


def local_base(ref, root=ROOT):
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


def plant_clones(tmp):
    """For the self-tests: a repository whose main holds two commits (the second names the first
    in .ci/passed and changes b.cpp) and its clones: "full", "shallow" (depth 1, its origin at
    hand) and "cut" (depth 1, its origin gone); and of a branch "topic" off main that adds c.cpp:
    "branch" (whole), "branch-shallow" (depth 1) and "branch-single" (that branch alone, no
    main). Returns (the first commit, {kind: clone})."""
    origin = os.path.join(tmp, "origin")
    os.makedirs(os.path.join(origin, ".ci"))

    def run(*args, cwd=origin):
        return subprocess.run(["git", "-c", "user.name=t", "-c", "user.email=t@t", *args], cwd=cwd,
                              capture_output=True, text=True, check=True).stdout.strip()

    run("init", "-q", "-b", "main")
    for name in ("a.cpp", "b.cpp"):
        with open(os.path.join(origin, name), "w") as f:
            f.write("int f();\n")
    run("add", "-A")
    run("commit", "-q", "-m", "first")
    first = run("rev-parse", "HEAD")
    with open(os.path.join(origin, ".ci", "passed"), "w") as f:
        f.write(first + "\n")
    with open(os.path.join(origin, "b.cpp"), "a") as f:
        f.write("int g();\n")
    run("add", "-A")
    run("commit", "-q", "-m", "second")
    # A branch off main that adds c.cpp, for the clones of that branch alone.
    run("checkout", "-q", "-b", "topic")
    with open(os.path.join(origin, "c.cpp"), "w") as f:
        f.write("int h();\n")
    run("add", "-A")
    run("commit", "-q", "-m", "topic")
    run("checkout", "-q", "main")
    clones = {}
    for kind, how in (("full", []), ("shallow", ["--depth", "1"]), ("cut", ["--depth", "1"]),
                      ("branch", ["--branch", "topic"]),
                      ("branch-shallow", ["--depth", "1", "--branch", "topic"]),
                      ("branch-single", ["--single-branch", "--branch", "topic"])):
        clones[kind] = os.path.join(tmp, kind)
        run("clone", "-q", *how, "file://" + origin, clones[kind], cwd=tmp)
    run("remote", "set-url", "origin", "file://" + os.path.join(tmp, "gone"), cwd=clones["cut"])
    return first, clones


COMMAND = re.compile(r"^\s*(?:(include_guard|include|set|unset|list|add_subdirectory)\s*\(([^)]*)\)"
                     r"|(if|foreach|while|function|macro|block|endif|endforeach|endwhile|endfunction|endmacro|endblock)"
                     r"\s*\()", re.I | re.M)
# Past this many values a path built of several variables is not known.
MAX_VALUES = 64
# Past this many reads of included files the reading stops re-reading: a chain of files each
# included several times would be read exponentially often.
MAX_READS = 4000
# Arguments end only on CMake's own separators, never on a form feed or a no-break space.
WORD = re.compile(r'"((?:\\.|[^"\\])*)"|([^ \t\r\n"]+)')


def tree_cmake_lists(root=ROOT):
    """The tree's CMakeLists.txt files (tracked, or every one of a tree outside git), the top's first."""
    tracked = git("ls-files", "--", "CMakeLists.txt", "*/CMakeLists.txt", root=root)
    if tracked.returncode == 0:
        names = tracked.stdout.split()
    else:
        names = [os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs
                 if f == "CMakeLists.txt"]
    names = sorted(os.path.normpath(n) for n in names)
    return (["CMakeLists.txt"] if "CMakeLists.txt" in names else []) + [n for n in names if n != "CMakeLists.txt"]


def fresh(values, module_path, module_loose, guards=None):
    """A folder's CMake state at its start: copies of the variables, module path and include
    guards ({file: whether it surely ran}) it starts from, and the variables it sets in its parent
    ({name: (values or None, whether it may not)})."""
    return {"values": {k: set(v) for k, v in values.items()}, "module_path": list(module_path),
            "module_loose": module_loose, "up": {}, "guards": dict(guards or {}), "cut": False}


def include_graph(root=ROOT):
    """({file include() reads: {the folders whose CMakeLists.txt reads it, directly or through
    another include; "" the top}}, {folders one of whose includes the check cannot resolve}).
    Resolved as CMake does: a relative path from the folder of the CMakeLists.txt being read
    (CMAKE_CURRENT_SOURCE_DIR), not from the included file's; ${CMAKE_CURRENT_LIST_DIR} from the
    file; a variable set() to a path before; a bare module name from the folders
    CMAKE_MODULE_PATH holds then, then cmake/ (a name found in neither is one of CMake's own
    modules). A path that names no file of the tree is unresolved, never dropped, and so is a
    bare name found nowhere that is not one of CMake's own modules. Folders are read as CMake
    reads them, from the top down its add_subdirectory() calls: each starts from its parent's
    variables and module path as they stand at the call; a folder no call reaches starts from
    what the top set. A variable holds every value it may take: a set() inside an if(), a loop or
    a function adds its value to those before (none before: any value, from the cache); a
    set(... PARENT_SCOPE) in a folder sets the parent's variable after the call, not its own. A
    file past its include_guard() runs once per scope (GLOBAL: the whole build; DIRECTORY or none:
    its folder and those below); when its first run may not have happened, a later one may not
    either. Past MAX_READS a file already read from the folder is not read again: the folder's
    variables and module path may then hold anything, and its includes are unresolved."""
    readers, unresolved = {}, set()
    state = fresh({}, [], False)
    reached = set()
    global_guards, texts, reads, done = {}, {}, [0], set()

    def cut(st):
        """A file not read again may have set any variable and module path."""
        for var in st["values"]:
            st["values"][var].add("${" + var + "}")
        st["module_path"].append("${CMAKE_MODULE_PATH}")
        st["module_loose"] = st["cut"] = True

    def commands(rel):
        if rel not in texts:
            text = cmake_text(root, rel)
            texts[rel] = None if text is None else COMMAND.findall(text)
        return texts[rel]

    def expand(arg, here, source):
        """Every text the argument may stand for; past MAX_VALUES, the argument unexpanded."""
        arg = arg.replace("${CMAKE_CURRENT_LIST_DIR}", "/" + here)
        arg = arg.replace("${CMAKE_CURRENT_SOURCE_DIR}", "/" + source)
        for var in ("PROJECT_SOURCE_DIR", "CMAKE_SOURCE_DIR"):
            arg = arg.replace("${" + var + "}", "/")
        texts = [arg]
        for var, values in state["values"].items():
            token = "${" + var + "}"
            texts = [t.replace(token, v) for t in texts for v in (sorted(values) if token in t else [None])] \
                if any(token in t for t in texts) else texts
            if len(texts) > MAX_VALUES:
                return [arg]
        return list(dict.fromkeys(texts))

    def tree_path(arg, source):
        return os.path.normpath(arg.lstrip("/") if arg.startswith("/") else os.path.join(source, arg))

    def assign(into, var, values, loose):
        """values None: unset. Loose (it may not run): added to what the variable held, or to any
        value when it held none."""
        if values is None:
            into.pop(var, None)
        elif loose:
            into[var] = into.get(var, {"${" + var + "}"}) | values
        else:
            into[var] = set(values)

    def include(arg, source, seen, blocks):
        if "${" in arg or "$<" in arg:
            unresolved.add(source)
            return
        module_path = state["module_path"]
        if not arg.endswith(".cmake") and "/" not in arg:
            folders = [d for d in module_path] + ["/cmake"]
            if any("${" in d or "$<" in d for d in folders):
                unresolved.add(source)
            found = [p for p in (tree_path(os.path.join(d, arg + ".cmake"), source) for d in folders
                                 if "${" not in d and "$<" not in d)
                     if os.path.isfile(os.path.join(root, p))]
            # A module path set in a branch: any of its folders may come first.
            for path in found if state["module_loose"] else found[:1]:
                readers.setdefault(path, set()).add(source)
                read(path, source, seen, blocks)
            if not found and arg not in cmake_modules():
                unresolved.add(source)
            return
        path = tree_path(arg, source)
        if not os.path.isfile(os.path.join(root, path)):
            unresolved.add(source)
            return
        readers.setdefault(path, set()).add(source)
        read(path, source, seen, blocks)

    def read(rel, source, seen, outer=()):
        """`outer`: the blocks the include() that reads the file sits in; the file runs as their body."""
        found = commands(rel)
        # `seen`: the files being read, for an include() that reaches its own file; a file
        # included again after it ends runs again, and may set again what was set since.
        if found is None or (rel, source) in seen:
            return
        values, module_path, up = state["values"], state["module_path"], state["up"]
        reads[0] += 1
        if reads[0] > MAX_READS and (rel, source) in done:
            unresolved.add(source)
            cut(state)
            return
        done.add((rel, source))
        seen.add((rel, source))
        here = os.path.dirname(rel)
        blocks = list(outer)
        again = False  # past a guard whose first run may not have happened
        for name, args, block in found:
            if block:
                block = block.lower()
                if block.startswith("end"):
                    # An end with no opening in this file closes none of its includer's.
                    if len(blocks) > len(outer):
                        blocks = blocks[:-1]
                else:
                    blocks.append(block)
                continue
            loose = bool(blocks) or again
            words = [expand(q or w, here, source) for q, w in WORD.findall(args)]
            name = name.lower()
            if name == "include_guard":
                guards = global_guards if words[:1] == [["GLOBAL"]] else state["guards"]
                ran = guards.get(rel)
                # A guard in a block of the file's own may not be reached: the rest may still run.
                if ran and len(blocks) == len(outer):
                    break
                again = again or ran is not None
                # A guard of the function's or block's own scope ends with it.
                scoped = not words and ("function" in blocks or "block" in blocks)
                guards[rel] = not blocks and not scoped
            elif name in ("set", "unset") and words and len(words[0]) == 1:
                var = words[0][0]
                parent = len(words) > 1 and words[-1] == ["PARENT_SCOPE"]
                body = words[1:-1] if parent else words[1:]
                value = set(body[0]) if name == "set" and len(body) == 1 else None
                if var == "CMAKE_MODULE_PATH" and not parent and name == "set":
                    dirs = [d for w in body for d in w]
                    if loose:
                        module_path.extend(d for d in dirs if d not in module_path)
                        state["module_loose"] = True
                    else:
                        module_path[:] = dirs
                elif parent:
                    # In a function it sets its caller's variable, in a block() this folder's.
                    if "function" in blocks or "block" in blocks:
                        assign(values, var, value, True)
                        if "function" not in blocks:
                            continue
                    held = up.get(var)
                    if loose and held is not None:
                        up[var] = (None if value is None or held[0] is None else held[0] | value, held[1])
                    else:
                        up[var] = (value, loose)
                else:
                    assign(values, var, value, loose)
            elif name == "list" and len(words) > 2 and words[1] == ["CMAKE_MODULE_PATH"]:
                dirs = [d for w in words[2:] for d in w]
                if words[0][0].upper() == "APPEND":
                    module_path.extend(dirs)
                elif words[0][0].upper() == "PREPEND":
                    module_path[:0] = dirs
            elif name == "include" and words:
                for arg in words[0]:
                    include(arg, source, seen, blocks)
            elif name == "add_subdirectory" and words:
                for arg in words[0]:
                    if "${" in arg or "$<" in arg:
                        continue
                    folder = tree_path(arg, source)
                    lists = os.path.join(folder, "CMakeLists.txt")
                    if folder in reached or not os.path.isfile(os.path.join(root, lists)):
                        continue
                    ended = walk(lists, fresh(values, module_path, state["module_loose"], state["guards"]))
                    for var, (value, was_loose) in ended["up"].items():
                        assign(values, var, value, loose or was_loose or len(words[0]) > 1)
                    if ended["cut"]:
                        # What a file not read again sets in its parent is not known either.
                        unresolved.add(source)
                        cut(state)
        seen.discard((rel, source))

    def walk(lists, start):
        nonlocal state
        outer, state = state, start
        reached.add(os.path.dirname(lists))
        read(lists, os.path.dirname(lists), set())
        ended, state = state, outer
        return ended

    top_state = fresh({}, [], False)
    for lists in tree_cmake_lists(root):
        source = os.path.dirname(lists)
        if source in reached:
            continue
        ended = walk(lists, fresh(top_state["values"], top_state["module_path"], top_state["module_loose"],
                                  top_state["guards"]))
        if not source:
            top_state = ended
    return readers, unresolved


_CMAKE_MODULES = None


def cmake_modules():
    """The names of CMake's own modules (include(GoogleTest)), as the installed CMake lists them;
    none when it cannot be asked, so that every name found nowhere stays unresolved."""
    global _CMAKE_MODULES
    if _CMAKE_MODULES is None:
        try:
            got = subprocess.run(["cmake", "--help-module-list"], capture_output=True, text=True)
            _CMAKE_MODULES = set(got.stdout.split()) if got.returncode == 0 else set()
        except OSError:
            _CMAKE_MODULES = set()
    return _CMAKE_MODULES


# A call that sets what one named target compiles or links with, wherever the target is defined:
# its first argument names the target (set_target_properties names several before PROPERTIES,
# set_property after TARGET, or after TARGET_DIRECTORY for a source's property);
# lorvik_module(name DEPS ...) defines lorvik_<name> and links it.
TARGET_CALL = re.compile(r"\b(target_\w+|set_target_properties|set_property|set_source_files_properties|lorvik_module)"
                         r"\s*\(([^)]*)\)", re.I)
NAME = re.compile(r"^[A-Za-z0-9_.+-]+$")
# Usage requirements: what a target hands to every target that links it. Link options and
# directories change no compile.
HANDED_ON = ("PUBLIC", "INTERFACE")
LINK_SCOPES = ("PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE", "LINK_INTERFACE_LIBRARIES")
LINK_HANDED_ON = ("PUBLIC", "INTERFACE", "LINK_PUBLIC", "LINK_INTERFACE_LIBRARIES")
LINK_ONLY = ("target_link_options", "target_link_directories")
LINK_ONLY_PROPERTIES = ("INTERFACE_LINK_OPTIONS", "INTERFACE_LINK_DIRECTORIES", "INTERFACE_LINK_DEPENDS")
# The keywords of set_property(SOURCE ...) and set_source_files_properties that end a list.
SOURCE_KEYS = ("DIRECTORY", "TARGET_DIRECTORY", "PROPERTY", "PROPERTIES", "APPEND", "APPEND_STRING")


def target_calls(text):
    """The CMake text's target calls, each as (call, its words); a lorvik_module call by its
    name and DEPS alone (its tests' dependencies reach no other target)."""
    out = set()
    for call, args in TARGET_CALL.findall(text or ""):
        words = [w for w in re.split("[" + CMAKE_SPACE + "]+", args) if w]
        call = call.lower()
        if call == "lorvik_module":
            keys = ("DEPS", "TEST_DEPS", "EXCLUDE")
            deps = words[words.index("DEPS"):] if "DEPS" in words else []
            deps = deps[:next((k for k, w in enumerate(deps) if k and w in keys), len(deps))]
            words = words[:1] + deps
        out.add((call, tuple(words)))
    return out


def source_scope(words, key):
    """The words after KEY in a source property call, up to the next keyword."""
    if key not in words:
        return []
    after = list(words[words.index(key) + 1:])
    return after[:next((k for k, w in enumerate(after) if w in SOURCE_KEYS), len(after))]


def named(call, words):
    """The targets one target call names; a name held in a variable is left out (the folder's
    own targets are judged in any case). A source's property set for another folder's target
    (TARGET_DIRECTORY) names that target."""
    if call == "set_target_properties":
        words = words[:words.index("PROPERTIES")] if "PROPERTIES" in words else ()
    elif call == "set_property":
        if words and words[0] == "SOURCE":
            words = source_scope(words, "TARGET_DIRECTORY")
        elif not words or words[0] != "TARGET":
            return set()
        else:
            words = [w for w in words[1:] if w not in ("APPEND", "APPEND_STRING")]
            words = words[:words.index("PROPERTY")] if "PROPERTY" in words else ()
    elif call == "set_source_files_properties":
        words = source_scope(words, "TARGET_DIRECTORY")
    elif call == "lorvik_module":
        words = [f"lorvik_{w}" for w in words[:1]]
    else:
        words = words[:1]
    return {w for w in words if NAME.match(w)}


def named_folders(call, words, folder):
    """The folders a source property call names (DIRECTORY): their targets compile otherwise.
    A folder held in a variable CMake gives the folder of is read; another is left out."""
    if call not in ("set_property", "set_source_files_properties") or (call == "set_property" and tuple(words[:1]) != ("SOURCE",)):
        return set()
    out = set()
    for d in source_scope(words, "DIRECTORY"):
        for var in ("CMAKE_CURRENT_SOURCE_DIR", "CMAKE_CURRENT_LIST_DIR"):
            d = d.replace("${" + var + "}", "/" + folder)
        for var in ("PROJECT_SOURCE_DIR", "CMAKE_SOURCE_DIR"):
            d = d.replace("${" + var + "}", "/")
        if "${" not in d and "$<" not in d:
            out.add(os.path.normpath(d.lstrip("/") if d.startswith("/") else os.path.join(folder, d)))
    return out


def handed_on(call, words):
    """Whether a target call changes what the targets linking the named one compile: a
    PUBLIC/INTERFACE target_* call, or a target property of a usage requirement (INTERFACE_*)."""
    if call == "lorvik_module":
        return True
    if call in ("set_target_properties", "set_property") and (call != "set_property" or tuple(words[:1]) == ("TARGET",)):
        return any(w.startswith("INTERFACE_") and w not in LINK_ONLY_PROPERTIES for w in words)
    if call == "target_link_libraries":
        # Without a keyword links are transitive; LINK_PUBLIC and LINK_INTERFACE_LIBRARIES make
        # the link interface as PUBLIC and INTERFACE do.
        keys = [w for w in words[1:] if w in LINK_SCOPES]
        return not keys or any(w in LINK_HANDED_ON for w in keys)
    return call.startswith("target_") and call not in LINK_ONLY and any(w in HANDED_ON for w in words)


LINK_CALL = re.compile(r"\b(target_link_libraries|lorvik_module|add_library|add_executable|set_target_properties|"
                       r"set_property|link_libraries)\s*\(([^)]*)\)", re.I)
# Variables CMake sets to system libraries, never to a target of the tree.
SYSTEM_LIBS = ("${CMAKE_DL_LIBS}", "${CMAKE_THREAD_LIBS_INIT}")
LINK_KEYS = LINK_SCOPES + ("debug", "optimized", "general")
# Target properties that hold links; LINK_INTERFACE_LIBRARIES may end in a configuration.
LINK_PROPERTIES = ("LINK_LIBRARIES", "INTERFACE_LINK_LIBRARIES", "INTERFACE_LINK_LIBRARIES_DIRECT",
                   "LINK_INTERFACE_LIBRARIES")


def property_links(call, words):
    """{target: the links it is given} by a set_target_properties or set_property(TARGET) call
    on a property holding links."""
    if call == "set_target_properties":
        if "PROPERTIES" not in words:
            return {}
        at = words.index("PROPERTIES")
        pairs = list(zip(words[at + 1::2], words[at + 2::2]))
        libs = [v for k, v in pairs if k in LINK_PROPERTIES or k.startswith("LINK_INTERFACE_LIBRARIES_")]
        return {t: libs for t in words[:at]} if libs else {}
    if tuple(words[:1]) != ("TARGET",) or "PROPERTY" not in words:
        return {}
    at = words.index("PROPERTY")
    prop = words[at + 1:at + 2]
    if not prop or not (prop[0] in LINK_PROPERTIES or prop[0].startswith("LINK_INTERFACE_LIBRARIES_")):
        return {}
    return {t: words[at + 2:] for t in words[1:at] if t not in ("APPEND", "APPEND_STRING")}


def link_names(word):
    """The names one link word may stand for: itself, or the names a generator expression holds
    ($<BUILD_INTERFACE:x>, $<LINK_ONLY:x>, $<$<CONFIG:Debug>:x>; a condition's words are kept
    too, which links nothing more); None when it cannot be read (a variable, an expression split
    over arguments)."""
    word = word.strip('"')
    if "${" in word or word.count("$<") > word.count(">"):
        return None
    if "$<" not in word:
        return [w for w in word.split(";") if w]
    text = re.sub(r"\$<(?=\$<)", " ", word)
    text = re.sub(r"\$<[A-Za-z0-9_]+[:>]", " ", text)
    text = re.sub(r">:|[>,;]", " ", text)
    names = text.split()
    return None if any("$" in n or "<" in n for n in names) else names


def link_graph(root=ROOT, scripts=()):
    """({target: the targets that link it directly}, {folder: the targets there that may link
    anything}) from the tree's CMakeLists.txt, its *.cmake files and `scripts`:
    target_link_libraries, lorvik_module (lorvik_<name> links its DEPS, lorvik_<name>_tests it and
    its TEST_DEPS), an ALIAS, which links what it names, a link property set on a target
    (set_target_properties, set_property) and link_libraries(), which links every target of the
    folders reading the file and of those below; a generator expression links the
    names it holds. A link that cannot be read (a variable) is kept by folder: its target, or
    when that is held in a variable every target the folder defines, may link anything."""
    tracked = git("ls-files", "--", "CMakeLists.txt", "*/CMakeLists.txt", "*.cmake", root=root)
    names = tracked.stdout.split() if tracked.returncode == 0 else [
        os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs
        if f == "CMakeLists.txt" or f.endswith(".cmake")]
    users, vague, defined, everywhere = {}, {}, {}, []
    for rel in sorted(set(os.path.normpath(n) for n in names) | set(scripts)):
        folder = os.path.dirname(rel)
        for call, args in LINK_CALL.findall(cmake_text(root, rel) or ""):
            words = [w for w in re.split("[" + CMAKE_SPACE + "]+", args) if w]
            call = call.lower()
            if not words:
                continue
            if call in ("add_library", "add_executable"):
                links = {words[0]: words[2:3]} if words[1:2] == ["ALIAS"] else {}
                defined.setdefault(folder, set()).add(words[0])
            elif call == "lorvik_module":
                keys = ("DEPS", "TEST_DEPS", "EXCLUDE")
                part = {k: [] for k in keys}
                key = None
                for w in words[1:]:
                    if w in keys:
                        key = w
                    elif key:
                        part[key].append(w)
                target = "lorvik_" + words[0]
                links = {target: part["DEPS"], target + "_tests": [target] + part["TEST_DEPS"]}
                defined.setdefault(folder, set()).update(links)
            elif call in ("set_target_properties", "set_property"):
                links = property_links(call, words)
            elif call == "link_libraries":
                # Every target the folders reading this file define (or those below) links them.
                dirs = {folder} if os.path.basename(rel) == "CMakeLists.txt" else set(scripts.get(rel) or {folder} if hasattr(scripts, "get") else {folder})
                everywhere.append((dirs, [w for w in words if w not in LINK_KEYS]))
                continue
            else:
                links = {words[0]: [w for w in words[1:] if w not in LINK_KEYS]}
            for target, libs in links.items():
                libs = [link_names(w) for w in libs if w not in SYSTEM_LIBS]
                if "${" in target or "$<" in target or None in libs:
                    vague.setdefault(folder, set()).add(target)
                    continue
                for lib in (n for ns in libs for n in ns):
                    users.setdefault(lib, set()).add(target)
    for dirs, words in everywhere:
        libs = [link_names(w) for w in words if w not in SYSTEM_LIBS]
        for d in dirs:
            below = {t for f, ts in defined.items() if not d or f == d or f.startswith(d + "/") for t in ts}
            if None in libs:
                vague.setdefault(d, set()).update(below)
            for lib in (n for ns in libs if ns for n in ns):
                users.setdefault(lib, set()).update(below)
    # A target named through a variable may be any the folder defines.
    vague = {f: {t for t in ts if "${" not in t and "$<" not in t}
             | ({t for t in defined.get(f, ()) if "${" not in t} if any("${" in t or "$<" in t for t in ts) else set())
             for f, ts in vague.items()}
    return users, vague


def dependants(targets, users):
    """The targets and every target that links one of them, directly or through others."""
    out, todo = set(), list(targets)
    while todo:
        t = todo.pop()
        if t not in out:
            out.add(t)
            todo.extend(users.get(t, ()))
    return out


def cmake_scope(changed, root=ROOT, base=None):
    """What a change to CMake's own files recompiles differently: "all" when a file every target
    reads changed (the top CMakeLists.txt and every file it includes, directly or through another
    include, a CMake file at the top or under cmake/, the presets), else the set of folders whose
    CMakeLists.txt or CMake script changed (a target's definitions, options or flags), or whose
    CMakeLists.txt includes a changed script, whose targets and those of the folders below them
    compile otherwise, with an entry "CMakeFiles/<target>.dir" for each target a changed target
    call names (a call that differs from the file's at `base`, every call without a base): a
    definition or option set on another folder's target or on a source for it. A changed call
    that hands a usage requirement on (PUBLIC, INTERFACE, a link with no keyword, an INTERFACE_* property, the DEPS of a
    module the file held before) adds the named target and every target linking it, directly or
    through others (link_graph), and the folders whose links are held in variables with every
    target linking a target of theirs that may link anything; "all" when
    the call names its target through a variable or the top's links are held in one. A file include() reads is a CMake script whatever its
    name; when a folder holds an include the check cannot resolve, any changed script may be it.
    Templates CMake configures a header from (x.h.cmake, x.in) that no include() reads are not
    CMake's own files: the readers of the header made from them are chosen as readers of a
    changed file are."""
    folders = set()
    graph = links = None
    for f in changed:
        name = os.path.basename(f)
        folder = os.path.dirname(f)
        if name == "CMakePresets.json" and not folder:
            return "all"
        readers = set()
        if name != "CMakeLists.txt":
            graph = graph or include_graph(root)
            readers = graph[0].get(os.path.normpath(f), set())
            plain = name.endswith(".cmake") and "." not in name[:-len(".cmake")]
            if not readers and not plain:
                continue
            # An include not resolved may read any script, one of any name only if it ends .cmake.
            readers = readers | (graph[1] if name.endswith(".cmake") else set())
        if not folder or folder == "cmake" or folder.startswith("cmake/") or "" in readers:
            return "all"
        folders.add(folder)
        folders |= readers
        before = git("show", f"{base}:{f}", root=root) if base else None
        old = target_calls(cmake_code(before.stdout) if before and before.returncode == 0 else "")
        new = target_calls(cmake_text(root, f))
        calls = new ^ old
        # A module made or taken away by this change has no user it did not have.
        kept = {w[0] for c, w in new if c == "lorvik_module" and w} & {w[0] for c, w in old if c == "lorvik_module" and w}
        # A usage requirement reaches the named target and every target that links it.
        handed = {(c, w) for c, w in calls if handed_on(c, w) and (c != "lorvik_module" or w[:1] and w[0] in kept)}
        if handed:
            reach = set().union(*(named(c, w) for c, w in handed))
            if not all(named(c, w) for c, w in handed):
                return "all"  # a target named through a variable
            links = links or link_graph(root, (graph or include_graph(root))[0])
            if "" in links[1]:
                return "all"  # a link of the top's held in a variable
            # A target whose links cannot be read may link the named one.
            anyone = set().union(*links[1].values())
            folders |= {f"CMakeFiles/{t}.dir" for t in dependants(reach | anyone, links[0])} | set(links[1])
        folders |= {f"CMakeFiles/{t}.dir" for c, w in calls for t in named(c, w)}
        folders |= {d for c, w in calls for d in named_folders(c, w, folder)}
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
