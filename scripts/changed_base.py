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

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))


def git(*args, root=ROOT):
    return subprocess.run(["git", *args], cwd=root, capture_output=True, text=True)


def passed_hash(root=ROOT):
    """The full hash .ci/passed holds (its first line that is not a comment), or None: only a
    full hash names a commit for good, as a name (HEAD, main, HEAD~0) moves with the branch and
    an abbreviation can grow ambiguous."""
    try:
        with open(os.path.join(root, ".ci", "passed"), encoding="utf-8") as f:
            lines = [l.strip() for l in f if l.strip() and not l.lstrip().startswith("#")]
    except OSError:
        return None
    return lines[0].split()[0] if lines and re.fullmatch(r"[0-9a-fA-F]{40}", lines[0].split()[0]) else None


def passed_commit(root=ROOT):
    """The commit .ci/passed names (passed_hash), if it is HEAD or on HEAD's first-parent line;
    else None. A commit of a merged side branch is an ancestor too, but the diff from it would
    leave out what the side changed before it."""
    named = passed_hash(root)
    if named is None:
        return None
    commit = git("rev-parse", "--verify", "-q", named + "^{commit}", root=root)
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
    """Whether .ci/passed names a commit (present in the clone or not)."""
    return passed_hash(root) is not None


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
