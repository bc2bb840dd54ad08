"""The files CMake configures from a template (scripts/check-standalone, scripts/check-catches): a
changed template changes the file made from it, which the sources read, never the template.
"""
import os
import re
import subprocess

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))

# CMake's configured files: configure_file(<template> <output>) and file(CONFIGURE OUTPUT <output>
# CONTENT ...), whose template is the CMake file itself.
CONFIGURE_FILE = re.compile(r'\bconfigure_file\s*\(\s*"?([^\s")]+)"?\s+"?([^\s")]+)', re.I)
CONFIGURE_CONTENT = re.compile(r'\bfile\s*\(\s*CONFIGURE\s+OUTPUT\s+"?([^\s")]+)', re.I)
# A template by its name alone: x.h.in or x.h.cmake makes x.h.
TEMPLATE_NAME = re.compile(r"^(.+\.\w+)\.(?:in|cmake)$")
SOURCE_DIRS = ("CMAKE_CURRENT_SOURCE_DIR", "CMAKE_CURRENT_LIST_DIR")
BINARY_DIRS = ("PROJECT_BINARY_DIR", "CMAKE_BINARY_DIR", "CMAKE_CURRENT_BINARY_DIR")


def cmake_path(path, folder, build=None):
    """A path of a CMake call in `folder` (from the top of the tree): (its path from the top of
    the tree, or from the build folder's top for an output; a variable CMake does not give the
    folder of is dropped with what stands before it), and the absolute path in `build` when it
    lies there (None otherwise)."""
    m = re.match(r"^\$\{(\w+)\}/(.*)$", path)
    var, rest = (m.group(1), m.group(2)) if m else (None, path)
    rest = re.sub(r"^.*\$\{\w+\}/", "", rest)
    here = os.path.normpath(os.path.join(folder, rest)) if var in SOURCE_DIRS + ("CMAKE_CURRENT_BINARY_DIR", None) \
        else os.path.normpath(rest)
    in_build = os.path.join(build, here) if build and (var in BINARY_DIRS or var is None) else None
    return here, in_build


BRACKET_OPEN = re.compile(r"\[(=*)\[")
CMAKE_SPACE = " \t\r\n"


def cmake_code(text):
    """CMake text with its comments out, read left to right as CMake reads it: a line comment, a
    bracket comment #[[ ... ]] or #[==[ ... ]==] whole over its lines (its newlines kept), and no
    comment inside a quoted or a bracket argument ("a#b", [[a#b]]). A bracket argument opens only
    where an argument starts: inside an unquoted one ("a[[b") "[[" is two plain characters."""
    out, i, n = [], 0, len(text)
    word = False  # inside an unquoted argument
    while i < n:
        c = text[i]
        if c == "\\":
            out.append(text[i:i + 2])
            i += 2
            word = True
        elif c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif c == "[" and not word and BRACKET_OPEN.match(text, i):
            m = BRACKET_OPEN.match(text, i)
            end = text.find("]" + m.group(1) + "]", m.end())
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append(text[i:end])
            i = end
        elif c == "#":
            m = BRACKET_OPEN.match(text, i + 1)
            if m:
                end = text.find("]" + m.group(1) + "]", m.end())
                end = n if end < 0 else end + len(m.group(1)) + 2
            else:
                end = text.find("\n", i)
                end = n if end < 0 else end
            out.append(" " + "\n" * text.count("\n", i, end) if m else "")
            i = end
            word = False
        else:
            out.append(c)
            i += 1
            # Only CMake's own separators end an unquoted argument (a carriage return is one).
            word = c not in CMAKE_SPACE + "()"
    return "".join(out)


def cmake_text(root, name):
    """The text of a CMake file of the tree, its comments out; None when it cannot be read."""
    try:
        with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
            return cmake_code(f.read())
    except OSError:
        return None


def configured(root=ROOT, listed=None, build=None):
    """{template (from the top of the tree): {(an output's path, its absolute path in `build` or
    None)}}: the files CMake configures from each template the tree's CMake files name, and
    for a template no call names, by its name (x.h.in, x.h.cmake: x.h beside it)."""
    if listed is None:
        # The tracked files, or every file of a tree outside git (a self-test's).
        tracked = subprocess.run(["git", "ls-files", "-z"], cwd=root, capture_output=True, text=True)
        listed = [n for n in tracked.stdout.split("\0") if n] if tracked.returncode == 0 else [
            os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs]
    out = {}
    for name in listed:
        base = os.path.basename(name)
        if base != "CMakeLists.txt" and not base.endswith(".cmake"):
            continue
        text = cmake_text(root, name)
        if text is None:
            continue
        folder = os.path.dirname(name)
        for template, output in CONFIGURE_FILE.findall(text):
            out.setdefault(cmake_path(template, folder)[0], set()).add(cmake_path(output, folder, build))
        for output in CONFIGURE_CONTENT.findall(text):
            out.setdefault(name, set()).add(cmake_path(output, folder, build))
    for name in listed:
        m = TEMPLATE_NAME.match(name)
        if m and name not in out:
            out[name] = {(m.group(1), None)}
    return out
