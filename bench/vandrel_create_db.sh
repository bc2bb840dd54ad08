#!/usr/bin/env bash
# Times CREATE DB of every kind on the embedded driver, whole vandrel process, release build,
# beside the sqlite3 program loading the same database's .dump into a new file, in one run. Both
# sides start a process that creates one database file with its tables, indexes and rows. The two
# alternate over an even number of rounds (the side timed first alternating); prints the median of
# the rounds' ratios, the worst round and the goal: every kind within 2x of the load (the median).
# Usage: bench/vandrel_create_db.sh [rounds]     (VANDREL=path times another vandrel binary)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-6}
rounds=$(( rounds < 2 ? 2 : rounds + rounds % 2 ))
if [ -z "${VANDREL:-}" ]; then
  scripts/build release vandrel >/dev/null
  VANDREL=build/release/app/vandrel
fi
command -v sqlite3 >/dev/null || { echo "sqlite3 not installed (scripts/setup)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The shell's own clock: a `date` process per reading would add its start to both sides.
now() { echo "$EPOCHREALTIME"; }
elapsed() { local end=$EPOCHREALTIME; awk -v a="$1" -v b="$end" 'BEGIN { printf "%.4f", b - a }'; }
ours() {
  local db="$work/${kind}_$1.mdb" start
  start=$(now)
  TMPDIR="$work" "$VANDREL" -BUTTON=B_CREATE_DB "-TYPE=$kind" \
    "-CONN=DriverID=MSAcc;Database=$db" >/dev/null 2>&1 || { echo "$kind: vandrel failed ($?)" >&2; exit 1; }
  t_ours=$(elapsed "$start")
  rm -f "$db"
}
load() {
  local db="$work/${kind}_load_$1.db" start
  start=$(now)
  sqlite3 "$db" <"$work/$kind.sql"
  t_load=$(elapsed "$start")
  rm -f "$db"
}
# Median of the ratios (of an even count, the geometric mean of the middle two) and the worst.
summary() { tr ' ' '\n' | grep . | sort -g | awk '{ r[NR] = $1 } END {
  m = NR % 2 ? r[(NR + 1) / 2] : sqrt(r[NR / 2] * r[NR / 2 + 1]); printf "%.4f %.4f", m, r[NR] }'; }
goal=2
printf '%-11s %10s %10s %7s %7s %6s\n' kind "vandrel s" "sqlite3 s" median worst goal
for kind in DATA CONFIG TEXT MONITORING CACHE; do
  TMPDIR="$work" "$VANDREL" -BUTTON=B_CREATE_DB "-TYPE=$kind" "-CONN=DriverID=MSAcc;Database=$work/$kind.mdb" \
    >/dev/null 2>&1 || { echo "$kind: vandrel failed ($?)"; exit 1; }
  sqlite3 "$work/$kind.mdb" .dump >"$work/$kind.sql"
  ratios="" all_ours="" all_load=""
  for i in $(seq "$rounds"); do
    if [ $((i % 2)) -eq 1 ]; then ours "$i"; load "$i"; else load "$i"; ours "$i"; fi
    awk -v a="$t_ours" -v b="$t_load" 'BEGIN { exit !(a > 0 && b > 0) }' ||
      { echo "$kind: a side took no measurable time"; exit 1; }
    ratios+="$(awk -v a="$t_ours" -v b="$t_load" 'BEGIN { printf "%.4f", a / b }') "
    all_ours+="$t_ours " all_load+="$t_load "
  done
  read -r ratio worst <<<"$(summary <<<"$ratios")"
  read -r med_ours _ <<<"$(summary <<<"$all_ours")"
  read -r med_load _ <<<"$(summary <<<"$all_load")"
  met=$(awk -v r="$ratio" -v g="$goal" 'BEGIN { print (r <= g) ? "met" : "missed" }')
  printf '%-11s %10.4f %10.4f %7.2f %7.2f %6s %s\n' "$kind" "$med_ours" "$med_load" "$ratio" "$worst" "<=$goal" "$met"
done
