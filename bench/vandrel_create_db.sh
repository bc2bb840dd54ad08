#!/usr/bin/env bash
# Times CREATE DB of every kind on the embedded driver, whole vandrel process, release build,
# beside the sqlite3 program loading the same database's .dump into a new file, in one run, and
# prints the ratio (best of the runs each) beside the goal: every kind within 2x of the load.
# Usage: bench/vandrel_create_db.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
scripts/build release vandrel >/dev/null
command -v sqlite3 >/dev/null || { echo "sqlite3 not installed (scripts/setup)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The shell's own clock: a `date` process per reading would add its start to both sides.
now() { echo "$EPOCHREALTIME"; }
elapsed() { local end=$EPOCHREALTIME; awk -v a="$1" -v b="$end" 'BEGIN { printf "%.4f", b - a }'; }
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
goal=2
printf '%-11s %10s %10s %7s %6s\n' kind "vandrel s" "sqlite3 s" ratio goal
for kind in DATA CONFIG TEXT MONITORING CACHE; do
  best_ours="" best_load=""
  for i in $(seq "$runs"); do
    db="$work/${kind}_$i.mdb"
    start=$(now)
    TMPDIR="$work" build/release/app/vandrel -BUTTON=B_CREATE_DB "-TYPE=$kind" \
      "-CONN=DriverID=MSAcc;Database=$db" >/dev/null 2>&1 || { echo "$kind: vandrel failed ($?)"; exit 1; }
    best_ours=$(min "$best_ours" "$(elapsed "$start")")
    sqlite3 "$db" .dump >"$work/$kind.sql"
    load="$work/${kind}_load_$i.db"
    start=$(now)
    sqlite3 "$load" <"$work/$kind.sql"
    best_load=$(min "$best_load" "$(elapsed "$start")")
  done
  ratio=$(awk -v a="$best_ours" -v b="$best_load" 'BEGIN { printf "%.2f", a / b }')
  met=$(awk -v r="$ratio" -v g="$goal" 'BEGIN { print (r <= g) ? "met" : "missed" }')
  printf '%-11s %10s %10s %7s %6s %s\n' "$kind" "$best_ours" "$best_load" "$ratio" "<=$goal" "$met"
done
