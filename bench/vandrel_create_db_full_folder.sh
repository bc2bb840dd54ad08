#!/usr/bin/env bash
# Times CREATE DB (DATA, embedded driver, whole vandrel process, release build) into a folder that
# holds 100,000 other files beside the same run into an empty folder, alternately in one run, and
# prints the ratio (best of the runs each) beside the goal: within 1.1x, the cost of a run does not
# depend on what else is in its folder.
# Usage: bench/vandrel_create_db_full_folder.sh [runs] [files]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
files=${2:-100000}
scripts/build release vandrel >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty" "$work/full" "$work/log"
# The other files: empty ones, named as a folder of exports would be.
(cd "$work/full" && seq -f 'export_%06g.csv' 1 "$files" | xargs touch)
now() { echo "$EPOCHREALTIME"; }
elapsed() { local end=$EPOCHREALTIME; awk -v a="$1" -v b="$end" 'BEGIN { printf "%.4f", b - a }'; }
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
create() {
  local db=$1
  TMPDIR="$work/log" build/release/app/vandrel -BUTTON=B_CREATE_DB -TYPE=DATA \
    "-CONN=DriverID=MSAcc;Database=$db" >/dev/null 2>&1 || { echo "vandrel failed ($?) on $db"; exit 1; }
}
best_empty="" best_full=""
for i in $(seq "$runs"); do
  start=$(now)
  create "$work/empty/data_$i.mdb"
  best_empty=$(min "$best_empty" "$(elapsed "$start")")
  start=$(now)
  create "$work/full/data_$i.mdb"
  best_full=$(min "$best_full" "$(elapsed "$start")")
done
goal=1.1
ratio=$(awk -v a="$best_full" -v b="$best_empty" 'BEGIN { printf "%.2f", a / b }')
met=$(awk -v r="$ratio" -v g="$goal" 'BEGIN { print (r <= g) ? "met" : "missed" }')
printf '%-22s %10s %10s %7s %6s\n' folder "full s" "empty s" ratio goal
printf '%-22s %10s %10s %7s %6s %s\n' "$files files" "$best_full" "$best_empty" "$ratio" "<=$goal" "$met"
