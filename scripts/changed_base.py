"""The commit a --changed check measures against (scripts/check-catches, scripts/check-standalone).

Off main: the merge base with REF. On REF itself (CI on main, where the merge base is HEAD): the
commit recorded in .ci/passed, the last main commit CI passed, so that every landing since then is
judged, not only HEAD's last change. The lead updates .ci/passed at each landing. When it names
no commit, or one off HEAD's first-parent line (not an ancestor, or a commit of a side branch
merged later, which no CI run on main passed), the base is unknown and each check says what it
does then (check-catches judges every source, check-standalone HEAD's first parent).
"""
import os
import subprocess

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
